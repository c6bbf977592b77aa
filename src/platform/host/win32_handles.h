#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>
#include <utility>

#include "platform/host/error.h"
#include "platform/host/files.h"
#include "platform/host/handle_access.h"

// For the *_win32.cpp files only: kernel handles, and the look-ups relative to a held
// folder that files_win32.cpp and work_files_win32.cpp share.
namespace host {

// FileHandle and the descriptors of files.h are ints: Windows keeps every kernel handle
// within 32 bits, so that 32- and 64-bit processes can share them.
inline HANDLE ToHandle(int value) { return LongToHandle(value); }
inline int FromHandle(HANDLE handle) { return HandleToLong(handle); }

// A handle that closes itself.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  void Close() {
    if (IsOpen()) CloseHandle(handle_);
  }
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

inline HANDLE HandleOf(const FileHandle& handle) { return ToHandle(HandleAccess::Raw(handle)); }

inline void Adopt(FileHandle& handle, Handle opened) {
  handle = FileHandle();
  HandleAccess::Raw(handle) = FromHandle(opened.Release());
}

// What lstat would say of an open entry; isLink for a symbolic link or a junction.
Error Query(HANDLE handle, Info& info, bool& isLink);

// Opens a name relative to a held folder; a reparse point is opened as itself.
NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition,
                      ULONG options, Handle& opened, void* security = nullptr,
                      ULONG attributes = FILE_ATTRIBUTE_NORMAL, DWORD share = kShareAll);

// Where an entry opened by name in a folder really is. Windows ignores case in the
// look-up, and Wine follows a Linux link without a sign on the handle: only the final
// paths tell.
enum class Place {
  Child,      // the folder's entry, spelled as asked
  Respelled,  // the folder's entry under another spelling (case, or its short name)
  Elsewhere,  // somewhere else: reached through a link that no tag announced
};
Place PlaceOf(HANDLE folder, HANDLE entry, const std::wstring& name);

// Removes an opened entry: at once where the file system can (POSIX semantics), else
// when its last handle closes. The handle needs DELETE access.
Error RemoveOpened(HANDLE handle);

// Renames an open image by its handle (which needs DELETE access) over what has the name
// to, and tells the image files' observer, as RenameImage does.
Error RenameOpenImage(HANDLE image, const std::string& from, const std::string& to);

}  // namespace host
