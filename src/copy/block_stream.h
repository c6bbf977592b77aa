#pragma once

#include <cstddef>
#include <memory>

#include "platform/dos/file.h"

namespace fcopy {

// The copy loops move 2048-byte blocks. Beneath them a file goes to its copy in pieces
// of 256 KB through one buffer: the host's cost is in the number of calls, and no byte
// is moved in memory between the read and the write.
//
// Both files are opened with a record size of 1. Read hands out the next block of the
// source; Write lets the block read last through to the copy, which gets it when the
// next piece is read and at Flush. A block read but not let through never reaches it.
class BlockPipe {
 public:
  BlockPipe(dos::File& source, dos::File& dest);

  // count: up to 2048 bytes, fewer only at the end of the file (0 there).
  [[nodiscard]] int Read(unsigned& count);
  void Write() { written_ = taken_; }
  // What was let through, on the file; a medium that takes less gives 101.
  [[nodiscard]] int Flush();

 private:
  dos::File& source_;
  dos::File& dest_;
  std::unique_ptr<char[]> piece_;
  std::size_t filled_ = 0;   // bytes of the piece read from the source
  std::size_t taken_ = 0;    // of those, handed out as blocks
  std::size_t written_ = 0;  // of those, let through
  std::size_t flushed_ = 0;  // of those, on the copy
  bool atEnd_ = false;
};

}  // namespace fcopy
