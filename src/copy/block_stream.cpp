#include "copy/block_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos/dos_error.h"

namespace fcopy {
namespace {
constexpr std::size_t kPiece = 64 * 1024;
}

BlockReader::BlockReader(dos::File& file) : file_(file), piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

int BlockReader::BlockRead(void* buffer, unsigned count, unsigned& result) {
  result = 0;
  while (result < count) {
    if (next_ == end_) {
      if (atEnd_) break;
      unsigned got = 0;
      if (const int code = file_.BlockRead(piece_.get(), kPiece, got); code != 0) return code;
      next_ = 0;
      end_ = got;
      atEnd_ = got < kPiece;
      continue;
    }
    const std::size_t take = std::min<std::size_t>(count - result, end_ - next_);
    std::memcpy(static_cast<char*>(buffer) + result, piece_.get() + next_, take);
    next_ += take;
    result += static_cast<unsigned>(take);
  }
  return 0;
}

BlockWriter::BlockWriter(dos::File& file) : file_(file), piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

int BlockWriter::BlockWrite(const void* buffer, unsigned count, unsigned& result) {
  result = 0;
  while (result < count) {
    if (used_ == kPiece) {
      if (const int code = Flush(); code != 0) return code;
    }
    const std::size_t take = std::min<std::size_t>(count - result, kPiece - used_);
    std::memcpy(piece_.get() + used_, static_cast<const char*>(buffer) + result, take);
    used_ += take;
    result += static_cast<unsigned>(take);
  }
  return 0;
}

int BlockWriter::Flush() {
  const auto held = static_cast<unsigned>(std::exchange(used_, 0));
  unsigned written = 0;
  if (const int code = file_.BlockWrite(piece_.get(), held, written); code != 0) return code;
  return written == held ? 0 : dos::kDiskFull;
}

}  // namespace fcopy
