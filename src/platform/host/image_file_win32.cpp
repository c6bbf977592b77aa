/*
 * Does the work of an image file with Win32 handles, kept as an integer in fd_ and turned back by
 * ToHandle for each call. Reads and writes carry their own offset and go in bounded pieces, and
 * CopyTo is built on ReadAt and a buffer. Renaming tries MoveFileExW first and falls back to a
 * native rename through a handle when access is denied, as happens when the target is open.
 * Writes, resizes, syncs and renames reach the one process-wide observer only after they have
 * succeeded.
 */
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/host/image_file.h"
#include "platform/host/win32_error.h"
#include "platform/host/win32_handles.h"
#include "platform/host/win32_text.h"

namespace host {
namespace {

// Not owned: whoever sets an observer must keep it alive until it is replaced and no call is still
// using it.
std::atomic<ImageFileObserver*> theObserver{nullptr};

// ReadFile and WriteFile count in 32 bits while size_t may have 64. A request for 2.5 GiB goes out
// as 1, 1 and 0.5 GiB.
constexpr DWORD kChunk = 1u << 30;

// Splits an offset into the two halves that OVERLAPPED holds: 0x180000000 gives Offset 0x80000000
// and OffsetHigh 1. The image handles are opened without FILE_FLAG_OVERLAPPED, so the calls still
// wait for their result and the structure only carries the offset.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

constexpr std::size_t kCopyBuffer = 64 * 1024;
constexpr std::int64_t kEpochIn100ns = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME's count

// A FILETIME counts steps of 100 ns: one second past the epoch is 10,000,000 steps, hence
// 1,000,000,000 ns.
std::int64_t NanosOf(std::int64_t fileTime) { return (fileTime - kEpochIn100ns) * 100; }

}  // namespace

void ObserveImageFiles(ImageFileObserver* observer) { theObserver = observer; }

ImageFile::~ImageFile() {
  if (fd_ >= 0) CloseHandle(ToHandle(fd_));
}

// Ownership of the handle passes over; the -1 left behind keeps the source's destructor from
// closing it.
ImageFile::ImageFile(ImageFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_) {}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept {
  // Without this test a move onto itself would close the handle that is still in use.
  if (this != &other) {
    if (fd_ >= 0) CloseHandle(ToHandle(fd_));
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
  }
  return *this;
}

Error ImageFile::Open(const std::string& path, ImageFile& image, bool readOnly) {
  const std::wstring wide = LongPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return LastWin32Error();
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return Error::AccessDenied;
  // The read-only attribute decides before any attempt to open for writing.
  bool writable = !readOnly && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (writable) {
    handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error is fetched at once, before another call can overwrite it. Access denied alone
    // leads on to the read-only open; a sharing violation or a missing file would not be cured by
    // it.
    const Error error = handle == INVALID_HANDLE_VALUE ? LastWin32Error() : Error::None;
    if (error != Error::None && error != Error::AccessDenied) return error;
    writable = handle != INVALID_HANDLE_VALUE;
  }
  if (!writable) {
    handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return LastWin32Error();
  // Closes any handle the caller's image held, and only now that the new one is open.
  image = ImageFile();
  // Windows handles have 32 significant bits, so one fits in fd_, where -1 stands for none.
  image.fd_ = HandleToLong(handle);
  image.writable_ = writable;
  return Error::None;
}

Error ImageFile::CreateExclusive(const std::string& path, ImageFile& image) {
  // CREATE_NEW fails on any entry of that name, a link included: nothing is followed.
  const HANDLE handle = CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastWin32Error();
  image = ImageFile();
  image.fd_ = HandleToLong(handle);
  image.writable_ = true;
  return Error::None;
}

Error ImageFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& done) const {
  done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, kChunk));
    if (!::ReadFile(ToHandle(fd_), static_cast<char*>(buffer) + done, ask, &got, &at)) {
      // A read that starts at or past the end fails with this code when the offset comes in an
      // OVERLAPPED. It is the normal end of the loop, with done telling how much came before.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return LastWin32Error();
    }
    if (got == 0) break;
    done += got;
  }
  return Error::None;
}

// Windows copies between files only whole (CopyFile2): a piece of the image passes
// through a buffer.
Error ImageFile::CopyTo(std::uint64_t offset, FileHandle& dest, std::size_t size, std::size_t& done) const {
  done = 0;
  // No larger than the request, and empty for size 0, when the loop does not run. A copy of
  // 150,000 bytes takes pieces of 65,536, 65,536 and 18,928.
  std::vector<char> buffer(std::min(size, kCopyBuffer));
  while (done < size) {
    std::size_t got = 0;
    if (const Error error = ReadAt(offset + done, buffer.data(), std::min(buffer.size(), size - done), got);
        error != Error::None) {
      return error;
    }
    if (got == 0) break;
    std::size_t written = 0;
    // This is the host's own WriteFile on a FileHandle, not the Windows call, which is written
    // with :: elsewhere in these methods.
    const Error error = WriteFile(dest, buffer.data(), got, written);
    // Added before the error is looked at, so that done includes what a failing write still took.
    done += written;
    if (error != Error::None) return error;
  }
  return Error::None;
}

// The volume's serial number and the file's index, as the look-ups beneath a root tell
// them.
Error ImageFile::Describe(Info& info) const {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(ToHandle(fd_), &data)) return LastWin32Error();
  // A second query, because the first structure has no ChangeTime, which stands in for ctime.
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(ToHandle(fd_), FileBasicInfo, &basic, sizeof basic)) return LastWin32Error();
  info = Info();
  info.isRegular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  info.size = static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  info.mtimeNanos = NanosOf(basic.LastWriteTime.QuadPart);
  // Rounds down, where plain division would round towards zero: -1 ns gives second -1, and -1.5 s
  // gives -2.
  info.mtimeSeconds = info.mtimeNanos >= 0 ? info.mtimeNanos / 1'000'000'000
                                           : -((-info.mtimeNanos + 999'999'999) / 1'000'000'000);
  info.ctimeNanos = NanosOf(basic.ChangeTime.QuadPart);
  info.device = data.dwVolumeSerialNumber;
  // Put together as in Identity, so that the two methods give the same numbers for the same file.
  info.inode = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  return Error::None;
}

Error ImageFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, kChunk));
    if (!::WriteFile(ToHandle(fd_), static_cast<const char*>(data) + done, ask, &put, &at))
      return LastWin32Error();
    // Ends a loop that would otherwise repeat the same write for ever.
    if (put == 0) return Error::NoSpace;
    done += put;
  }
  if (ImageFileObserver* observer = theObserver) observer->Wrote(offset, data, size);
  return Error::None;
}

Error ImageFile::Resize(std::uint64_t size) {
  // Sparse where the file system can, so that an extension takes no space.
  DWORD unused = 0;
  // The result is ignored: where the call is refused, the resize below still works, but an
  // extension may take space.
  DeviceIoControl(ToHandle(fd_), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
  FILE_END_OF_FILE_INFO end;
  // The size is given outright, whereas SetEndOfFile would cut at the handle's file position.
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(ToHandle(fd_), FileEndOfFileInfo, &end, sizeof end)) return LastWin32Error();
  if (ImageFileObserver* observer = theObserver) observer->Resized(size);
  return Error::None;
}

Error ImageFile::Sync() {
  // Needs a handle with write access, so it fails on an image opened read-only.
  if (!FlushFileBuffers(ToHandle(fd_))) return LastWin32Error();
  if (ImageFileObserver* observer = theObserver) observer->Synced();
  return Error::None;
}

Error ImageFile::Identity(std::uint64_t& device, std::uint64_t& inode) const {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(ToHandle(fd_), &data)) return LastWin32Error();
  device = data.dwVolumeSerialNumber;
  inode = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  return Error::None;
}

namespace {

// FILE_RENAME_INFORMATION with its flags, as NtSetInformationFile takes it.
struct RenameInformation {
  // Takes the place of the older structure's one-byte ReplaceIfExists, so one layout serves both
  // information classes.
  ULONG flags;
  HANDLE root;
  // In bytes, without a terminator; the name runs on past the one-element array into the rest of
  // the buffer.
  ULONG length;
  WCHAR name[1];
};
constexpr ULONG kReplace = 0x1;           // FILE_RENAME_REPLACE_IF_EXISTS
constexpr ULONG kPosix = 0x2;             // FILE_RENAME_POSIX_SEMANTICS
constexpr int kRenameInformation = 10;    // FileRenameInformation
constexpr int kRenameInformationEx = 65;  // FileRenameInformationEx

// With POSIX semantics where the file system has them, so that an image open elsewhere
// (another drive still reads the disk of that name) can be replaced; else the classic way.
Error RenameByHandle(HANDLE file, const std::wstring& to) {
  // The native form of "\\?\C:\...": "\??\C:\...".
  const std::wstring target = L"\\??\\" + to.substr(to.starts_with(L"\\\\?\\") ? 4 : 0);
  // sizeof already counts one character and padding, so the buffer is slightly larger than needed.
  // On 64-bit Windows a target of 10 characters gets 24 + 20 = 44 bytes, of which the name ends at
  // 40.
  std::vector<std::uint8_t> buffer(sizeof(RenameInformation) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<RenameInformation*>(buffer.data());
  // No root directory: the target must be a full path.
  rename->root = nullptr;
  rename->length = static_cast<ULONG>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->name, target.data(), rename->length);
  IO_STATUS_BLOCK status{};
  rename->flags = kReplace | kPosix;
  NTSTATUS result = NtSetInformationFile(file, &status, rename, static_cast<ULONG>(buffer.size()),
                                         static_cast<FILE_INFORMATION_CLASS>(kRenameInformationEx));
  const DWORD error = RtlNtStatusToDosError(result);
  // These codes mean that the file system or the system does not know the extended request. Other
  // failures, such as denied access, are returned without a second attempt.
  if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_CALL_NOT_IMPLEMENTED) {
    rename->flags = TRUE;  // FILE_RENAME_INFORMATION's ReplaceIfExists, in the same place
    result = NtSetInformationFile(file, &status, rename, static_cast<ULONG>(buffer.size()),
                                  static_cast<FILE_INFORMATION_CLASS>(kRenameInformation));
  }
  return FromNtStatus(result);
}

Error ReplaceOpenImage(const std::wstring& from, const std::wstring& to) {
  // DELETE is the access that a rename by handle requires. The reparse flag makes a link itself
  // the thing renamed, not the file it points to.
  const Handle file(CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsOpen()) return LastWin32Error();
  return RenameByHandle(file.Get(), to);
}

}  // namespace

Error RenameImage(const std::string& from, const std::string& to) {
  const std::wstring source = LongPath(from);
  const std::wstring target = LongPath(to);
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const Error error = LastWin32Error();
    // When the second way fails too, the caller gets the first error, which is the one from
    // MoveFileExW.
    if (error != Error::AccessDenied || ReplaceOpenImage(source, target) != Error::None) return error;
  }
  if (ImageFileObserver* observer = theObserver) observer->Renamed(from, to);
  return Error::None;
}

// For a caller that already holds the image open. The handle must have been opened with DELETE
// access, which the generic read and write rights do not include; from serves only the observer's
// report.
Error RenameOpenImage(HANDLE image, const std::string& from, const std::string& to) {
  if (const Error error = RenameByHandle(image, LongPath(to)); error != Error::None) return error;
  if (ImageFileObserver* observer = theObserver) observer->Renamed(from, to);
  return Error::None;
}

Error RemoveImage(const std::string& path) {
  // DeleteFileW refuses a file that has the read-only attribute.
  return DeleteFileW(LongPath(path).c_str()) ? Error::None : LastWin32Error();
}

}  // namespace host
