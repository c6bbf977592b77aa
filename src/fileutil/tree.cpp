/*
 * Walks directory trees to size, create or delete them. SizeOf and DeleteTree call themselves for
 * each subdirectory, so every level keeps its own search open while a child is walked and closes
 * it after its loop. The size count lets CheckSearch raise an unreadable folder as an error;
 * DeleteTree instead passes over what it cannot remove and lets the final RmDir decide the result.
 */
#include <array>
#include <string_view>

#include "fileutil/fileutil.h"
#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"
#include "platform/dos/keep_listings.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"

namespace fileutil {
namespace {

constexpr std::uint8_t kFilesAndDirectories = dos::faReadOnly | dos::faDirectory | dos::faArchive;

std::string WithoutTrailingBackslashes(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

bool IsSetupName(std::string name) {
  static constexpr std::array<std::string_view, 3> kSetupNames = {"ORVSETUP.EXE", "SETUP.EXE", "SETUP32.EXE"};
  // Normalising first and then looking for a substring makes "My Setup.exe" match as
  // "MYSETUP.EXE".
  NormalizeName(name);
  for (std::string_view setup : kSetupNames) {
    if (name.find(setup) != std::string::npos) return true;
  }
  return false;
}

bool IsSubdirectory(const dos::SearchRec& entry) {
  // The dot test keeps "." and ".." out; following them would lead the walk back into the same
  // folder or above it.
  return (entry.Attr & dos::faDirectory) != 0 && !entry.Name.starts_with('.');
}

// cancelled: null for a count that nothing stops.
std::uint32_t SizeOf(const std::string& Dir, const std::string& Mask, bool SkipSetup, const bool* cancelled) {
  const std::string dir = WithoutTrailingBackslashes(Dir);
  const std::string pattern = dir + "\\" + Mask;
  if (!Fits(pattern)) return 0;
  const dos::KeepListings listings;
  std::uint32_t total = 0;  // wraps like the 32-bit sum it stands for
  dos::SearchRec entry;
  dos::ErrorCode found = dos::FindFirst(pattern, kFilesAndDirectories, entry);
  // Codes 2, 3, 15 and 18 return from here and then skip the loop, giving 0; other failures throw.
  CheckSearch(found);
  for (; found == 0; found = dos::FindNext(entry)) {
    // A cancel seen deeper down ends every level at once, without another pass.
    if (cancelled != nullptr && (*cancelled || (ui::App().ProcessMessagesOnClock(), *cancelled))) break;
    // Tested before the kind of entry, so a folder with such a name is left out together with all
    // it holds.
    if (SkipSetup && IsSetupName(entry.Name)) continue;
    if (IsSubdirectory(entry)) {
      const std::string child = dir + "\\" + entry.Name;
      if (Fits(child)) total += SizeOf(child, Mask, SkipSetup, cancelled);
    } else if ((entry.Attr & dos::faDirectory) == 0) {
      total += static_cast<std::uint32_t>(entry.Size);
    }
  }
  dos::FindClose(entry);
  return total;
}

}  // namespace

std::int16_t ForceDir(const std::string& Path) {
  std::string rest = Path;
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  std::string built;
  int result = 0;
  const auto create = [&result](const std::string& dir) {
    // A failure does not stop the walk down the path, and a later success does not clear it.
    if (const int code = dos::MkDir(dir); code != 0) result = code;
  };
  for (std::size_t slash; (slash = rest.find('\\')) != std::string::npos;) {
    const std::string component = rest.substr(0, slash);
    rest.erase(0, slash + 1);
    if (!built.empty()) built += '\\';
    built += component;
    // A bare "C:" is not created. For "C:\A\B" the loop creates "C:\A", and the call after it
    // "C:\A\B".
    if (built.find('\\') != std::string::npos) create(built);
  }
  create(built.empty() ? rest : built + "\\" + rest);
  // If "C:\A" exists and "C:\A\B" is new, result still holds the 183 from "C:\A" here.
  if (result == dos::kAlreadyExists) result = 0;
  if (result == dos::kPathNotFound) {
    ui::MessageBox("Directory could not be created.", "I/O error #3", ui::MB_ICONHAND | ui::MB_OK);
  }
  return static_cast<std::int16_t>(result);
}

void CheckSearch(dos::ErrorCode found) {
  switch (found) {
    case dos::kOk:
    case dos::kFileNotFound:
    case dos::kPathNotFound:
    case dos::kInvalidDrive:
    case dos::kNoMoreFiles:
      return;
    default:
      throw dos::IoError(found);
  }
}

std::int32_t DirSize(const std::string& Dir, const std::string& Mask, bool SkipSetup) {
  return static_cast<std::int32_t>(SizeOf(Dir, Mask, SkipSetup, nullptr));
}

std::int32_t DirSize(const std::string& Dir, const std::string& Mask, bool SkipSetup, const bool& Cancelled) {
  return static_cast<std::int32_t>(SizeOf(Dir, Mask, SkipSetup, &Cancelled));
}

bool DeleteTree(const std::string& Dir) {
  // Trimming first turns "C:\" into "C:", so the root test below catches both forms.
  const std::string dir = WithoutTrailingBackslashes(Dir);
  // An empty path would name the root of the current drive.
  if (dir.empty() || (dir.size() <= 3 && dir.find(':') == 1)) return false;
  const std::string pattern = dir + "\\*.*";
  dos::SearchRec entry;
  // A pattern that is too long skips the loop as if the folder were missing; RmDir is still tried.
  for (int found = Fits(pattern) ? dos::FindFirst(pattern, kFilesAndDirectories, entry) : dos::kPathNotFound;
       found == 0; found = dos::FindNext(entry)) {
    const std::string child = dir + "\\" + entry.Name;
    if (!Fits(child)) continue;
    if (IsSubdirectory(entry)) {
      // The child's result can be ignored: if the child remains, RmDir fails on this folder as not
      // empty.
      DeleteTree(child);
    } else if ((entry.Attr & dos::faDirectory) == 0) {
      (void)dos::Erase(child);
    }
  }
  dos::FindClose(entry);
  const bool removed = dos::RmDir(dir) == 0;
  // What could not be erased or removed leaves no pending result behind.
  (void)dos::IOResult();
  return removed;
}

}  // namespace fileutil
