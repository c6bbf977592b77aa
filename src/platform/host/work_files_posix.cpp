#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "platform/host/errno_error.h"
#include "platform/host/handle_access.h"
#include "platform/host/work_files.h"

namespace host {
namespace {

std::atomic<bool> unnamedWorkFiles{true};

constexpr int kAttempts = 4;

Error LastError() { return FromErrno(errno); }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names of a folder's entries, without "." and "..", read through a descriptor of
// its own (a held folder may be one that only leads to it).
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  const int own = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return names;
  const std::unique_ptr<DIR, DirCloser> dir(fdopendir(own));
  if (!dir) {
    close(own);
    return names;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The open entry is still what the name of the folder leads to.
bool NameLeadsTo(int folder, const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameEntry(opened, named);
}

// Takes the lock on an open entry of a folder; Exists when someone else holds it or the
// name has since gone to another entry (or none).
Error LockEntry(int folder, const std::string& name, int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Error::Exists : LastError();
  return NameLeadsTo(folder, name, fd) ? Error::None : Error::Exists;
}

void RemoveBeneath(int folder);

// An entry of a folder, a folder with all it holds, without following a link.
void RemoveEntry(int folder, const std::string& name) {
  struct stat st {};
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return;
    RemoveBeneath(child);
    close(child);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    return;
  }
  unlinkat(folder, name.c_str(), 0);
}

void RemoveBeneath(int folder) {
  for (const std::string& name : NamesIn(folder)) RemoveEntry(folder, name);
}

int OpenFolderOf(const std::string& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// A link of the open file at path, through the descriptor itself where the kernel lets
// this process, else through its entry in /proc.
int LinkOpenFile(int fd, const std::string& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace

WorkLock::~WorkLock() {
  if (fd_ >= 0) close(fd_);
}

WorkLock::WorkLock(WorkLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WorkLock& WorkLock::operator=(WorkLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Error WorkLock::Take(const FileHandle& folder, const std::string& name, WorkLock& lock) {
  const int dir = HandleAccess::Raw(folder);
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError();
  if (const Error error = LockEntry(dir, name, fd); error != Error::None) {
    close(fd);
    return error;
  }
  lock = WorkLock();
  lock.fd_ = fd;
  return Error::None;
}

void SweepWorkEntries(const FileHandle& folder, const std::string& suffix) {
  const int dir = HandleAccess::Raw(folder);
  for (const std::string& name : NamesIn(dir)) {
    if (!IsWorkName(name, suffix)) continue;
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
      continue;
    const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Held while the entry goes, so that nothing takes it meanwhile.
    if (LockEntry(dir, name, fd) == Error::None) RemoveEntry(dir, name);
    close(fd);
  }
}

// Its work name goes while the lock is still held.
void WorkFile::Drop() {
  if (!published_ && !workName_.empty()) unlink(WorkPath().c_str());
  workName_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string WorkFile::WorkPath() const { return workName_.empty() ? std::string() : folder_ + "/" + workName_; }

Error WorkFile::Create(const std::string& folder, const std::string& finalName, WorkFile& file) {
  file = WorkFile();
  file.folder_ = folder;
  file.finalPath_ = folder + "/" + finalName;
  int fd = -1;
  if (unnamedWorkFiles) {
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    // Only a file system without unnamed files gets a name at once.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return LastError();
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return LastError();
    }
  }
  if (fd < 0) {
    const int dir = OpenFolderOf(folder);
    if (dir < 0) return LastError();
    for (int attempt = 0; fd < 0 && attempt < kAttempts; ++attempt) {
      file.workName_ = WorkName(finalName, kSuffix);
      fd = openat(dir, file.workName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
      // A later run's sweep may take a name before its lock: then another one.
      if (fd >= 0 && LockEntry(dir, file.workName_, fd) != Error::None) {
        close(fd);
        fd = -1;
        errno = EEXIST;
      }
    }
    const int made = errno;
    close(dir);
    if (fd < 0) {
      file.workName_.clear();
      return FromErrno(made);
    }
  }
  file.fd_ = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0) return LastError();
  file.device_ = st.st_dev;
  file.inode_ = st.st_ino;
  return Error::None;
}

Error WorkFile::OpenImage(ImageFile& image) const {
  const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return LastError();
  image = ImageFile();
  image.fd_ = fd;
  image.writable_ = true;
  return Error::None;
}

Error WorkFile::TakeWorkName() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    workName_ = WorkName(finalPath_.substr(folder_.size() + 1), kSuffix);
    if (LinkOpenFile(fd_, WorkPath()) == 0) return Error::None;
    if (errno != EEXIST) break;
  }
  const Error error = LastError();
  workName_.clear();
  return error;
}

// An unnamed file first takes a work name of its own, so that the rename replaces an
// older file in one step; the lock it holds covers that name from its first moment.
Error WorkFile::Publish() {
  if (published_) return Error::None;
  if (workName_.empty()) {
    if (const Error error = TakeWorkName(); error != Error::None) return error;
  }
  if (const Error error = RenameImage(WorkPath(), finalPath_); error != Error::None) return error;
  published_ = true;
  workName_.clear();
  return Error::None;
}

bool UseUnnamedWorkFiles(bool use) { return unnamedWorkFiles.exchange(use); }

}  // namespace host
