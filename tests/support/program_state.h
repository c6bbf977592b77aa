#pragma once

#include <gtest/gtest.h>

#include "platform/dos/drive_table.h"

namespace test {

// Puts the program-wide state of the modules back as the program starts with it before
// every test, so that no test sees what an earlier one left behind, in any order: the
// CD root, the file helpers' latest result, the pending I/O result,
// the parameters, the drive table, and the pointer: its buttons and its position.
class ProgramStateReset : public testing::EmptyTestEventListener {
 public:
  ProgramStateReset();
  void OnTestStart(const testing::TestInfo& test) override;

 private:
  dos::DriveTable startDrives_;
};

}  // namespace test
