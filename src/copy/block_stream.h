#pragma once

#include <cstddef>
#include <memory>

#include "platform/dos/file.h"

namespace fcopy {

// The copy loops move 2048-byte blocks. Beneath them a file is read and written in
// pieces of 64 KB: the host's cost is in the number of calls, not in the bytes.

// Reads blocks of a file opened with a record size of 1.
class BlockReader {
 public:
  explicit BlockReader(dos::File& file);

  // As File::BlockRead: result bytes, fewer than count only at the end of the file.
  [[nodiscard]] int BlockRead(void* buffer, unsigned count, unsigned& result);

 private:
  dos::File& file_;
  std::unique_ptr<char[]> piece_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

// Writes blocks to a file opened with a record size of 1. What it holds reaches the
// file when a piece is full and at Flush; a medium that takes less gives 101.
class BlockWriter {
 public:
  explicit BlockWriter(dos::File& file);

  [[nodiscard]] int BlockWrite(const void* buffer, unsigned count, unsigned& result);
  [[nodiscard]] int Flush();

 private:
  dos::File& file_;
  std::unique_ptr<char[]> piece_;
  std::size_t used_ = 0;
};

}  // namespace fcopy
