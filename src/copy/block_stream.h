#pragma once

#include <cstddef>
#include <memory>

#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"

namespace copy {

// The copy loops move 2048-byte blocks. Beneath them a file goes to its copy in pieces:
// the host's cost is in the number of calls. Where both media can, a piece of 1 MB goes
// to the copy in the kernel as it is read; otherwise a piece of 256 KB goes through one
// buffer, and no byte is moved in memory between the read and the write.
//
// Both files are opened with a record size of 1. Read hands out the next block of the
// source; Write lets the block read last through to the copy, which gets it when the
// next piece is read and at Flush. Through the buffer a block read but not let through
// never reaches the copy; in the kernel it is already there, and a copy that stops short
// of its end is erased either way.
class BlockPipe {
 public:
  BlockPipe(dos::File& source, dos::File& dest);

  // count: up to 2048 bytes, fewer only at the end of the file (0 there).
  [[nodiscard]] dos::ErrorCode Read(unsigned& count);
  void Write() { written_ = taken_; }
  // What was let through, on the file; a medium that takes less gives 101.
  [[nodiscard]] dos::ErrorCode Flush();

 private:
  [[nodiscard]] dos::ErrorCode Fill();

  dos::File& source_;
  dos::File& dest_;
  std::unique_ptr<char[]> piece_;  // only once the media cannot copy in the kernel
  bool inKernel_ = true;
  std::size_t filled_ = 0;   // bytes of the piece read from the source
  std::size_t taken_ = 0;    // of those, handed out as blocks
  std::size_t written_ = 0;  // of those, let through
  std::size_t flushed_ = 0;  // of those, on the copy
  bool atEnd_ = false;
};

}  // namespace copy
