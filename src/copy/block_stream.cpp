#include "copy/block_stream.h"

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace fcopy {
namespace {
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kPiece = 256 * 1024;
}  // namespace

BlockPipe::BlockPipe(dos::File& source, dos::File& dest)
    : source_(source), dest_(dest), piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

int BlockPipe::Read(unsigned& count) {
  count = 0;
  if (taken_ == filled_ && !atEnd_) {
    if (const int code = Flush(); code != 0) return code;
    unsigned got = 0;
    if (const int code = source_.BlockRead(piece_.get(), kPiece, got); code != 0) return code;
    filled_ = got;
    taken_ = written_ = flushed_ = 0;
    atEnd_ = got < kPiece;
  }
  count = static_cast<unsigned>(std::min(kBlock, filled_ - taken_));
  taken_ += count;
  return 0;
}

int BlockPipe::Flush() {
  const auto held = static_cast<unsigned>(written_ - flushed_);
  if (held == 0) return 0;
  unsigned done = 0;
  const int code = dest_.BlockWrite(piece_.get() + flushed_, held, done);
  flushed_ += done;
  if (code != 0) return code;
  return done == held ? 0 : dos::kDiskFull;
}

}  // namespace fcopy
