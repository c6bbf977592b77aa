#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/errno_error.h"
#include "platform/host/kernel_copy.h"

namespace host {
namespace {

enum class CopyWay { Range, SendFile, ReadWrite };

// One step of a copy by the given way: the bytes moved, 0 at the end, -1 with errno set.
// from is the source's offset, or null for its position.
ssize_t CopyStep(CopyWay way, int source, off_t* from, int dest, std::size_t size) {
  switch (way) {
    case CopyWay::Range:
      return copy_file_range(source, from, dest, nullptr, size, 0);
    case CopyWay::SendFile:
      return sendfile(dest, source, from, size);
    case CopyWay::ReadWrite:
      break;
  }
  char buffer[64 * 1024];
  const std::size_t want = std::min(size, sizeof buffer);
  const ssize_t count = from != nullptr ? pread(source, buffer, want, *from) : read(source, buffer, want);
  if (count <= 0) return count;
  for (ssize_t written = 0; written < count;) {
    const ssize_t step = write(dest, buffer + written, static_cast<std::size_t>(count - written));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      if (step == 0) errno = ENOSPC;
      // What was read but not written goes back, so that the source's position tells.
      if (from == nullptr) (void)lseek(source, written - count, SEEK_CUR);
      if (from != nullptr) *from += written;
      return written > 0 ? written : -1;
    }
    written += step;
  }
  if (from != nullptr) *from += count;
  return count;
}

}  // namespace

Error KernelCopy(int source, std::optional<std::uint64_t> offset, int dest, std::size_t size, std::size_t& done) {
  done = 0;
  off_t from = offset ? static_cast<off_t>(*offset) : 0;
  off_t* at = offset ? &from : nullptr;
  CopyWay way = CopyWay::Range;
  while (done < size) {
    const ssize_t count = CopyStep(way, source, at, dest, size - done);
    if (count == 0) break;
    if (count > 0) {
      done += static_cast<std::size_t>(count);
      continue;
    }
    if (errno == EINTR) continue;
    if (way == CopyWay::ReadWrite || !UnsupportedCall(errno)) return FromErrno(errno);
    way = way == CopyWay::Range ? CopyWay::SendFile : CopyWay::ReadWrite;
  }
  return Error::None;
}

}  // namespace host
