#pragma once

namespace copy {

// One copy command at a time: the progress window and CopyCancelled exist once.
// A copy command holds a RunningCopy for as long as it runs; its end is told to every
// drive.
class RunningCopy {
 public:
  RunningCopy();
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;
};

bool CopyRunning();

// Stops the running copy as its Cancel button would. Nothing happens when no progress
// window is up: the command is then inside a modal box of its own.
void CancelCopy();

}  // namespace copy
