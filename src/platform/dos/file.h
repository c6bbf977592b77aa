#pragma once

#include <cstdint>
#include <string>

#include "host.h"

namespace dos {

enum class FileMode : int { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };

// An untyped file with a record size. Every operation returns 0 or the DOS code (and
// leaves a failure as the pending I/O result); counts are in records. Destruction
// closes an open file and ignores the outcome.
class File {
 public:
  File() = default;
  explicit File(std::string name) : name_(std::move(name)) {}
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void Assign(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return handle_.IsOpen(); }

  // Opens an existing file. A directory, a read-only attribute or drive asked for
  // writing: 5; a missing file 2; a missing folder on the way 3.
  [[nodiscard]] int Reset(FileMode mode = FileMode::ReadWrite, unsigned recSize = 128);
  // Creates the file, or cuts an existing one to length 0, open for reading and writing.
  [[nodiscard]] int Rewrite(unsigned recSize = 128);
  // result = whole records done. Fewer than asked is normal at the end of a read; a write
  // that the destination cannot take whole (ENOSPC, EDQUOT, EFBIG) gives 101.
  [[nodiscard]] int BlockRead(void* buffer, unsigned count, unsigned& result);
  [[nodiscard]] int BlockWrite(const void* buffer, unsigned count, unsigned& result);
  [[nodiscard]] int Close();

 private:
  friend int GetFTime(const File&, std::uint32_t&);
  friend int SetFTime(File&, std::uint32_t);

  std::string name_;
  host::FileHandle handle_;
  unsigned recSize_ = 128;
  bool readOnlyDrive_ = false;
};

// The file's DOS date and time through its open handle; 6 when it is not open. Neither
// touches the pending I/O result.
[[nodiscard]] int GetFTime(const File& file, std::uint32_t& time);
[[nodiscard]] int SetFTime(File& file, std::uint32_t time);

// True when both DOS paths name one existing host file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace dos
