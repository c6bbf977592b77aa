/*
 * Opens, queries, lists, makes, renames and removes files and folders, with each outcome given
 * back as an Error. Calls that take a root and a relative path go through OpenAt to WalkBeneath,
 * and what follows (query, listing, truncation, removal) works on the handle that the walk opened,
 * so it concerns the very object that was checked. Those that take a folder and a single name skip
 * the walk and go straight to OpenRelative. OpenRoot has to come first for walks that may meet
 * absolute links, because it stores the root's path against which such targets are compared. Local
 * Handle objects own what is open until Adopt passes it to the caller's FileHandle, which happens
 * only once the checks have passed.
 */
#include <windows.h>
#include <winternl.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/host/environment.h"
#include "platform/host/files.h"
#include "platform/host/handle_access.h"
#include "platform/host/win32_error.h"
#include "platform/host/win32_handles.h"
#include "platform/host/win32_text.h"

// The Win32 side of files.h. A look-up beneath a root opens one component at a time
// relative to the handle of the folder before it (NtCreateFile with a root directory),
// never following a reparse point by itself: a symbolic link or a junction met on the
// way is read and walked in its place, as long as it stays beneath the root, the way the
// POSIX side walks where the kernel lacks openat2. Other reparse points (cloud files,
// deduplicated data) are no links: they are opened as what they stand for.
namespace host {
namespace {

// FILE_READ_ATTRIBUTES is what Query needs and FILE_LIST_DIRECTORY what ReadFolder needs, so a
// folder held with this mask serves both as a step of the walk and as something to list.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr std::int64_t kEpochIn100ns = 116'444'736'000'000'000;  // 1970-01-01 in FILETIME's count
// Counted over a whole walk, not per component: the 41st link ends it with Error::Escapes, which
// is also how a link that leads back to itself comes to an end.
constexpr int kMaxLinks = 40;
// Newer than mingw-w64's lists of the classes.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr int kRenameInformation = 10;  // FileRenameInformation
// The four bits are 0x01, 0x02, 0x04 and 0x20, so the narrowing to std::uint8_t after masking
// loses nothing.
constexpr DWORD kDosBits =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Moves the origin to 1970 first, then goes from 100 ns steps to nanoseconds: kEpochIn100ns +
// 10'000'000 gives 1'000'000'000, one second. Times before 1970 come out negative.
std::int64_t NanosOf(std::int64_t fileTime) { return (fileTime - kEpochIn100ns) * 100; }

// The high half is widened before the shift, as shifting a 32-bit value by 32 would be undefined.
// High 1 and low 0 give 4'294'967'296.
std::int64_t Int64Of(FILETIME time) {
  return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

// A symbolic link or a junction; also a reparse point without a tag, which no Windows
// file system makes (Wine shows a Linux link to a folder so): it names no target that
// could be checked, so it is taken for a link that leads nowhere it may go.
bool IsLinkTag(DWORD attributes, DWORD tag) {
  // The attribute has to be tested as well as the tag: callers pass tag 0 for ordinary files,
  // which would otherwise all count as links.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (IsReparseTagNameSurrogate(tag) || tag == 0);
}

// What lstat would say: a link is neither a folder nor a regular file.
Info InfoOf(DWORD attributes, DWORD tag, std::int64_t size, std::int64_t lastWrite, std::int64_t change,
            std::uint64_t volume, std::uint64_t fileId) {
  Info info;
  const bool link = IsLinkTag(attributes, tag);
  info.isDirectory = !link && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Whatever is neither link, folder nor device is regular. Other reparse points, which IsLinkTag
  // turns down, therefore count as regular files or folders by their attributes.
  info.isRegular = !link && !info.isDirectory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info.ownerWritable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  info.ownerExecutable = false;  // Windows keeps no such permission: a program's header says what it is
  info.size = size;
  info.mtimeNanos = NanosOf(lastWrite);
  // Rounds down for times before 1970 too, where plain division would round towards zero: -1 ns
  // gives -((1 + 999'999'999) / 1'000'000'000) = -1, and -1.5 s gives -2.
  info.mtimeSeconds = info.mtimeNanos >= 0 ? info.mtimeNanos / 1'000'000'000
                                           : -((-info.mtimeNanos + 999'999'999) / 1'000'000'000);
  info.ctimeNanos = NanosOf(change);
  info.device = volume;
  info.inode = fileId;
  return info;
}

}  // namespace

// Needs a handle opened with FILE_READ_ATTRIBUTES. It describes the object the handle stands for,
// so a link opened by OpenRelative is reported as the link. info and isLink are written only after
// all the system calls have succeeded.
Error Query(HANDLE handle, Info& info, bool& isLink) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return LastWin32Error();
  // The change time is only in the basic information.
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return LastWin32Error();
  // Stays zero unless the file is a reparse point, which spares ordinary files the third call.
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    return LastWin32Error();
  }
  const auto size = static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  // Together with the volume's serial number this tells whether two handles lead to the same file.
  const std::uint64_t id = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  info = InfoOf(data.dwFileAttributes, tag.ReparseTag, size, Int64Of(data.ftLastWriteTime),
                basic.ChangeTime.QuadPart, data.dwVolumeSerialNumber, id);
  isLink = IsLinkTag(data.dwFileAttributes, tag.ReparseTag);
  return Error::None;
}

// Opens or makes one name in a held folder, and an empty name opens that folder itself anew. Links
// are opened as links because FILE_OPEN_REPARSE_POINT is added to every call; following them is
// left to WalkBeneath. SYNCHRONIZE is added as well, since synchronous handles require it. The raw
// status goes back to the caller, who turns it into an Error, and opened holds no handle after a
// failure.
NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition,
                      ULONG options, Handle& opened, void* security, ULONG attributes, DWORD share) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  // Counted in bytes, not characters, and without a terminator: "abc" gives 6.
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES object;
  // Names match without regard to case, so an open of "readme" may reach "ReadMe"; PlaceOf tells
  // the two apart for callers who care.
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, security);
  IO_STATUS_BLOCK status{};
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS result =
      NtCreateFile(&handle, access | SYNCHRONIZE, &object, &status, nullptr, attributes, share, disposition,
                   options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  opened = Handle(NT_SUCCESS(result) ? handle : INVALID_HANDLE_VALUE);
  return result;
}

namespace {

// The two layouts of a name surrogate's reparse data, as the file system keeps them.
struct ReparseHead {
  ULONG tag;
  USHORT dataLength;
  USHORT reserved;
  USHORT substituteOffset;
  USHORT substituteLength;
  USHORT printOffset;
  USHORT printLength;
};
constexpr ULONG kRelativeLink = 1;  // SYMLINK_FLAG_RELATIVE

// A link's target: relative to the link's folder, or an absolute path ("C:\..."). False
// for a reparse point that names no path.
bool ReadLinkTarget(HANDLE link, std::wstring& target, bool& relative) {
  std::vector<std::uint8_t> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  // Fewer bytes than the shared head mean there are no offsets to read, so the link counts as
  // unreadable.
  if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                       static_cast<DWORD>(buffer.size()), &got, nullptr) ||
      got < sizeof(ReparseHead)) {
    return false;
  }
  ReparseHead head;
  std::memcpy(&head, buffer.data(), sizeof head);
  std::size_t names = sizeof head;
  relative = false;
  if (head.tag == IO_REPARSE_TAG_SYMLINK) {
    ULONG flags = 0;
    std::memcpy(&flags, buffer.data() + names, sizeof flags);
    names += sizeof flags;
    relative = (flags & kRelativeLink) != 0;
  } else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return false;
  }
  const bool print = head.printLength > 0;
  const std::size_t offset = names + (print ? head.printOffset : head.substituteOffset);
  const std::size_t length = print ? head.printLength : head.substituteLength;
  // Offsets and lengths come from the disk, so they are held against the bytes actually received
  // before anything is copied.
  if (offset + length > got) return false;
  target.assign(length / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), buffer.data() + offset, length);
  if (target.starts_with(L"\\??\\")) target.erase(0, 4);
  // An empty target counts as failure, and WalkBeneath relies on that when it looks at
  // target.front().
  return !target.empty();
}

// Takes both separators and drops empty parts: "a//b\c" gives a, b, c, and a leading separator
// vanishes, so "/a" is walked as "a" beneath the root. A deque, because the walk takes names from
// the front and puts a link's names back there.
std::deque<std::wstring> Split(const std::wstring& path) {
  std::deque<std::wstring> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    // At the last name find_first_of returns npos, which std::min turns into the end of the path;
    // start then moves past the size and the loop ends.
    const std::size_t end = std::min(path.find_first_of(L"/\\", start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The rest of an absolute target below the root's path, when it lies there; the
// comparison ignores case, as the file system does.
bool BelowRoot(const std::wstring& target, const std::wstring& rootPath, std::wstring& rest) {
  // Without a stored root path nothing counts as below it, so an absolute link then ends the walk.
  if (rootPath.empty() || target.size() < rootPath.size()) return false;
  if (CompareStringOrdinal(target.c_str(), static_cast<int>(rootPath.size()), rootPath.c_str(),
                           static_cast<int>(rootPath.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  rest = target.substr(rootPath.size());
  // The match has to end at a component's border. With the root "C:\data", "C:\data\x" leaves "\x"
  // and passes, while "C:\database" leaves "base" and fails. A root such as "C:\" already ends in
  // the separator, so there any rest will do.
  return rest.empty() || rest.front() == L'\\' || rest.front() == L'/' || rootPath.back() == L'\\';
}

// The root's path as links name it: full, with "\" and no "\" at the end (but "C:\").
std::wstring RootPathOf(const std::string& path) {
  std::wstring full = LongPath(path);
  // Link targets come without the long-path prefix, so it is taken off here: "\\?\C:\data\" ends
  // up as "C:\data".
  if (full.starts_with(L"\\\\?\\")) full.erase(0, 4);
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return full;
}

// How WalkBeneath is to open the last component; folders on the way are always opened with
// kFolderAccess. The defaults open an existing entry for its attributes only, which is all that
// StatBeneath needs.
struct Open {
  ACCESS_MASK access = FILE_READ_ATTRIBUTES;
  ULONG disposition = FILE_OPEN;
  ULONG options = 0;
  // Kept apart from the disposition because the walk must first see what it has opened: a link has
  // to be followed, not cut.
  bool truncate = false;  // an existing file is cut to nothing
};

// Gives the walk a handle of its own, which it may close or move about while the caller's root
// stays open.
Error Duplicate(HANDLE handle, Handle& copy) {
  HANDLE duplicate = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return LastWin32Error();
  }
  copy = Handle(duplicate);
  return Error::None;
}

// The zeroed structure puts the end of the file at 0. The handle needs FILE_WRITE_DATA for this.
Error Truncate(HANDLE handle) {
  FILE_END_OF_FILE_INFO end{};
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) ? Error::None : LastWin32Error();
}

// The path an open handle has reached, with its links resolved; empty where the host
// cannot say.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD size =
      GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  // When the buffer is too small the call returns the size needed with the terminator, otherwise
  // the length without it. A path of 300 characters first returns 301; after the resize the second
  // call returns 300, which is below 301.
  if (size >= path.size()) {
    path.resize(size);
    size = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  }
  // Zero is a failure. A size that still doesn't fit means the path grew between the two calls,
  // and it is treated as unknown as well.
  if (size == 0 || size >= path.size()) return {};
  // The loop below takes off a closing separator so that PlaceOf can line the paths up: "\\?\C:\"
  // becomes "\\?\C:", 6 characters, and in "\\?\C:\data" the last separator stands at index 6.
  path.resize(size);
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

// Compares where the two handles really are. Child means directly in the folder under exactly this
// name, Respelled the same folder but a name that differs, as in case or in a short 8.3 form, and
// Elsewhere any other folder. The walk and OpenChildFolder refuse only Elsewhere, while StatChild
// refuses Respelled too.
Place PlaceOf(HANDLE folder, HANDLE entry, const std::wstring& name) {
  const std::wstring parent = FinalPath(folder);
  const std::wstring path = FinalPath(entry);
  if (parent.empty() || path.empty()) return Place::Child;  // nothing to tell by
  // If there is no separator, rfind gives npos, which can't equal parent.size(), so the answer is
  // Elsewhere before slash is used as a length.
  const std::size_t slash = path.rfind(L'\\');
  if (slash != parent.size() || CompareStringOrdinal(path.c_str(), static_cast<int>(slash), parent.c_str(),
                                                     static_cast<int>(parent.size()), TRUE) != CSTR_EQUAL) {
    return Place::Elsewhere;
  }
  // The parent was compared without regard to case, but the name is compared exactly: asking for
  // "README" where the disk has "ReadMe" gives Respelled.
  return path.compare(slash + 1, std::wstring::npos, name) == 0 ? Place::Child : Place::Respelled;
}

namespace {

// Walks relative beneath root and opens its last component as asked: "." stays, ".."
// climbs the way walked (never above the root), a link is replaced by its target.
Error WalkBeneath(HANDLE root, const std::wstring& rootPath, const std::string& relative, const Open& open,
                  Handle& opened) {
  // rest holds the names still to walk, current the folder reached, and way the folders above it
  // with the root at the bottom. way is empty exactly when current is the root.
  std::deque<std::wstring> rest = Split(Wide(relative));
  std::vector<Handle> way;
  Handle current;
  if (const Error error = Duplicate(root, current); error != Error::None) return error;
  int links = 0;
  while (!rest.empty()) {
    const std::wstring name = std::move(rest.front());
    rest.pop_front();
    if (name == L".") continue;
    if (name == L"..") {
      // Climbing is done with the handles kept in way, and ".." is never handed to the system. For
      // "a/../b" the walk opens a, takes the root back from way and opens b there; ".." with way
      // empty would leave the root.
      if (way.empty()) return Error::Escapes;
      current = std::move(way.back());
      way.pop_back();
      continue;
    }
    // Worked out afresh for each name, since a link in last place puts its target's names into
    // rest and one of those becomes the last.
    const bool last = rest.empty();
    // Creating something new needs no look beforehand: FILE_CREATE fails if the name is taken,
    // even by a link, and the file system decides that in a single step.
    if (last && open.disposition == FILE_CREATE) {
      return FromNtStatus(OpenRelative(current.Get(), name, open.access, FILE_CREATE, open.options, opened));
    }
    Handle next;
    // FILE_DIRECTORY_FILE is held back here because a link of the file kind would be refused
    // before its target could be read; the isDirectory test further down does its work.
    // FILE_READ_ATTRIBUTES is added for Query.
    NTSTATUS status = OpenRelative(current.Get(), name, last ? open.access | FILE_READ_ATTRIBUTES : kFolderAccess,
                                   FILE_OPEN, last ? open.options & ~FILE_DIRECTORY_FILE : 0, next);
    // FILE_OPEN_IF is split into an open and then a create, so that an existing link is seen and
    // followed. If the name appears between the two, the create fails. A link to a missing name
    // beneath the root leads here as well, and its target is made.
    if (last && FromNtStatus(status) == Error::NoEntry && open.disposition == FILE_OPEN_IF) {
      return FromNtStatus(OpenRelative(current.Get(), name, open.access, FILE_CREATE, open.options, opened));
    }
    if (!NT_SUCCESS(status)) {
      const Error error = FromNtStatus(status);
      // A missing folder on the way is told apart from a missing last name: for "a/b" without a
      // the answer is NotADirectory, and without b it is NoEntry.
      return error == Error::NoEntry && !last ? Error::NotADirectory : error;
    }
    Info info;
    bool isLink = false;
    if (const Error error = Query(next.Get(), info, isLink); error != Error::None) return error;
    if (isLink) {
      std::wstring target;
      bool relativeTarget = false;
      // Counted before the target is read, so that links which lead to one another can't keep the
      // loop going.
      if (++links > kMaxLinks) return Error::Escapes;
      if (!ReadLinkTarget(next.Get(), target, relativeTarget)) return Error::Escapes;
      if (!relativeTarget) {
        // A target from the root of the root's drive ("\dir") is absolute on that drive.
        if (target.front() == L'\\' && rootPath.size() >= 2) target = rootPath.substr(0, 2) + target;
        std::wstring below;
        // An absolute target is not opened by its path. Only its part below the root is kept, and
        // that is walked from the root like any other name.
        if (!BelowRoot(target, rootPath, below)) return Error::Escapes;
        target = std::move(below);
        // The walk starts over from the root, so the folders passed so far no longer lie above
        // current.
        way.clear();
        if (const Error error = Duplicate(root, current); error != Error::None) return error;
      }
      const std::deque<std::wstring> inner = Split(target);
      // The target's names go before those still to come. With "a/b/c" where b links to "..\x",
      // rest becomes "..", "x", "c". current is still the folder that holds the link, which is
      // what a relative target refers to.
      rest.insert(rest.begin(), inner.begin(), inner.end());
      continue;
    }
    // The open may have ended in another folder than current although the entry isn't marked as a
    // link; the final paths show it, and the walk stops.
    if (PlaceOf(current.Get(), next.Get(), name) == Place::Elsewhere) return Error::Escapes;
    if (!last) {
      if (!info.isDirectory) return Error::NotADirectory;
      // The folder left behind goes into way and the one just opened takes its place, in one step,
      // so neither handle is lost or closed.
      way.push_back(std::exchange(current, std::move(next)));
      continue;
    }
    if ((open.options & FILE_DIRECTORY_FILE) != 0 && !info.isDirectory) return Error::NotADirectory;
    if ((open.options & FILE_NON_DIRECTORY_FILE) != 0 && info.isDirectory) return Error::AccessDenied;
    // Comes last, after the link, place and kind checks, so that a file the walk turns down keeps
    // its contents.
    if (open.truncate && info.isRegular) {
      if (const Error error = Truncate(next.Get()); error != Error::None) return error;
    }
    opened = std::move(next);
    return Error::None;
  }
  // The root itself, or a path that climbed back to a folder on the way.
  if ((open.options & FILE_NON_DIRECTORY_FILE) != 0) return Error::AccessDenied;
  // "a/." also ends here, with a as current. The folder is opened anew under the empty name
  // because current has only kFolderAccess, while callers such as OpenParent ask for more. It
  // exists already, hence FILE_OPEN whatever disposition was asked for.
  return FromNtStatus(OpenRelative(current.Get(), L"", open.access, FILE_OPEN, open.options, opened));
}

Error OpenAt(const FileHandle& root, const std::string& relative, const Open& open, Handle& opened) {
  return WalkBeneath(HandleOf(root), Wide(HandleAccess::RootPath(root)), relative, open, opened);
}

// The folder that holds the last component, and that component.
Error OpenParent(const FileHandle& root, const std::string& relative, Handle& parent, std::wstring& name) {
  // "a/b/c" gives the parent "a/b" and the name "c"; "c" alone gives an empty parent path, which
  // the walk answers with the root. The last name is not resolved, so callers act on a link itself
  // and not on its target. relative has to end in a name, since an empty one would stand for the
  // parent itself.
  const std::size_t slash = relative.find_last_of("/\\");
  name = Wide(slash == std::string::npos ? relative : relative.substr(slash + 1));
  Open open;
  // The rights to add and delete entries are asked for at the open, so a folder that may not be
  // changed is refused here, before anything is attempted in it.
  open.access = kFolderAccess | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
  open.options = FILE_DIRECTORY_FILE;
  return OpenAt(root, slash == std::string::npos ? std::string() : relative.substr(0, slash), open, parent);
}

}  // namespace

// Needs a handle opened with DELETE, and the entry goes when that handle closes. With POSIX
// semantics the name is then free at once even if others still hold the file open; with the
// classic way it stays until the last handle is closed.
Error RemoveOpened(HANDLE handle) {
  FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (SetFileInformationByHandle(handle, kDispositionInfoEx, &posix, sizeof posix)) return Error::None;
  const DWORD error = GetLastError();
  // Only errors that say the newer class or flags are unknown lead on to the classic way. Others,
  // such as a folder that isn't empty, are the real answer and go to the caller.
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION &&
      error != ERROR_CALL_NOT_IMPLEMENTED) {
    return FromWin32(error);
  }
  FILE_DISPOSITION_INFO classic{TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &classic, sizeof classic) ? Error::None
                                                                                           : LastWin32Error();
}

namespace {

// options carries the kind wanted, so a file where a folder is expected fails at the open and
// nothing is marked for removal. A link is removed itself, its target stays. entry closes on
// return, which completes the removal.
Error RemoveChild(HANDLE folder, const std::wstring& name, ULONG options) {
  Handle entry;
  const NTSTATUS status = OpenRelative(folder, name, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, options, entry);
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  return RemoveOpened(entry.Get());
}

Error OpenPath(const std::string& path, DWORD access, DWORD flags, Handle& opened) {
  // Unlike OpenRelative this follows links, as it takes a full path with no root to stay beneath.
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open folders.
  opened = Handle(CreateFileW(LongPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  return opened.IsOpen() ? Error::None : LastWin32Error();
}

}  // namespace

FileHandle::~FileHandle() {
  // A negative fd_ means that nothing is held; a moved-from or closed handle is left that way, so
  // each handle is closed once.
  if (fd_ >= 0) CloseHandle(ToHandle(fd_));
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), rootPath_(std::move(other.rootPath_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, assigning a handle to itself would close it and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) CloseHandle(ToHandle(fd_));
    fd_ = std::exchange(other.fd_, -1);
    rootPath_ = std::move(other.rootPath_);
  }
  return *this;
}

// Follows links, so info describes the target and the link flag is dropped.
Error StatPath(const std::string& path, Info& info) {
  Handle opened;
  if (const Error error = OpenPath(path, FILE_READ_ATTRIBUTES, 0, opened); error != Error::None) return error;
  bool isLink = false;
  return Query(opened.Get(), info, isLink);
}

Error MakeFolders(const std::string& path) {
  const std::wstring full = LongPath(path);
  // Past "\\?\C:\", every separator ends a folder that may be missing.
  for (std::size_t at = std::min(full.size(), full.find(L':') + 2);; ++at) {
    // For "\\?\C:\a\b" the search starts at index 7, just past the drive's separator. It makes
    // "\\?\C:\a" first and then the whole path, which is the last round because at has reached the
    // end.
    at = std::min(full.find(L'\\', at), full.size());
    // A folder above may exist and still refuse the call with access denied. Both errors are
    // passed over, and the check after the loop decides.
    if (!CreateDirectoryW(full.substr(0, at).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
        GetLastError() != ERROR_ACCESS_DENIED) {
      return LastWin32Error();
    }
    if (at == full.size()) break;
  }
  Info info;
  // ERROR_ALREADY_EXISTS is also what a file of that name gives, so the result is looked at before
  // success is reported.
  if (const Error error = StatPath(path, info); error != Error::None) return error;
  return info.isDirectory ? Error::None : Error::NotADirectory;
}

// With no such permission to set, this only checks the target: a regular file succeeds and changes
// nothing, and anything else gives AccessDenied.
Error AddOwnerExecute(const std::string& path) {
  Info info;
  if (const Error error = StatPath(path, info); error != Error::None) return error;
  return info.isRegular ? Error::None : Error::AccessDenied;
}

std::optional<std::uint8_t> ReadDosAttrib(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // Bits outside the four are masked off, so a file marked only FILE_ATTRIBUTE_NORMAL reads as 0.
  return static_cast<std::uint8_t>(attributes & kDosBits);
}

namespace {

// Sets attributes or times of an open file. A file opened for reading only holds no right
// to change them, which a read-only medium would refuse at the open: it is asked for here.
Error SetBasicInfo(HANDLE file, FILE_BASIC_INFO basic) {
  if (SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) return Error::None;
  // Only a missing right is worth a second try; other errors would come back the same.
  if (GetLastError() != ERROR_ACCESS_DENIED) return LastWin32Error();
  // Opens the same file again from its handle, not from a path, so a rename in the meantime
  // doesn't matter. The extra handle closes on return.
  const Handle writable(ReOpenFile(file, FILE_WRITE_ATTRIBUTES, kShareAll, 0));
  if (!writable.IsOpen()) return LastWin32Error();
  return SetFileInformationByHandle(writable.Get(), FileBasicInfo, &basic, sizeof basic) ? Error::None
                                                                                         : LastWin32Error();
}

}  // namespace

Error ClearDosAttrib(FileHandle& handle) {
  FILE_BASIC_INFO basic{};
  // The attributes can't be cleared with 0, because a zero field means "leave as it is"; the
  // zeroed times rely on just that.
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;  // a plain file, as DOS makes one
  return SetBasicInfo(HandleOf(handle), basic);
}

Error OpenRoot(const std::string& path, FileHandle& root) {
  Handle opened;
  if (const Error error = OpenPath(path, kFolderAccess, 0, opened); error != Error::None) return error;
  Info info;
  bool isLink = false;
  // The open follows links and takes files as well, so the kind is checked on the handle before
  // root is touched.
  if (const Error error = Query(opened.Get(), info, isLink); error != Error::None) return error;
  if (!info.isDirectory) return Error::NotADirectory;
  Adopt(root, std::move(opened));
  // Kept as the caller spelled it, not as the links in it resolve, since absolute link targets are
  // compared with this text.
  HandleAccess::RootPath(root) = Narrow(RootPathOf(path));
  return Error::None;
}

Error OpenFolder(const FileHandle& root, const std::string& relative, FileHandle& folder) {
  Handle opened;
  Open open;
  open.access = kFolderAccess;
  open.options = FILE_DIRECTORY_FILE;
  if (const Error error = OpenAt(root, relative, open, opened); error != Error::None) return error;
  Adopt(folder, std::move(opened));
  return Error::None;
}

// Looks at one name without following it, so a link is reported as a link with its own Info.
Error StatChild(const FileHandle& folder, const std::string& name, Info& info, bool& isLink) {
  const std::wstring wide = Wide(name);
  Handle opened;
  const NTSTATUS status = OpenRelative(HandleOf(folder), wide, FILE_READ_ATTRIBUTES, FILE_OPEN, 0, opened);
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  // As on a POSIX host, a direct look-up finds only the name as it is spelled: the DOS
  // layer's other spellings and its listing find the rest.
  const Place place = PlaceOf(HandleOf(folder), opened.Get(), wide);
  if (place == Place::Respelled) return Error::NoEntry;
  if (const Error error = Query(opened.Get(), info, isLink); error != Error::None) return error;
  // An entry whose real path lies in another folder is reported as a link even if its attributes
  // don't say so, and the caller learns that the name leads away.
  isLink = isLink || place == Place::Elsewhere;
  return Error::None;
}

Error OpenChildFolder(const FileHandle& folder, const std::string& name, FileHandle& child) {
  Handle opened;
  const std::wstring wide = Wide(name);
  // Opened without FILE_DIRECTORY_FILE so that a link and a file can be told apart: the first
  // gives Escapes, the second NotADirectory. A name that differs only in spelling is accepted
  // here, unlike in StatChild.
  const NTSTATUS status = OpenRelative(HandleOf(folder), wide, kFolderAccess, FILE_OPEN, 0, opened);
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  Info info;
  bool isLink = false;
  if (const Error error = Query(opened.Get(), info, isLink); error != Error::None) return error;
  if (isLink || PlaceOf(HandleOf(folder), opened.Get(), wide) == Place::Elsewhere) return Error::Escapes;
  if (!info.isDirectory) return Error::NotADirectory;
  Adopt(child, std::move(opened));
  return Error::None;
}

Error StatBeneath(const FileHandle& root, const std::string& relative, Info& info) {
  Handle opened;
  if (const Error error = OpenAt(root, relative, Open{}, opened); error != Error::None) return error;
  bool isLink = false;
  // The walk has already replaced links by their targets, so the link flag has nothing to add.
  return Query(opened.Get(), info, isLink);
}

namespace {

// Calls take(entry) for every entry of a held folder but "." and "..", with the
// folder's volume as the device of each.
template <typename Take>
Error ReadFolder(const FileHandle& root, const std::string& relative, Take take, Info* folderInfo = nullptr) {
  Handle folder;
  Open open;
  open.access = kFolderAccess;
  open.options = FILE_DIRECTORY_FILE;
  if (const Error error = OpenAt(root, relative, open, folder); error != Error::None) return error;
  // Read once for the folder, as the entries of the listing don't carry the volume.
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(folder.Get(), &data)) return LastWin32Error();
  if (bool isLink = false; folderInfo != nullptr) {
    if (const Error error = Query(folder.Get(), *folderInfo, isLink); error != Error::None) return error;
  }
  std::vector<std::uint8_t> buffer(64 * 1024);
  // The first call starts the listing from the beginning and the later ones go on from there.
  // ERROR_NO_MORE_FILES is the normal way out, for an empty folder too.
  for (FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;; kind = FileIdBothDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder.Get(), kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
      return GetLastError() == ERROR_NO_MORE_FILES ? Error::None : LastWin32Error();
    }
    for (std::size_t at = 0;;) {
      FILE_ID_BOTH_DIR_INFO entry;
      // Copies only the fixed part before the name. The last entry may be shorter than the whole
      // structure, and a full copy could run past what the system has written.
      std::memcpy(&entry, buffer.data() + at, offsetof(FILE_ID_BOTH_DIR_INFO, FileName));
      const auto* name =
          reinterpret_cast<const wchar_t*>(buffer.data() + at + offsetof(FILE_ID_BOTH_DIR_INFO, FileName));
      // FileNameLength is in bytes and the name has no terminator, so the view takes its length
      // from there.
      const std::wstring_view wide(name, entry.FileNameLength / sizeof(wchar_t));
      if (wide != L"." && wide != L"..") take(entry, Narrow(name, wide.size()), data.dwVolumeSerialNumber);
      // The offset counts from the current entry, not from the start of the buffer, and 0 marks
      // the last entry of this batch.
      if (entry.NextEntryOffset == 0) break;
      at += entry.NextEntryOffset;
    }
  }
}

}  // namespace

Error ListBeneath(const FileHandle& root, const std::string& relative, std::vector<std::string>& names) {
  // Emptied before the walk, so a failed open leaves no old names. If the listing fails midway,
  // the names read so far remain.
  names.clear();
  return ReadFolder(root, relative, [&](const FILE_ID_BOTH_DIR_INFO&, std::string name, DWORD) {
    names.push_back(std::move(name));
  });
}

Error ListBeneath(const FileHandle& root, const std::string& relative, bool details,
                  const std::function<void(const FolderEntry&)>& take, Info* folderInfo) {
  // One object serves for all the entries, so take has to copy what it wants to keep beyond the
  // call. Without details only the name is filled in.
  FolderEntry listed;
  return ReadFolder(
      root, relative,
      [&](const FILE_ID_BOTH_DIR_INFO& entry, const std::string& name, DWORD volume) {
        listed.name = name;
        if (details) {
          // The listing carries what lstat would say: every entry it names is stated.
          listed.stated = true;
          // A reparse point's tag stands where the size of its extended attributes would.
          const DWORD tag = (entry.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? entry.EaSize : 0;
          // Built from the listing alone, without opening each entry, and through the same InfoOf
          // as Query, so both describe a file alike.
          listed.info =
              InfoOf(entry.FileAttributes, tag, entry.EndOfFile.QuadPart, entry.LastWriteTime.QuadPart,
                     entry.ChangeTime.QuadPart, volume, static_cast<std::uint64_t>(entry.FileId.QuadPart));
          listed.isLink = IsLinkTag(entry.FileAttributes, tag);
          listed.dosAttrib = static_cast<std::uint8_t>(entry.FileAttributes & kDosBits);
        }
        take(listed);
      },
      folderInfo);
}

Error OpenBeneath(const FileHandle& root, const std::string& relative, int flags, FileHandle& handle,
                  Info* info) {
  Open open;
  open.access = FILE_READ_ATTRIBUTES;
  if (flags & kRead) open.access |= FILE_READ_DATA;
  // FILE_WRITE_ATTRIBUTES lets ClearDosAttrib and SetHandleMtime work on this handle directly,
  // without the second open in SetBasicInfo.
  if (flags & kWrite) open.access |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;
  if (flags & kCreateTruncate) {
    open.disposition = FILE_OPEN_IF;
    open.truncate = true;
  }
  // Comes after kCreateTruncate and wins if both are given: an existing file then makes the call
  // fail and is never cut.
  if (flags & kCreateNew) open.disposition = FILE_CREATE;
  open.options = FILE_NON_DIRECTORY_FILE;
  Handle opened;
  if (const Error error = OpenAt(root, relative, open, opened); error != Error::None) return error;
  Info got;
  bool isLink = false;
  if (const Error error = Query(opened.Get(), got, isLink); error != Error::None) return error;
  // FILE_NON_DIRECTORY_FILE has ruled out folders only, so devices are turned away here. handle
  // and *info are written after this point and stay as they were on failure.
  if (!got.isRegular) return Error::AccessDenied;
  if (info != nullptr) *info = got;
  Adopt(handle, std::move(opened));
  return Error::None;
}

Error MakeFolderBeneath(const FileHandle& root, const std::string& relative) {
  Handle parent;
  std::wstring name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  Handle made;
  // FILE_CREATE fails if the name is taken in any form, a link included. The new folder's handle
  // is closed on return.
  return FromNtStatus(
      OpenRelative(parent.Get(), name, FILE_LIST_DIRECTORY, FILE_CREATE, FILE_DIRECTORY_FILE, made));
}

Error RemoveFolderBeneath(const FileHandle& root, const std::string& relative) {
  Handle parent;
  std::wstring name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  // The system refuses to remove a folder that still has entries, so nothing is emptied here.
  return RemoveChild(parent.Get(), name, FILE_DIRECTORY_FILE);
}

Error RemoveFileBeneath(const FileHandle& root, const std::string& relative) {
  Handle parent;
  std::wstring name;
  if (const Error error = OpenParent(root, relative, parent, name); error != Error::None) return error;
  return RemoveChild(parent.Get(), name, FILE_NON_DIRECTORY_FILE);
}

namespace {

// The user this process runs as.
class UserSid {
 public:
  UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    const Handle held(token);
    DWORD size = 0;
    // Asked without a buffer, the call fails but reports the size needed. If it reports none, the
    // second call fails too and buffer_ ends up empty.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer_.resize(size);
    if (!GetTokenInformation(token, TokenUser, buffer_.data(), size, &size)) buffer_.clear();
  }
  PSID Get() const {
    // The identifier lies inside buffer_, so the pointer is good only as long as this object
    // lives. Null means the user couldn't be found out.
    return buffer_.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(buffer_.data())->User.Sid;
  }

 private:
  std::vector<std::uint8_t> buffer_;
};

// The security calls below hand out memory that has to go back through LocalFree, not delete.
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// Who other than the user may add to a folder, rename in it or change who may: an
// allowing entry of its access list for anyone but the user, the system and the
// administrators, who may do all of it anyway.
bool OthersMayWrite(PACL list, PSID user) {
  if (list == nullptr) return true;  // no list at all lets everyone in
  constexpr ACCESS_MASK kWrites = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                  WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(list, i, &ace)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    // Entries marked inherit-only apply to what is made inside the folder and not to the folder
    // itself. Denying entries aren't weighed either, so one allowing entry for someone else is
    // enough for true.
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
        (allowed->Header.AceFlags & INHERIT_ONLY_ACE) != 0 || (allowed->Mask & kWrites) == 0) {
      continue;
    }
    // The identifier is stored within the entry itself, and SidStart is its first part.
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    // Creator Owner stands for the folder's owner, and PrivacyOf has already found that to be the
    // user.
    if (EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) ||
        IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinCreatorOwnerSid)) {
      continue;
    }
    return true;
  }
  return false;
}

Error PrivacyOf(HANDLE folder, Privacy& privacy) {
  Info info;
  bool isLink = false;
  if (const Error error = Query(folder, info, isLink); error != Error::None) return error;
  // A file or a link is an answer, not a failure: the call succeeds and privacy says what was
  // found.
  if (!info.isDirectory || isLink) {
    privacy = Privacy::NotAFolder;
    return Error::None;
  }
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error =
      GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                      nullptr, &list, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return FromWin32(error);
  // owner and list point into this one block, so it has to be held until they have been compared.
  const std::unique_ptr<void, LocalFreer> held(descriptor);
  const UserSid user;
  // If the user can't be found out, the folder counts as someone else's, so doubt never yields
  // Private.
  if (user.Get() == nullptr || owner == nullptr || !EqualSid(owner, user.Get())) {
    privacy = Privacy::OtherOwner;
  } else {
    privacy = OthersMayWrite(list, user.Get()) ? Privacy::OthersWrite : Privacy::Private;
  }
  return Error::None;
}

// A security descriptor that lets only the user in, and nothing inherited.
class PrivateSecurity {
 public:
  PrivateSecurity() {
    const UserSid user;
    wchar_t* text = nullptr;
    if (user.Get() == nullptr || !ConvertSidToStringSidW(user.Get(), &text)) return;
    const std::unique_ptr<void, LocalFreer> heldText(text);
    // D:P is an access list that takes nothing from the parent; A allows, OICI passes the entry on
    // to files and folders made inside, and FA is full access, given to the user's identifier in
    // text form.
    const std::wstring rule = std::wstring(L"D:P(A;OICI;FA;;;") + text + L")";
    PSECURITY_DESCRIPTOR made = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(rule.c_str(), SDDL_REVISION_1, &made, nullptr)) {
      descriptor_.reset(made);
    }
  }
  void* Get() const { return descriptor_.get(); }

 private:
  std::unique_ptr<void, LocalFreer> descriptor_;
};

// READ_CONTROL is there for PrivacyOf, which reads the owner and the access list through the same
// handle; the other added rights are for making and removing entries.
constexpr ACCESS_MASK kHeldFolder =
    kFolderAccess | READ_CONTROL | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;

}  // namespace

Error OpenOwnFolder(const std::string& path, FileHandle& folder, Privacy& privacy, bool /*groupCounts*/) {
  Handle opened;
  if (const Error error = OpenPath(path, kHeldFolder, 0, opened); error != Error::None) return error;
  // Judged on the handle that is passed on, not on the path again. folder is filled whatever the
  // verdict, so the caller has to look at privacy before using it.
  if (const Error error = PrivacyOf(opened.Get(), privacy); error != Error::None) return error;
  Adopt(folder, std::move(opened));
  return Error::None;
}

Error OpenPrivateChild(const FileHandle& parent, const std::string& name, FileHandle& child, Privacy& privacy) {
  const std::wstring wide = Wide(name);
  {
    Handle there;
    // A failed open is passed over, missing name or not, since the open further down meets the
    // same obstacle and reports it. The block around this closes there before that open, which is
    // when a removed entry gives up its name.
    if (NT_SUCCESS(OpenRelative(HandleOf(parent), wide, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, 0, there))) {
      Info info;
      bool isLink = false;
      if (const Error error = Query(there.Get(), info, isLink); error != Error::None) return error;
      // A link or a file in the folder's place goes as an entry; what a link names stays.
      if (isLink || !info.isDirectory) {
        if (const Error error = RemoveOpened(there.Get()); error != Error::None) return error;
      }
    }
  }
  const PrivateSecurity security;
  Handle opened;
  // Takes the folder that is there or makes a new one. The descriptor counts only for a new one
  // and an existing folder keeps its own list, which is why PrivacyOf is asked in either case.
  const NTSTATUS status = OpenRelative(HandleOf(parent), wide, kHeldFolder, FILE_OPEN_IF, FILE_DIRECTORY_FILE,
                                       opened, security.Get());
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  if (const Error error = PrivacyOf(opened.Get(), privacy); error != Error::None) return error;
  if (privacy != Privacy::NotAFolder) Adopt(child, std::move(opened));
  return Error::None;
}

Error MakeUniqueChild(const FileHandle& parent, const std::string& prefix, std::string& name) {
  const PrivateSecurity security;
  for (int attempt = 0;; ++attempt) {
    name = prefix + UniqueTag() + ".tmp";
    Handle made;
    const NTSTATUS status = OpenRelative(HandleOf(parent), Wide(name), FILE_LIST_DIRECTORY, FILE_CREATE,
                                         FILE_DIRECTORY_FILE, made, security.Get());
    if (NT_SUCCESS(status)) return Error::None;
    const Error error = FromNtStatus(status);
    // Only a name already taken is worth another tag, and attempts 0 to 3 make four tries at most.
    // After a failure name still holds the last one tried.
    if (error != Error::Exists || attempt == 3) return error;
  }
}

Error RenameChildNoReplace(const FileHandle& folder, const std::string& from, const std::string& to) {
  Handle entry;
  const NTSTATUS status =
      OpenRelative(HandleOf(folder), Wide(from), DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, 0, entry);
  if (!NT_SUCCESS(status)) return FromNtStatus(status);
  // FILE_RENAME_INFORMATION, its new name relative to the held folder.
  struct Rename {
    BOOLEAN replace;
    HANDLE root;
    ULONG length;
    WCHAR name[1];
  };
  const std::wstring target = Wide(to);
  // sizeof already counts one character and any padding, so the buffer is a little larger than
  // needed; length tells where the name ends.
  std::vector<std::uint8_t> buffer(sizeof(Rename) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<Rename*>(buffer.data());
  rename->replace = FALSE;
  // The new name is looked up in the same held folder, so the entry stays there even if the
  // folder's own path changes.
  rename->root = HandleOf(folder);
  rename->length = static_cast<ULONG>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->name, target.data(), rename->length);
  IO_STATUS_BLOCK io{};
  const NTSTATUS renamed = NtSetInformationFile(entry.Get(), &io, rename, static_cast<ULONG>(buffer.size()),
                                                static_cast<FILE_INFORMATION_CLASS>(kRenameInformation));
  const Error error = FromNtStatus(renamed);
  // Both mean here that the new name is taken, and callers get the one answer for it.
  return error == Error::NotEmpty ? Error::Exists : error;
}

Error RemoveChildFolder(const FileHandle& folder, const std::string& name) {
  return RemoveChild(HandleOf(folder), Wide(name), FILE_DIRECTORY_FILE);
}

// Windows has one way to look beneath a root, the walk: the setting changes nothing.
bool UseOpenat2(bool use) {
  static std::atomic<bool> setting{true};
  // Returns the setting before the call, so a caller can put it back afterwards.
  return setting.exchange(use);
}

Error CloseFile(FileHandle& handle) {
  if (HandleAccess::Raw(handle) < 0) return Error::BadHandle;
  // Marked as closed before the call, so that the destructor doesn't close it again even if
  // CloseHandle fails. A second CloseFile gets BadHandle.
  const HANDLE closing = ToHandle(std::exchange(HandleAccess::Raw(handle), -1));
  return CloseHandle(closing) ? Error::None : LastWin32Error();
}

// Reads on until size bytes are there or the file ends, so done below size with Error::None means
// the end was reached. After an error done still counts what arrived.
Error ReadFile(FileHandle& handle, void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    DWORD count = 0;
    // The system call takes a 32-bit count, so large requests go in pieces of at most 1 GiB: 3 GiB
    // take at least three rounds.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::ReadFile(HandleOf(handle), static_cast<char*>(buffer) + done, ask, &count, nullptr)) {
      return GetLastError() == ERROR_HANDLE_EOF ? Error::None : LastWin32Error();
    }
    if (count == 0) break;
    done += count;
  }
  return Error::None;
}

Error WriteFile(FileHandle& handle, const void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    DWORD count = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::WriteFile(HandleOf(handle), static_cast<const char*>(buffer) + done, ask, &count, nullptr)) {
      return LastWin32Error();
    }
    // Success without a single byte written would keep the loop going for ever, so it is reported
    // as a full disk.
    if (count == 0) return Error::NoSpace;
    done += count;
  }
  return Error::None;
}

// Copies from the current position of both files, and both move on. If the source ends early the
// result is Error::None with done below size.
Error CopyFileData(FileHandle& source, FileHandle& dest, std::size_t size, std::size_t& done) {
  done = 0;
  std::vector<char> buffer(64 * 1024);
  while (done < size) {
    std::size_t got = 0;
    if (const Error error = ReadFile(source, buffer.data(), std::min(buffer.size(), size - done), got);
        error != Error::None) {
      return error;
    }
    if (got == 0) break;
    std::size_t written = 0;
    if (const Error error = WriteFile(dest, buffer.data(), got, written); error != Error::None) {
      // What was read but not written goes back, so that the source's position tells.
      LARGE_INTEGER back;
      // With 65'536 bytes read and 4'096 written this is -61'440, which leaves the source just
      // behind the last byte that reached dest.
      back.QuadPart = static_cast<LONGLONG>(written) - static_cast<LONGLONG>(got);
      SetFilePointerEx(HandleOf(source), back, nullptr, FILE_CURRENT);
      done += written;
      return error;
    }
    done += got;
  }
  return Error::None;
}

Error HandleInfo(const FileHandle& handle, Info& info) {
  bool isLink = false;
  return Query(HandleOf(handle), info, isLink);
}

Error SetHandleMtime(FileHandle& handle, std::int64_t seconds) {
  FILE_BASIC_INFO basic{};  // times and attributes of 0 stay as they are
  // Seconds become 100 ns steps on FILETIME's scale. Second 0 gives kEpochIn100ns and not 0, so
  // 1970-01-01 is set like any other time.
  basic.LastWriteTime.QuadPart = seconds * 10'000'000 + kEpochIn100ns;
  return SetBasicInfo(HandleOf(handle), basic);
}

// On the same scale as Info's mtimeNanos and ctimeNanos, so the values can be compared directly.
std::int64_t NowNanos() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return NanosOf(Int64Of(now));
}

std::string WorkingFolder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  // The first call gives the size with the terminator, the second the length without it: for
  // "C:\work" 8, then 7, so the resize cuts the terminator off. A failure gives 0 and leads to the
  // fallback.
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder.empty() ? std::string("C:\\") : Narrow(folder);
}

std::string HomeFolder() {
  // A variable that is set but empty counts as missing.
  if (const std::optional<std::string> profile = Environment("USERPROFILE"); profile && !profile->empty()) {
    return *profile;
  }
  return "C:\\";
}

std::string CanonicalFolder(const std::string& path, const std::string& base) {
  // If path is absolute, the / operator drops base and keeps path alone.
  const std::filesystem::path absolute = std::filesystem::path(Wide(base)) / std::filesystem::path(Wide(path));
  std::error_code error;
  // Resolves links in the part that exists and tidies the rest by text, so the folder need not be
  // there yet. If that fails, the whole path is tidied by text only.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  if (error) canonical = absolute.lexically_normal();
  std::wstring text = canonical.make_preferred().wstring();
  while (text.size() > 3 && text.back() == L'\\') text.pop_back();
  return Narrow(text);
}

}  // namespace host
