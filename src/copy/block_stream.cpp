/*
 * Serves small blocks out of large pieces, which reach the copy by one of two paths. Read hands
 * out blocks until the piece is used up, then Flush writes what was let through and Fill takes the
 * next piece.
 */
#include "copy/block_stream.h"

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace copy {
namespace {
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kPiece = std::size_t{256} * 1024;
constexpr std::size_t kKernelPiece = std::size_t{1024} * 1024;
}  // namespace

BlockPipe::BlockPipe(dos::File& source, dos::File& dest) : source_(source), dest_(dest) {}

dos::ErrorCode BlockPipe::Read(unsigned& count) {
  count = 0;
  if (taken_ == filled_ && !atEnd_) {
    // Has to come before Fill, which resets the positions and reuses the buffer.
    if (const dos::ErrorCode code = Flush(); code != dos::kOk) return code;
    if (const dos::ErrorCode code = Fill(); code != dos::kOk) return code;
  }
  count = static_cast<unsigned>(std::min(kBlock, filled_ - taken_));
  taken_ += count;
  return dos::kOk;
}

dos::ErrorCode BlockPipe::Fill() {
  taken_ = written_ = flushed_ = 0;
  unsigned got = 0;
  if (inKernel_) {
    const dos::ErrorCode code = dest_.BlockCopy(source_, kKernelPiece, got);
    // Only this code switches to the buffer, and for good; other errors go to the caller.
    if (code != dos::kInvalidFunction) {
      // Counting the whole piece as flushed leaves Flush nothing to write on this path.
      filled_ = flushed_ = got;
      atEnd_ = got < kKernelPiece;
      return code;
    }
    inKernel_ = false;
    piece_ = std::make_unique_for_overwrite<char[]>(kPiece);
  }
  const dos::ErrorCode code = source_.BlockRead(piece_.get(), kPiece, got);
  filled_ = got;
  atEnd_ = got < kPiece;
  return code;
}

dos::ErrorCode BlockPipe::Flush() {
  if (written_ <= flushed_) return dos::kOk;
  const auto held = static_cast<unsigned>(written_ - flushed_);
  unsigned done = 0;
  const dos::ErrorCode code = dest_.BlockWrite(piece_.get() + flushed_, held, done);
  flushed_ += done;
  if (code != dos::kOk) return code;
  // A short write that reports no error still counts as a full disk.
  return done == held ? dos::kOk : dos::kDiskFull;
}

}  // namespace copy
