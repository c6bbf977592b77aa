#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive.h"
#include "platform/dos/folder.h"

namespace dos {

namespace detail {
struct Resolved;
}

enum class FileMode : int { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };

// An untyped file with a record size. Every operation returns 0 or the DOS code (and
// leaves a failure as the pending I/O result); counts are in records. Destruction
// closes an open file and ignores the outcome.
class File {
 public:
  File() = default;
  explicit File(std::string name) : name_(std::move(name)) {}
  // The file of that name in a held folder, looked up from there; named by its path. A
  // name that is no single component goes by the path. The folder outlives the file's
  // opening.
  File(const Folder& folder, const std::string& name);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::string& Name() const { return name_; }
  bool IsOpen() const { return file_ != nullptr; }

  // Opens an existing file. A directory, anything else that is no regular file, a
  // read-only attribute or drive asked for writing: 5; a missing file 2; a missing
  // folder on the way 3.
  [[nodiscard]] ErrorCode Reset(FileMode mode = FileMode::ReadWrite, unsigned recSize = 128);
  // Creates the file, or cuts an existing one to length 0, open for reading and writing.
  [[nodiscard]] ErrorCode Rewrite(unsigned recSize = 128);
  // result = whole records done. Fewer than asked is normal at the end of a read; a write
  // that the destination cannot take whole (ENOSPC, EDQUOT, EFBIG) gives 101.
  [[nodiscard]] ErrorCode BlockRead(void* buffer, unsigned count, unsigned& result);
  [[nodiscard]] ErrorCode BlockWrite(const void* buffer, unsigned count, unsigned& result);
  // As a BlockRead from source and a BlockWrite of what it read, where the medium moves
  // the bytes itself; 1 (and nothing moved, no pending result) where it cannot.
  [[nodiscard]] ErrorCode BlockCopy(File& source, unsigned count, unsigned& result);
  [[nodiscard]] ErrorCode Close();

 private:
  friend ErrorCode GetFTime(const File&, std::uint32_t&);
  friend ErrorCode SetFTime(File&, std::uint32_t);

  // What the file's name leads to, and the drive's open and create of it: through its
  // folder when one is held.
  ErrorCode Find(detail::Resolved& entry) const;
  ErrorCode OpenFound(const detail::Resolved& entry, OpenMode mode);
  ErrorCode CreateFound(const detail::Resolved& entry);

  std::string name_;
  const Folder* folder_ = nullptr;  // set when the name is found in it
  std::string entryName_;           // within folder_
  std::unique_ptr<DriveFile> file_;
  unsigned recSize_ = 128;
  bool readOnlyDrive_ = false;
};

// The file's DOS date and time through its open handle; 6 when it is not open. Neither
// touches the pending I/O result.
[[nodiscard]] ErrorCode GetFTime(const File& file, std::uint32_t& time);
[[nodiscard]] ErrorCode SetFTime(File& file, std::uint32_t time);

// True when both DOS paths name one existing file of one medium.
bool SameFile(const std::string& a, const std::string& b);

// The host files that hold the media of the drive of onto (Drive::MediumFiles), as they
// are when made: copied onto that drive, one of them would copy a disk into itself. A
// copy asks once for each folder it writes, not for each file.
class MediumFilesOf {
 public:
  explicit MediumFilesOf(const std::string& onto);
  // True when the file at path is a host file and one of them.
  bool Hold(const std::string& path) const;

 private:
  std::vector<EntryId> media_;
};

}  // namespace dos
