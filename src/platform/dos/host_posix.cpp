/*
 * Carries out file, folder and attribute requests with POSIX calls and turns a failing errno into
 * an Error through LastError. Path calls such as StatPath need only a name, while reading, writing
 * and stamping need a FileHandle that OpenFile has filled. The handle owns one descriptor, with -1
 * for none, and a move hands it on. The folder queries at the end return text and fall back
 * instead of reporting an error.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/dos/host.h"

namespace dos::host {
namespace {

constexpr char kDosAttrib[] = "user.DOSATTRIB";

Error FromErrno(int error) {
  switch (error) {
    case 0:
      return Error::None;
    case ENOENT:
      return Error::NoEntry;
    case ENOTDIR:
      return Error::NotADirectory;
    case EEXIST:
      return Error::Exists;
    case ENOTEMPTY:
      return Error::NotEmpty;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return Error::AccessDenied;
    case EMFILE:
    case ENFILE:
      return Error::TooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Error::NoSpace;
    case EBADF:
      return Error::BadHandle;
    default:
      return Error::Other;
  }
}

// Must run straight after the failed call, since a later library call may overwrite errno.
Error LastError() { return FromErrno(errno); }

Info InfoOf(const struct stat& st) {
  Info info;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  info.ownerExecutable = (st.st_mode & S_IXUSR) != 0;
  info.size = st.st_size;
  info.mtimeSeconds = st.st_mtim.tv_sec;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  return info;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

FileHandle::~FileHandle() {
  if (fd_ >= 0) close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this check, a handle moved onto itself would close its own file.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Error StatPath(const std::string& path, Info& info) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return LastError();
  info = InfoOf(st);
  return Error::None;
}

Error ListFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  if (!dir) return LastError();
  // readdir returns null both at the end and on failure, and leaves errno alone at the end, so it
  // must start at 0 for the final LastError to tell the two apart.
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return LastError();
}

std::optional<std::uint8_t> ReadDosAttrib(const std::string& path) {
  char text[32];
  // One byte stays free for the terminator; a value longer than 31 bytes makes getxattr fail and
  // reads as no attribute.
  const ssize_t length = getxattr(path.c_str(), kDosAttrib, text, sizeof text - 1);
  if (length <= 0) return std::nullopt;
  text[length] = '\0';
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix: "0x21" gives 33, while "0x100" gives 256 and is
  // refused as too large for a byte.
  const unsigned long bits = std::strtoul(text, &end, 0);
  if (end == text || bits > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(bits);
}

Error ClearDosAttrib(const std::string& path) {
  // A missing attribute, or a file system without attributes, is already the wanted state and
  // counts as success.
  if (removexattr(path.c_str(), kDosAttrib) == 0 || errno == ENODATA || errno == ENOTSUP) return Error::None;
  return LastError();
}

Error OpenFile(const std::string& path, int flags, FileHandle& handle) {
  int mode = O_RDONLY;
  if ((flags & kRead) && (flags & kWrite)) {
    mode = O_RDWR;
  } else if (flags & kWrite) {
    mode = O_WRONLY;
  }
  if (flags & kCreateTruncate) mode |= O_CREAT | O_TRUNC;
  const int fd = open(path.c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  // Assigning an empty handle closes the file it held; coming after a successful open, this leaves
  // the old file open when the new one fails.
  handle = FileHandle();
  handle.fd_ = fd;
  return Error::None;
}

Error CloseFile(FileHandle& handle) {
  if (handle.fd_ < 0) return Error::BadHandle;
  // The handle gives up its descriptor before the close, so the destructor cannot close the same
  // number again, even when this close fails.
  const int fd = std::exchange(handle.fd_, -1);
  return close(fd) == 0 ? Error::None : LastError();
}

// Repeats read until size bytes are in or the file ends, as one read may return less; on an error,
// done still counts the bytes that arrived before it.
Error ReadFile(FileHandle& handle, void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t count = read(handle.fd_, static_cast<char*>(buffer) + done, size - done);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    done += static_cast<std::size_t>(count);
  }
  return Error::None;
}

Error WriteFile(FileHandle& handle, const void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t count = write(handle.fd_, static_cast<const char*>(buffer) + done, size - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A write that takes nothing and reports no error would loop forever, so it ends as a full
    // medium.
    if (count == 0) return Error::NoSpace;
    done += static_cast<std::size_t>(count);
  }
  return Error::None;
}

Error HandleInfo(const FileHandle& handle, Info& info) {
  struct stat st;
  if (fstat(handle.fd_, &st) != 0) return LastError();
  info = InfoOf(st);
  return Error::None;
}

Error SetHandleMtime(FileHandle& handle, std::int64_t seconds) {
  // futimens takes the access time first, then the modification time.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  return futimens(handle.fd_, times) == 0 ? Error::None : LastError();
}

Error MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? Error::None : LastError(); }

Error RemoveFolder(const std::string& path) { return rmdir(path.c_str()) == 0 ? Error::None : LastError(); }

Error RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? Error::None : LastError(); }

std::string WorkingFolder() {
  // Given a null buffer, getcwd allocates the text itself, so it must be freed.
  const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string("/");
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return "/";
}

std::string CanonicalFolder(const std::string& path, const std::string& base) {
  // An absolute path replaces base in this join.
  const std::filesystem::path absolute = std::filesystem::path(base) / path;
  std::error_code error;
  std::string canonical = std::filesystem::weakly_canonical(absolute, error).string();
  if (error) canonical = absolute.lexically_normal().string();
  while (canonical.size() > 1 && canonical.back() == '/') canonical.pop_back();
  return canonical;
}

}  // namespace dos::host
