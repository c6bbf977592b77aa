#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The few host calls that the DOS layer stands on. host_posix.cpp holds the POSIX
// version; nothing else in the program calls the host file system.
namespace dos::host {

enum class Error {
  None,
  NoEntry,        // the name does not exist
  NotADirectory,  // a folder on the way is not one
  Exists,
  NotEmpty,
  AccessDenied,  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY
  TooManyFiles,  // EMFILE, ENFILE
  NoSpace,       // ENOSPC, EDQUOT, EFBIG
  BadHandle,
  Other,
};

struct Info {
  bool isDirectory = false;
  bool ownerWritable = true;
  std::int64_t size = 0;
  std::int64_t mtimeSeconds = 0;  // seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool ownerExecutable = false;
};

// An open host file; closes itself when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

 private:
  friend Error OpenFile(const std::string&, int, FileHandle&);
  friend Error CloseFile(FileHandle&);
  friend Error ReadFile(FileHandle&, void*, std::size_t, std::size_t&);
  friend Error WriteFile(FileHandle&, const void*, std::size_t, std::size_t&);
  friend Error HandleInfo(const FileHandle&, Info&);
  friend Error SetHandleMtime(FileHandle&, std::int64_t);
  int fd_ = -1;
};

enum OpenFlags : int {
  kRead = 1,
  kWrite = 2,
  kCreateTruncate = 4,
};

Error StatPath(const std::string& path, Info& info);  // follows links
Error ListFolder(const std::string& path, std::vector<std::string>& names);  // no "." or ".."
// The user.DOSATTRIB bits; empty when the attribute is missing, unreadable or does not
// parse.
std::optional<std::uint8_t> ReadDosAttrib(const std::string& path);
// Drops the attribute, so that the entry is a plain one again.
Error ClearDosAttrib(const std::string& path);

// The callers refuse directories before they open anything.
Error OpenFile(const std::string& path, int flags, FileHandle& handle);
Error CloseFile(FileHandle& handle);
Error ReadFile(FileHandle& handle, void* buffer, std::size_t size, std::size_t& done);
// Loops over partial writes; stops short only when the medium refuses more.
Error WriteFile(FileHandle& handle, const void* buffer, std::size_t size, std::size_t& done);
Error HandleInfo(const FileHandle& handle, Info& info);
// Sets the modification time, leaving the access time as it was.
Error SetHandleMtime(FileHandle& handle, std::int64_t seconds);

Error MakeFolder(const std::string& path);
Error RemoveFolder(const std::string& path);
Error RemoveFile(const std::string& path);

std::string WorkingFolder();
std::string HomeFolder();
// The absolute, link-free form of an existing folder; the lexical absolute form otherwise.
std::string CanonicalFolder(const std::string& path, const std::string& base);

}  // namespace dos::host
