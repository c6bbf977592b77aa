/*
 * Does the host file work with Linux system calls, working from held descriptors so that a renamed
 * folder cannot redirect a later step. A look-up beneath a root goes through OpenAt, which tries
 * openat2 and falls back on a walk of its own; making or removing an entry opens the parent that
 * way and then acts on the last name alone. Failures travel as -1 and errno until an Error is made
 * of them, so nothing may disturb errno in between. A new descriptor is owned by an Fd or passed
 * straight to Adopt, and a FileHandle keeps it from then on.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/host/environment.h"
#include "platform/host/errno_error.h"
#include "platform/host/files.h"
#include "platform/host/handle_access.h"
#include "platform/host/kernel_copy.h"
#include "platform/host/stat_info.h"

namespace host {
namespace {

constexpr char kDosAttrib[] = "user.DOSATTRIB";

// Reads errno, so it has to follow the failed call directly. An errno of 0 gives None, which
// ReadFolder relies on at the end of a listing.
Error LastError() { return FromErrno(errno); }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int Get() const { return fd_; }
  // Gives the descriptor up without closing it; the caller has to close it or hand it on.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Read at each OpenAt, so a change by UseOpenat2 counts from the next look-up on.
std::atomic<bool> preferOpenat2{true};

// The limit Linux itself has for one look-up; the 41st link gives ELOOP, which also ends a loop of
// links.
constexpr int kMaxLinks = 40;

// Empty pieces are dropped, so "a//b/" gives a and b, "/x" gives x, and an empty path gives no
// names at all. That lets an absolute remainder from BelowRoot be split like a relative path.
std::deque<std::string> SplitRelative(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Gives an empty string on failure.
std::string ReadLinkAt(int folder, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) return {};
    const auto size = static_cast<std::size_t>(length);
    // readlinkat cuts a long target short without saying so. A buffer filled to the brim may
    // therefore hold only part of it, and the read is repeated with twice the room: 256, then 512
    // and so on.
    if (size < target.size()) return target.substr(0, size);
    target.resize(target.size() * 2);
  }
}

// The rest of an absolute link target below the root's path, when it lies there.
bool BelowRoot(const std::string& target, const std::string& rootPath, std::string& rest) {
  // Only OpenRoot stores a root path, so beneath a folder held by OpenFolder every absolute link
  // counts as leading out.
  if (rootPath.empty()) return false;
  if (rootPath == "/") {
    rest = target;
    return true;
  }
  // The slash is part of the comparison so that a root "/srv/c" takes "/srv/c/x" (rest "/x") but
  // not "/srv/c2/x".
  if (target != rootPath && !target.starts_with(rootPath + "/")) return false;
  rest = target.substr(rootPath.size());
  return true;
}

// What openat2 with RESOLVE_BENEATH does, one component at a time: each step opens
// without following, a link's target is read and walked in its place, and ".." never
// climbs above the root. An absolute target below the root's path is walked from the root.
int WalkBeneath(int root, const std::string& rootPath, const std::string& relative, int flags, mode_t mode) {
  std::deque<std::string> rest = SplitRelative(relative);
  // The folders passed through, from the root to the parent of current, which is not in it itself.
  // For "a/b/c" it holds the root and a by the time current is b. An empty list means that current
  // is the root, so ".." has nowhere to go.
  std::vector<Fd> way;
  // A duplicate, because current closes what it holds and the caller's root must stay open.
  Fd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (current.Get() < 0) return -1;
  int links = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (way.empty()) {
        errno = EXDEV;
        return -1;
      }
      current = std::move(way.back());
      way.pop_back();
      continue;
    }
    struct stat st;
    if (fstatat(current.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Only a missing last component may be created; a missing folder on the way stays an error.
      if (errno != ENOENT || !rest.empty() || (flags & O_CREAT) == 0) return -1;
      // O_EXCL makes an entry that has appeared since the fstatat fail with EEXIST instead of
      // being opened unexamined.
      return openat(current.Get(), name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (S_ISLNK(st.st_mode)) {
      std::string target = ReadLinkAt(current.Get(), name);
      if (++links > kMaxLinks || target.empty()) {
        errno = target.empty() ? ENOENT : ELOOP;
        return -1;
      }
      if (target.starts_with('/')) {
        std::string below;
        if (!BelowRoot(target, rootPath, below)) {
          errno = EXDEV;
          return -1;
        }
        // The walk starts again at the root, so the folders passed so far no longer lead to
        // current and must go, or a later ".." would climb into the wrong one.
        target = std::move(below);
        way.clear();
        current = Fd(fcntl(root, F_DUPFD_CLOEXEC, 0));
        if (current.Get() < 0) return -1;
      }
      // The target's names go before those still to come and are walked from the folder that holds
      // the link. With "c" left and a target of "../x", the rest becomes "..", "x", "c".
      const std::deque<std::string> inner = SplitRelative(target);
      rest.insert(rest.begin(), inner.begin(), inner.end());
      continue;
    }
    if (rest.empty()) return openat(current.Get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_NOFOLLOW again, since the entry may have been swapped for a link after the fstatat.
    Fd next(openat(current.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0) return -1;
    way.push_back(std::exchange(current, std::move(next)));
  }
  // Reached when the path is empty or its last step was "." or "..", so that no name is left to
  // open. The folder is opened afresh through "." because current may be an O_PATH descriptor,
  // which cannot be listed. O_CREAT is dropped, as it would fail on a folder.
  return openat(current.Get(), ".", (flags & ~O_CREAT) | O_CLOEXEC);
}

// Kernels before 5.6 lack openat2, and some sandboxes refuse system calls they do not
// know (with ENOSYS or EPERM): asked once.
bool KernelHasOpenat2() {
  static const bool has = [] {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    const long fd = syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
    if (fd < 0) return false;
    close(static_cast<int>(fd));
    return true;
  }();
  return has;
}

int Openat2(int root, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  // The kernel refuses a mode other than 0 with EINVAL when nothing is to be created.
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // An empty path would give ENOENT, so the root itself is asked for as ".".
  const char* path = relative.empty() ? "." : relative.c_str();
  for (int attempt = 0;; ++attempt) {
    // EAGAIN: a rename raced with the look-up; the kernel asks for another try.
    const long fd = syscall(SYS_openat2, root, path, &how, sizeof how);
    // Gives up after nine tries, leaving EAGAIN in errno, which FromErrno turns into Other.
    if (fd >= 0 || errno != EAGAIN || attempt == 8) return static_cast<int>(fd);
  }
}

int FdOf(const FileHandle& handle) { return HandleAccess::Raw(handle); }

// Takes ownership of fd. Assigning an empty handle first closes what was held and clears its root
// path, so a root path has to be set after this call.
void Adopt(FileHandle& handle, int fd) {
  handle = FileHandle();
  HandleAccess::Raw(handle) = fd;
}

// openat2 refuses every absolute link; the walk, which knows the root's path, takes
// those that lead below it.
int OpenAt(const FileHandle& root, const std::string& relative, int flags, mode_t mode = 0) {
  if (preferOpenat2 && KernelHasOpenat2()) {
    const int fd = Openat2(FdOf(root), relative, flags, mode);
    // Only EXDEV leads on to the walk, which then has the last word: it either finds the target
    // below the root's path or reports EXDEV itself.
    if (fd >= 0 || errno != EXDEV) return fd;
  }
  return WalkBeneath(FdOf(root), HandleAccess::RootPath(root), relative, flags, mode);
}

// The folder that holds the last component, and that component.
Error OpenParent(const FileHandle& root, const std::string& relative, Fd& parent, std::string& name) {
  const std::size_t slash = relative.rfind('/');
  name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  parent = Fd(
      OpenAt(root, slash == std::string::npos ? std::string() : relative.substr(0, slash), O_PATH | O_DIRECTORY));
  return parent.Get() < 0 ? LastError() : Error::None;
}

}  // namespace

Info InfoOf(const struct stat& st) {
  Info info;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isRegular = S_ISREG(st.st_mode);
  info.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  info.ownerExecutable = (st.st_mode & S_IXUSR) != 0;
  info.size = st.st_size;
  info.mtimeSeconds = st.st_mtim.tv_sec;
  // Widened before the multiplication so that a 32-bit time_t cannot overflow; 64 bits of
  // nanoseconds last until the year 2262.
  info.mtimeNanos = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  info.ctimeNanos = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  return info;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), rootPath_(std::move(other.rootPath_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    rootPath_ = std::move(other.rootPath_);
  }
  return *this;
}

Error StatPath(const std::string& path, Info& info) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return LastError();
  info = InfoOf(st);
  return Error::None;
}

// For "/a/b/c" this makes "/a", "/a/b" and "/a/b/c" in turn. The search starts at 1 to pass over
// the leading slash, and folders already made stay when a later one fails.
Error MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) break;
  }
  // EEXIST was let pass above, and a plain file gives it too, so the type of the last entry is
  // settled here.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return LastError();
  return S_ISDIR(st.st_mode) ? Error::None : Error::NotADirectory;
}

Error AddOwnerExecute(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return Error::AccessDenied;
  // The mask keeps the permission, set-id and sticky bits and drops the file type, which is no
  // part of a chmod mode.
  if (chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR) != 0) return LastError();
  return Error::None;
}

namespace {

// Takes the result of a getxattr call as it is: -1 for a failure, like 0 for an empty value, gives
// nothing. text needs room for one byte beyond length, because the value is stored without a
// terminator; hence the callers offer one byte less than they have.
std::optional<std::uint8_t> DosAttribOf(char* text, ssize_t length) {
  if (length <= 0) return std::nullopt;
  text[length] = '\0';
  char* end = nullptr;
  // Base 0 reads hexadecimal, octal and decimal alike: "0x21" gives 33, while "0x100" exceeds a
  // byte and is refused. Text after the number is ignored.
  const unsigned long bits = std::strtoul(text, &end, 0);
  if (end == text || bits > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(bits);
}

#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

// getxattrat came with Linux 6.13; before it (ENOSYS, or EPERM from a sandbox that does
// not know it) the entry's path is walked from /proc's name of the folder.
std::atomic<bool> haveGetxattrat{true};

// Handed to the kernel as it lies in memory, so the order and widths of the fields must stay.
struct XattrArgs {
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

ssize_t GetDosAttribAt(int folder, const char* name, char* text, std::size_t size) {
  if (haveGetxattrat.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(text), static_cast<std::uint32_t>(size), 0};
    const long length = syscall(SYS_getxattrat, folder, name, 0, kDosAttrib, &args, sizeof args);
    // Other failures, such as ENODATA for a missing attribute, are real answers and go back to the
    // caller. ENOSYS or EPERM turns the call off for the rest of the run; threads that find this
    // out at the same time merely store the same value.
    if (length >= 0 || (errno != ENOSYS && errno != EPERM)) return length;
    haveGetxattrat.store(false, std::memory_order_relaxed);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
  return getxattr(path.c_str(), kDosAttrib, text, size);
}

}  // namespace

std::optional<std::uint8_t> ReadDosAttrib(const std::string& path) {
  char text[32];
  return DosAttribOf(text, getxattr(path.c_str(), kDosAttrib, text, sizeof text - 1));
}

Error ClearDosAttrib(FileHandle& handle) {
  // A missing attribute, or a file system that has none, already is the state asked for and counts
  // as success.
  if (fremovexattr(FdOf(handle), kDosAttrib) == 0 || errno == ENODATA || errno == ENOTSUP) return Error::None;
  return LastError();
}

Error OpenRoot(const std::string& path, FileHandle& root) {
  // O_PATH needs no read permission on the folder; it only serves as a starting point for other
  // calls.
  const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  Adopt(root, fd);
  HandleAccess::RootPath(root) = path;
  return Error::None;
}

Error OpenFolder(const FileHandle& root, const std::string& relative, FileHandle& folder) {
  const int fd = OpenAt(root, relative, O_PATH | O_DIRECTORY);
  if (fd < 0) return LastError();
  Adopt(folder, fd);
  return Error::None;
}

Error StatChild(const FileHandle& folder, const std::string& name, Info& info, bool& isLink) {
  struct stat st;
  if (fstatat(FdOf(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  info = InfoOf(st);
  isLink = S_ISLNK(st.st_mode);
  return Error::None;
}

Error OpenChildFolder(const FileHandle& folder, const std::string& name, FileHandle& child) {
  const int fd = openat(FdOf(folder), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LastError();
  Adopt(child, fd);
  return Error::None;
}

Error StatBeneath(const FileHandle& root, const std::string& relative, Info& info) {
  // O_PATH needs no permission on the entry itself and does not wait on a FIFO; fstat then
  // describes the very entry the look-up reached.
  const Fd fd(OpenAt(root, relative, O_PATH));
  struct stat st;
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0) return LastError();
  info = InfoOf(st);
  return Error::None;
}

namespace {

// Calls take(name, entry) for every entry but "." and "..".
template <typename Take>
Error ReadFolder(const FileHandle& root, const std::string& relative, Take take, Info* folder = nullptr) {
  Fd fd(OpenAt(root, relative, O_RDONLY | O_DIRECTORY));
  if (fd.Get() < 0) return LastError();
  if (struct stat st; folder != nullptr) {
    // Taken before the first entry is read, from the same descriptor, so it describes the folder
    // that is listed and not one renamed into its place.
    if (fstat(fd.Get(), &st) != 0) return LastError();
    *folder = InfoOf(st);
  }
  const std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd.Get()));
  if (!dir) return LastError();
  // The DIR owns the descriptor now and closedir closes it. Releasing earlier would leak it when
  // fdopendir fails; not releasing would close it twice.
  fd.Release();
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared again after each entry because take may leave a value behind.
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") take(dirfd(dir.get()), *entry);
    errno = 0;
  }
  return LastError();
}

}  // namespace

Error ListBeneath(const FileHandle& root, const std::string& relative, std::vector<std::string>& names) {
  names.clear();
  return ReadFolder(root, relative, [&](int, const dirent& entry) { names.emplace_back(entry.d_name); });
}

Error ListBeneath(const FileHandle& root, const std::string& relative, bool details,
                  const std::function<void(const FolderEntry&)>& take, Info* folderInfo) {
  // One object serves all entries. With details each field is set anew below, so nothing carries
  // over from the entry before; without them all but the name keep their defaults.
  FolderEntry listed;
  return ReadFolder(
      root, relative,
      [&](int folder, const dirent& entry) {
        listed.name = entry.d_name;
        if (details) {
          struct stat st;
          // Fails when the entry was removed after readdir gave its name; it is still handed on,
          // with stated false and an empty Info.
          listed.stated = fstatat(folder, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
          listed.info = listed.stated ? InfoOf(st) : Info();
          listed.isLink = listed.stated && S_ISLNK(st.st_mode);
          char text[32];
          listed.dosAttrib = DosAttribOf(text, GetDosAttribAt(folder, entry.d_name, text, sizeof text - 1));
        }
        take(listed);
      },
      folderInfo);
}

Error OpenBeneath(const FileHandle& root, const std::string& relative, int flags, FileHandle& handle,
                  Info* info) {
  int mode = O_RDONLY;
  if ((flags & kRead) && (flags & kWrite)) {
    mode = O_RDWR;
  } else if (flags & kWrite) {
    mode = O_WRONLY;
  }
  if (flags & kCreateTruncate) mode |= O_CREAT | O_TRUNC;
  // A file made where nothing was is a regular one, and its open cannot block.
  const bool fresh = (flags & kCreateNew) != 0;
  if (fresh) mode |= O_CREAT | O_EXCL;
  // Non-blocking, so that a FIFO or a device cannot hold the open; the type decides next.
  // Only a regular file is kept, and the flag means nothing to one, so it stays set.
  Fd fd(OpenAt(root, relative, mode | (fresh ? 0 : O_NONBLOCK) | O_NOCTTY, 0666));
  // A FIFO opened only for writing and without a reader fails here with ENXIO, which FromErrno
  // maps to AccessDenied, the same answer the type test below gives.
  if (fd.Get() < 0) return LastError();
  if (!fresh || info != nullptr) {
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) return LastError();
    if (!S_ISREG(st.st_mode)) return Error::AccessDenied;
    if (info != nullptr) *info = InfoOf(st);
  }
  // Reached only after the checks: on an earlier return fd closes the file and handle keeps what
  // it had.
  Adopt(handle, fd.Release());
  return Error::None;
}

Error MakeFolderBeneath(const FileHandle& root, const std::string& relative) {
  Fd parent;
  std::string name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  // The umask is taken off the 0777. An entry of that name, even a dangling link, gives Exists.
  return mkdirat(parent.Get(), name.c_str(), 0777) == 0 ? Error::None : LastError();
}

Error RemoveFolderBeneath(const FileHandle& root, const std::string& relative) {
  Fd parent;
  std::string name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  // AT_REMOVEDIR takes empty folders only: a file or a link gives NotADirectory, a folder with
  // entries NotEmpty.
  return unlinkat(parent.Get(), name.c_str(), AT_REMOVEDIR) == 0 ? Error::None : LastError();
}

Error RemoveFileBeneath(const FileHandle& root, const std::string& relative) {
  Fd parent;
  std::string name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  // Without AT_REMOVEDIR a link is removed itself, not its target, and a folder is refused with
  // EISDIR, thus AccessDenied.
  return unlinkat(parent.Get(), name.c_str(), 0) == 0 ? Error::None : LastError();
}

namespace {

// The first failing test decides: type, then owner, then write bits. A folder of the user's with
// mode 0775 is OthersWrite when groupCounts and Private otherwise.
Privacy PrivacyOf(const struct stat& st, bool groupCounts) {
  if (!S_ISDIR(st.st_mode)) return Privacy::NotAFolder;
  if (st.st_uid != geteuid()) return Privacy::OtherOwner;
  const mode_t others = groupCounts ? (S_IWGRP | S_IWOTH) : S_IWOTH;
  return (st.st_mode & others) != 0 ? Privacy::OthersWrite : Privacy::Private;
}

// Takes over fd, which may be the -1 of a failed open whose errno is still set. On success the
// folder is held whatever privacy says, so the caller has to look at both results.
Error HoldFolder(int fd, FileHandle& folder, Privacy& privacy, bool groupCounts) {
  Fd held(fd);
  struct stat st;
  if (held.Get() < 0 || fstat(held.Get(), &st) != 0) return LastError();
  privacy = PrivacyOf(st, groupCounts);
  Adopt(folder, held.Release());
  return Error::None;
}

}  // namespace

Error OpenOwnFolder(const std::string& path, FileHandle& folder, Privacy& privacy, bool groupCounts) {
  return HoldFolder(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), folder, privacy, groupCounts);
}

Error OpenPrivateChild(const FileHandle& parent, const std::string& name, FileHandle& child, Privacy& privacy) {
  struct stat st;
  if (fstatat(FdOf(parent), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
      unlinkat(FdOf(parent), name.c_str(), 0) != 0) {
    return LastError();
  }
  // A folder that was already there is kept with the mode it has; HoldFolder judges it below.
  if (mkdirat(FdOf(parent), name.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
  const int fd = openat(FdOf(parent), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Whatever took the name between the look and the open is not followed either.
  if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
    privacy = Privacy::NotAFolder;
    return Error::None;
  }
  return HoldFolder(fd, child, privacy, true);
}

// Tries up to four names, taking a tag anew each time, and goes on only when the name was taken.
// After a failure name holds the last one tried.
Error MakeUniqueChild(const FileHandle& parent, const std::string& prefix, std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = prefix + UniqueTag() + ".tmp";
    if (mkdirat(FdOf(parent), name.c_str(), 0700) == 0) return Error::None;
    if (errno != EEXIST || attempt == 3) return LastError();
  }
}

Error RenameChildNoReplace(const FileHandle& folder, const std::string& from, const std::string& to) {
  if (renameat2(FdOf(folder), from.c_str(), FdOf(folder), to.c_str(), RENAME_NOREPLACE) == 0) return Error::None;
  if (errno == EEXIST || errno == ENOTEMPTY) return Error::Exists;
  if (errno != EINVAL) return LastError();
  // A file system without RENAME_NOREPLACE: a folder replaces only an empty one.
  struct stat st;
  // A plain rename would silently replace a file or an empty folder, so the target is looked for
  // first, without following it if it is a link.
  if (fstatat(FdOf(folder), to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Error::Exists;
  if (renameat(FdOf(folder), from.c_str(), FdOf(folder), to.c_str()) == 0) return Error::None;
  return errno == EEXIST || errno == ENOTEMPTY ? Error::Exists : LastError();
}

Error RemoveChildFolder(const FileHandle& folder, const std::string& name) {
  return unlinkat(FdOf(folder), name.c_str(), AT_REMOVEDIR) == 0 ? Error::None : LastError();
}

bool UseOpenat2(bool use) { return preferOpenat2.exchange(use); }

Error CloseFile(FileHandle& handle) {
  if (FdOf(handle) < 0) return Error::BadHandle;
  // The handle forgets the number before the close, because Linux frees it even when close reports
  // an error, and closing it again could hit a file opened since. Unlike the destructor, this
  // passes on a write error that shows up only at the close.
  const int fd = std::exchange(HandleAccess::Raw(handle), -1);
  return close(fd) == 0 ? Error::None : LastError();
}

// A single read may give less than asked for, so it goes on until size is reached or the file
// ends. None with done < size thus means the end; after an error done still counts the bytes that
// arrived.
Error ReadFile(FileHandle& handle, void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t count = read(FdOf(handle), static_cast<char*>(buffer) + done, size - done);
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
    const ssize_t count = write(FdOf(handle), static_cast<const char*>(buffer) + done, size - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A write that takes nothing without an error would otherwise keep the loop running for good.
    if (count == 0) return Error::NoSpace;
    done += static_cast<std::size_t>(count);
  }
  return Error::None;
}

Error CopyFileData(FileHandle& source, FileHandle& dest, std::size_t size, std::size_t& done) {
  return KernelCopy(FdOf(source), std::nullopt, FdOf(dest), size, done);
}

Error HandleInfo(const FileHandle& handle, Info& info) {
  struct stat st;
  if (fstat(FdOf(handle), &st) != 0) return LastError();
  info = InfoOf(st);
  return Error::None;
}

Error SetHandleMtime(FileHandle& handle, std::int64_t seconds) {
  // The first entry is the access time, the second the modification time, whose fraction of a
  // second becomes 0.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  return futimens(FdOf(handle), times) == 0 ? Error::None : LastError();
}

std::int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string WorkingFolder() {
  // With a null buffer glibc allocates the path itself, so it has to be freed. The call fails when
  // the folder has been removed, for instance, and "/" stands in.
  const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string("/");
}

std::string HomeFolder() {
  // An empty or relative HOME is passed over in favour of the user database.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return "/";
}

std::string CanonicalFolder(const std::string& path, const std::string& base) {
  // An absolute path replaces base altogether: "/home/u" with "/mnt/c" gives "/mnt/c".
  const std::filesystem::path absolute = std::filesystem::path(base) / path;
  std::error_code error;
  std::string canonical = std::filesystem::weakly_canonical(absolute, error).string();
  if (error) canonical = absolute.lexically_normal().string();
  while (canonical.size() > 1 && canonical.back() == '/') canonical.pop_back();
  // Trailing slashes are gone by now, except that "/" stays whole. BelowRoot adds a slash of its
  // own to a root's path, so one left at the end would keep it from matching.
  return canonical;
}

}  // namespace host
