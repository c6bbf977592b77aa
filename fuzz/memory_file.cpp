/*
 * Holds a file in memory that other code can open by path and change; Bytes then reads back what
 * it has become.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace fuzz {

MemoryFile::MemoryFile() : fd_(::memfd_create("orv-fuzz-image", MFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("memfd_create failed");
  // The path resolves within this process and while fd_ stays open.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

void MemoryFile::Fill(const std::uint8_t* data, std::size_t count, std::uint64_t size) {
  // A harness that cannot set up its file has nothing to say about the code under test.
  if (::ftruncate(fd_, 0) != 0) std::abort();
  for (std::size_t at = 0; at < count;) {
    const ssize_t done = ::pwrite(fd_, data + at, count - at, static_cast<off_t>(at));
    if (done <= 0) std::abort();
    at += static_cast<std::size_t>(done);
  }
  // Growing a file this way adds zeros without writing them: 3 bytes with a size of 10 end in 7
  // zeros.
  if (size > count && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
}

std::vector<std::uint8_t> MemoryFile::Bytes() const {
  struct stat info {};
  // The length is asked for anew, as a writer may have changed it since Fill.
  if (::fstat(fd_, &info) != 0) std::abort();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t done = ::pread(fd_, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (done <= 0) std::abort();
    at += static_cast<std::size_t>(done);
  }
  return bytes;
}

}  // namespace fuzz
