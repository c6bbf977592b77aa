#include "copy/cd_extraction.h"

#include <cstdint>
#include <cstdio>

#include "copy/file_copy_form.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/keep_listings.h"
#include "platform/mapping/cd_cache.h"
#include "platform/mapping/host_paths.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"

namespace copy {
namespace {

constexpr std::uint8_t kEntries = dos::faAnyFile & ~dos::faVolumeID;

// FNV-1a over the records of a folder tree: every entry's path, attributes, size and stamp.
void HashRecords(const std::string& folder, const std::string& relative, std::uint64_t& hash) {
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(folder + "\\*.*", kEntries, entry); found == dos::kOk;
       found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string path = relative + "\\" + entry.Name;
    const std::string record = path + "|" + std::to_string(entry.Attr) + "|" + std::to_string(entry.Size) + "|" +
                               std::to_string(entry.Time) + "\n";
    for (const char c : record) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    if ((entry.Attr & dos::faDirectory) != 0) HashRecords(folder + "\\" + entry.Name, path, hash);
  }
}

// The name of the copy of a CD folder: the folder's name and a key of its records, so
// that a copy is used only for a folder whose every entry has its name, size and stamp.
std::string CopyName(const std::string& source, const std::string& top) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  HashRecords(source, {}, hash);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return top + "-" + key;
}

// The tree copy makes plain files: the copy of a file its medium marks executable (a
// native setup program) is made executable too.
void CarryExecutables(const std::string& source, const std::string& copy) {
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(source + "\\*.*", dos::faAnyFile & ~dos::faVolumeID, entry);
       found == dos::kOk; found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string from = source + "\\" + entry.Name;
    const std::string to = copy + "\\" + entry.Name;
    if ((entry.Attr & dos::faDirectory) != 0) {
      CarryExecutables(from, to);
    } else if (dos::IsHostExecutable(from)) {
      dos::Check(dos::MakeHostExecutable(to));
    }
  }
}

}  // namespace

bool NeedsExtraction(const std::string& dosPath) {
  std::uint8_t attr = 0;
  if (dos::GetFAttr(dosPath, attr) != 0) return false;
  std::string host;
  return dos::HostPath(dosPath, host) != 0 || host.empty();
}

ExtractedFolder::ExtractedFolder(const std::string& cdRoot, const std::string& below,
                                 const std::string& cacheFolder) {
  const std::size_t end = below.find('\\', 1);
  if (!below.starts_with('\\') || end == 1 || below.size() < 2 || cacheFolder.empty()) return;
  const std::string top = below.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  std::uint8_t attr = 0;
  if (dos::GetFAttr(cdRoot + "\\" + top, attr) != 0 || (attr & dos::faDirectory) == 0) return;
  const char letter = dos::Drives().FreeLetter('D');
  if (letter == 0) return;
  // The key, the sizes, the copy and the executables walk the same folders: each is listed once.
  const dos::KeepListings listings;
  const std::string source = cdRoot + "\\" + top;
  const std::string name = CopyName(source, top);
  if (!dos::HasPreparedFolder(cacheFolder, name) && !Prepare(source, top, cacheFolder, name, letter)) return;
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + name);
  cache_.letter = letter;
  path_ = std::string(1, letter) + ":" + below;
  ready_ = true;
}

ExtractedFolder::CacheLetter::~CacheLetter() {
  if (letter != 0) dos::Drives().Unmap(letter);
}

// The copy is made in a folder of this run's own, which takes the copy's name when it is
// complete; another run's copy that took the name first is used instead. What this run
// leaves unfinished, it removes; nothing of another run's is touched.
bool ExtractedFolder::Prepare(const std::string& source, const std::string& top, const std::string& cacheFolder,
                              const std::string& name, char letter) {
  dos::ErrorCode error = dos::kOk;
  const std::string work = dos::NewPreparationFolder(cacheFolder, name, error);
  dos::Check(error);
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + work);
  cache_.letter = letter;
  const std::string copy = std::string(1, letter) + ":\\" + top;
  const auto discard = [&] {
    fileutil::DeleteTree(copy);
    dos::RemovePreparationFolder(cacheFolder, work);
  };
  try {
    if (!Extract(source, copy)) {
      discard();
      return false;
    }
    error = dos::PlacePreparedFolder(cacheFolder, work, name);
    if (error == dos::kAlreadyExists) {
      discard();
      // Only a whole copy takes the name; anything else there is no copy to use.
      if (!dos::HasPreparedFolder(cacheFolder, name)) throw dos::IoError(dos::kAccessDenied);
    }
    dos::Check(error == dos::kAlreadyExists ? dos::kOk : error);
  } catch (const dos::IoError&) {
    discard();
    throw;
  }
  return true;
}

// True when the copy is complete; false when it was cancelled.
bool ExtractedFolder::Extract(const std::string& source, const std::string& copy) {
  ProgressWindow window;
  window->Label1->SetCaption("Preparing the CD ...");
  window->Show();
  ui::App().ProcessMessages();
  const TargetRootScope target(copy);
  window->StartGauge(fileutil::DirSize(source, "*.*", false));
  dos::Check(fileutil::ForceDir(copy));
  CopyTree(source, copy);
  if (CopyCancelled) return false;
  CarryExecutables(source, copy);
  return true;
}

}  // namespace copy
