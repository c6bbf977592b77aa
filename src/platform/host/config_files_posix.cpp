/*
 * Makes folders and links and reads and replaces text files with POSIX calls, turning errno into a
 * host error when one fails. Both replacing functions make the new entry under a tagged work name
 * beside the target, rename it over the target, and unlink it when a step fails. The work name
 * lies in the target's folder because rename cannot cross file systems.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/host/config_files.h"
#include "platform/host/environment.h"
#include "platform/host/errno_error.h"

namespace host {
namespace {

Error LastError() { return FromErrno(errno); }

// A descriptor closed when it goes.
struct OpenFd {
  int fd;
  ~OpenFd() {
    if (fd >= 0) close(fd);
  }
};

// One write may take only part of the text, so the loop goes on from done; a call that a signal
// interrupted is repeated.
Error WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return LastError();
    done += static_cast<std::size_t>(wrote);
  }
  return Error::None;
}

}  // namespace

Error MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? Error::None : LastError(); }

Error MakeLink(const std::string& path, const std::string& target) {
  return symlink(target.c_str(), path.c_str()) == 0 ? Error::None : LastError();
}

Error ReplaceLink(const std::string& path, const std::string& target) {
  const std::string work = path + "." + UniqueTag() + ".tmp";
  if (symlink(target.c_str(), work.c_str()) != 0) return LastError();
  if (rename(work.c_str(), path.c_str()) == 0) return Error::None;
  // Read before unlink, which may change errno.
  const Error error = LastError();
  unlink(work.c_str());
  return error;
}

Error ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return errno == EINVAL ? Error::AccessDenied : LastError();
    // readlink cuts a long text without saying so, so a full buffer counts as cut: 256 bytes into
    // 256 means another try with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(length));
      return Error::None;
    }
    buffer.resize(buffer.size() * 2);
  }
}

Error ReadTextFile(const std::string& path, std::string& text) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the type is then checked on
  // the descriptor that is read.
  const OpenFd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return LastError();
  struct stat st;
  if (fstat(file.fd, &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return Error::AccessDenied;
  text.clear();
  char block[65536];
  for (;;) {
    const ssize_t got = read(file.fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) return Error::None;
    text.append(block, static_cast<std::size_t>(got));
  }
}

Error ReplaceTextFile(const std::string& path, const std::string& text) {
  struct stat st;
  const bool existed = stat(path.c_str(), &st) == 0;
  const std::string work = path + "." + UniqueTag() + ".tmp";
  const OpenFd file{open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
  if (file.fd < 0) return LastError();
  Error error = WriteAll(file.fd, text);
  // The umask may have cut the mode given to open, so the old file's permissions are set
  // explicitly.
  if (error == Error::None && existed && fchmod(file.fd, st.st_mode & 07777) != 0) error = LastError();
  // Synced before the rename, so that the name does not lead to content that a crash could still
  // lose.
  if (error == Error::None && fsync(file.fd) != 0) error = LastError();
  if (error == Error::None && rename(work.c_str(), path.c_str()) != 0) error = LastError();
  if (error != Error::None) unlink(work.c_str());
  return error;
}

}  // namespace host
