/*
 * Finds programs on the search path, tells 32-bit from 64-bit ELF files by their first bytes and
 * resolves paths through the C library.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/host/environment.h"
#include "platform/host/errno_error.h"
#include "platform/host/programs.h"

namespace host {
namespace {

// A descriptor closed when it goes.
struct OpenFd {
  int fd;
  ~OpenFd() {
    if (fd >= 0) close(fd);
  }
};

// The regular-file test is needed because folders carry execute bits too, where they mean search.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

Error FindOnSearchPath(const std::string& name, std::string& path) {
  const std::string folders = Environment("PATH").value_or("");
  // With "/bin:/usr/bin" the entries are 0 to 4 and 5 to 13; start then becomes 14, past the size
  // of 13, and the loop ends.
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // An empty entry means the working folder, which is no place to take a helper from.
    if (folder.empty()) continue;
    std::string candidate = folder;
    if (!candidate.ends_with('/')) candidate += '/';
    candidate += name;
    if (IsExecutableFile(candidate)) {
      path = candidate;
      return Error::None;
    }
  }
  return Error::NoEntry;
}

Error ReadElfClass(const std::string& path, ElfClass& elfClass) {
  elfClass = ElfClass::None;
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The type is then checked on
  // the descriptor, so it is that of the file being read.
  const OpenFd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  const int fd = file.fd;
  if (fd < 0) return FromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) return FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return Error::AccessDenied;
  unsigned char head[5] = {};
  const ssize_t got = pread(fd, head, sizeof head, 0);
  if (got < 0) return FromErrno(errno);
  // A short or foreign file is no error; the class stays None, as it does for a fifth byte other
  // than 1 or 2.
  if (got < 5 || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') return Error::None;
  if (head[4] == 1) elfClass = ElfClass::Bits32;
  if (head[4] == 2) elfClass = ElfClass::Bits64;
  return Error::None;
}

Error RealPath(const std::string& path, std::string& real) {
  // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
  // deleter.
  const std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return FromErrno(errno);
  real = resolved.get();
  return Error::None;
}

}  // namespace host
