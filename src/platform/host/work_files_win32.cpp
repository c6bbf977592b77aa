#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <utility>
#include <vector>

#include "platform/host/win32_error.h"
#include "platform/host/win32_handles.h"
#include "platform/host/win32_text.h"
#include "platform/host/work_files.h"

// The Win32 side of work_files.h. Windows has neither unnamed files nor flock: a run holds
// each of its work entries by a handle that shares reading and writing but not deletion.
// Whoever else asks to delete the entry while the handle lives, a later run's sweep or a
// second lock, meets a sharing violation; the handle goes with the run, however it ends.
namespace host {
namespace {

std::atomic<bool> unnamedWorkFiles{true};

constexpr int kAttempts = 4;
constexpr DWORD kShareHeld = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ACCESS_MASK kHold = DELETE | FILE_READ_ATTRIBUTES;
// What a held folder's handle also needs, for the look-ups of what it holds.
constexpr ACCESS_MASK kHoldFolder = kHold | FILE_LIST_DIRECTORY | FILE_TRAVERSE;

// Opens an existing entry of a folder as its holder, a link as itself: Exists when someone
// else holds it, Escapes for a link (and for an entry that Wine reached through a Linux
// link without a sign on the handle).
Error Hold(HANDLE folder, const std::wstring& name, Handle& held, Info& info) {
  const NTSTATUS status =
      OpenRelative(folder, name, kHoldFolder, FILE_OPEN, 0, held, nullptr, FILE_ATTRIBUTE_NORMAL, kShareHeld);
  if (RtlNtStatusToDosError(status) == ERROR_SHARING_VIOLATION) return Error::Exists;
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  bool isLink = false;
  if (const Error error = Query(held.Get(), info, isLink); error != Error::None) return error;
  if (isLink || PlaceOf(folder, held.Get(), name) == Place::Elsewhere) return Error::Escapes;
  return Error::None;
}

void RemoveHeld(HANDLE entry, bool isFolder);

// An entry of a held folder, a folder with all it holds; a link goes as an entry, never
// what it leads to.
void RemoveEntry(HANDLE folder, const std::wstring& name) {
  Handle opened;
  if (!NT_SUCCESS(OpenRelative(folder, name, kHoldFolder, FILE_OPEN, 0, opened))) return;
  Info info;
  bool isLink = false;
  if (Query(opened.Get(), info, isLink) != Error::None) return;
  // Wine can show a Linux link to a folder as the folder itself: that one stays.
  if (!isLink && PlaceOf(folder, opened.Get(), name) == Place::Elsewhere) return;
  RemoveHeld(opened.Get(), info.isDirectory && !isLink);
}

// The names in a held folder, read through a handle of their own.
std::vector<std::string> NamesIn(HANDLE folder) {
  std::vector<std::string> names;
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), folder, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return names;
  FileHandle held;
  Adopt(held, Handle(copy));
  (void)ListBeneath(held, "", names);
  return names;
}

void RemoveHeld(HANDLE entry, bool isFolder) {
  if (isFolder) {
    for (const std::string& name : NamesIn(entry)) RemoveEntry(entry, Wide(name));
  }
  (void)RemoveOpened(entry);
}

}  // namespace

WorkLock::~WorkLock() {
  if (fd_ >= 0) CloseHandle(ToHandle(fd_));
}

WorkLock::WorkLock(WorkLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WorkLock& WorkLock::operator=(WorkLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) CloseHandle(ToHandle(fd_));
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Error WorkLock::Take(const FileHandle& folder, const std::string& name, WorkLock& lock) {
  Handle held;
  Info info;
  if (const Error error = Hold(HandleOf(folder), Wide(name), held, info); error != Error::None) return error;
  lock = WorkLock();
  lock.fd_ = FromHandle(held.Release());
  return Error::None;
}

void SweepWorkEntries(const FileHandle& folder, const std::string& suffix) {
  std::vector<std::string> names;
  if (ListBeneath(folder, "", names) != Error::None) return;
  for (const std::string& name : names) {
    if (!IsWorkName(name, suffix)) continue;
    Handle held;
    Info info;
    // Held while the entry goes, so that nothing takes it meanwhile.
    if (Hold(HandleOf(folder), Wide(name), held, info) != Error::None) continue;
    if (info.isRegular || info.isDirectory) RemoveHeld(held.Get(), info.isDirectory);
  }
}

// Its work name goes through the handle that holds it.
void WorkFile::Drop() {
  if (fd_ >= 0) {
    if (!published_ && !workName_.empty()) (void)RemoveOpened(ToHandle(fd_));
    CloseHandle(ToHandle(fd_));
  }
  fd_ = -1;
  workName_.clear();
}

std::string WorkFile::WorkPath() const { return workName_.empty() ? std::string() : folder_ + "/" + workName_; }

Error WorkFile::Create(const std::string& folder, const std::string& finalName, WorkFile& file) {
  file = WorkFile();
  file.folder_ = folder;
  file.finalPath_ = folder + "/" + finalName;
  FileHandle dir;
  if (const Error error = OpenRoot(folder, dir); error != Error::None) return error;
  Handle made;
  for (int attempt = 0; !made.IsOpen(); ++attempt) {
    file.workName_ = WorkName(finalName, kSuffix);
    const NTSTATUS status =
        OpenRelative(HandleOf(dir), Wide(file.workName_), FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE,
                     FILE_CREATE, FILE_NON_DIRECTORY_FILE, made, nullptr, FILE_ATTRIBUTE_NORMAL, kShareHeld);
    const Error error = FromNtStatus(status);
    if (error != Error::None && (error != Error::Exists || attempt + 1 == kAttempts)) {
      file.workName_.clear();
      return error;
    }
  }
  Info info;
  bool isLink = false;
  if (const Error error = Query(made.Get(), info, isLink); error != Error::None) return error;
  file.fd_ = FromHandle(made.Release());
  file.device_ = info.device;
  file.inode_ = info.inode;
  return Error::None;
}

// A handle of its own without the right to delete, so that once the hold has ended the
// image keeps nobody from opening the file the way most programs do (sharing no deletion).
Error WorkFile::OpenImage(ImageFile& image) const {
  const HANDLE copy = ReOpenFile(ToHandle(fd_), FILE_GENERIC_READ | FILE_GENERIC_WRITE, kShareAll, 0);
  if (copy == INVALID_HANDLE_VALUE) return LastWin32Error();
  image = ImageFile();
  image.fd_ = FromHandle(copy);
  image.writable_ = true;
  return Error::None;
}

// Renamed through its own handle: no other handle may while it is held. The hold ends with
// the work name.
Error WorkFile::Publish() {
  if (published_) return Error::None;
  if (const Error error = RenameOpenImage(ToHandle(fd_), WorkPath(), finalPath_); error != Error::None)
    return error;
  published_ = true;
  workName_.clear();
  CloseHandle(ToHandle(std::exchange(fd_, -1)));
  return Error::None;
}

// Windows has no unnamed files: every work file is a named one, whatever the setting.
bool UseUnnamedWorkFiles(bool use) { return unnamedWorkFiles.exchange(use); }

}  // namespace host
