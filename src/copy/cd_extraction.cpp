#include "copy/cd_extraction.h"

#include <cstdint>
#include <cstdio>

#include "copy/progress_window.h"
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

// FNV-1a over the records of a folder tree: every folder's path, every file's path, size
// and stamp, which a complete copy has as its CD folder has them.
void HashRecords(const std::string& folder, const std::string& relative, std::uint64_t& hash) {
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(folder + "\\*.*", kEntries, entry); found == dos::kOk;
       found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string path = relative + "\\" + entry.Name;
    const bool isFolder = (entry.Attr & dos::faDirectory) != 0;
    const std::string record =
        isFolder ? path + "\\\n"
                 : path + "|" + std::to_string(entry.Size) + "|" + std::to_string(entry.Time) + "\n";
    for (const char c : record) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    if (isFolder) HashRecords(folder + "\\" + entry.Name, path, hash);
  }
}

std::string RecordsKey(const std::string& folder) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  HashRecords(folder, {}, hash);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

std::string Root(char letter) { return std::string(1, letter) + ":"; }

// Empties and removes a folder of the cache that holds a copy of top, through the letter.
void RemoveCopy(const std::string& cacheFolder, const std::string& folder, const std::string& top, char letter) {
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + folder);
  fileutil::DeleteTree(Root(letter) + "\\" + top);
  dos::RemovePreparationFolder(cacheFolder, folder);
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

ExtractedFolder::ExtractedFolder(CopySession& session, const std::string& cdRoot, const std::string& below,
                                 const std::string& cacheFolder) {
  const std::size_t end = below.find('\\', 1);
  if (!below.starts_with('\\') || end == 1 || below.size() < 2 || cacheFolder.empty()) return;
  const std::string top = below.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  std::uint8_t attr = 0;
  if (dos::GetFAttr(cdRoot + "\\" + top, attr) != 0 || (attr & dos::faDirectory) == 0) return;
  const char letter = dos::Drives().FreeLetter('D');
  if (letter == 0) return;
  const std::string source = cdRoot + "\\" + top;
  const std::string key = RecordsKey(source);
  const std::string name = top + "-" + key;
  cache_.letter = letter;
  if (dos::HasPreparedFolder(cacheFolder, name)) DropIfChanged(cacheFolder, name, top, key, letter);
  if (!dos::HasPreparedFolder(cacheFolder, name) && !Prepare(session, source, top, cacheFolder, name, letter))
    return;
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + name);
  path_ = Root(letter) + below;
  ready_ = true;
}

ExtractedFolder::CacheLetter::~CacheLetter() {
  if (letter != 0) dos::Drives().Unmap(letter);
}

// A copy that no longer has its CD folder's records (a file removed or changed since) is
// set aside under a name of this run's own and removed; another run's copy of the same
// records may take the name meanwhile.
void ExtractedFolder::DropIfChanged(const std::string& cacheFolder, const std::string& name,
                                    const std::string& top, const std::string& key, char letter) {
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + name);
  if (RecordsKey(Root(letter) + "\\" + top) == key) return;
  dos::ErrorCode error = dos::kOk;
  const std::string aside = dos::SetAsidePreparedFolder(cacheFolder, name, error);
  dos::Check(error);
  RemoveCopy(cacheFolder, aside, top, letter);
}

// The copy is made in a folder of this run's own, which takes the copy's name when it is
// complete; another run's copy that took the name first is used instead. What this run
// leaves unfinished, it removes; nothing of another run's is touched.
bool ExtractedFolder::Prepare(CopySession& session, const std::string& source, const std::string& top,
                              const std::string& cacheFolder, const std::string& name, char letter) {
  dos::ErrorCode error = dos::kOk;
  const std::string work = dos::NewPreparationFolder(cacheFolder, name, error);
  dos::Check(error);
  dos::MapFolder(dos::Drives(), letter, cacheFolder + "/" + work);
  const std::string copy = Root(letter) + "\\" + top;
  const auto discard = [&] { RemoveCopy(cacheFolder, work, top, letter); };
  bool complete = false;
  try {
    complete = Extract(session, source, copy);
    if (complete) error = dos::PlacePreparedFolder(cacheFolder, work, name);
  } catch (const dos::IoError&) {
    discard();
    throw;
  }
  if (!complete || error != dos::kOk) discard();
  if (!complete) return false;
  // A lost race uses the copy that won; only a whole copy takes the name.
  if (error == dos::kAlreadyExists)
    error = dos::HasPreparedFolder(cacheFolder, name) ? dos::kOk : dos::kAccessDenied;
  dos::Check(error);
  return true;
}

// True when the copy is complete; false when it was cancelled.
bool ExtractedFolder::Extract(CopySession& session, const std::string& source, const std::string& copy) {
  ProgressWindow window(session);
  window->Label1->SetCaption("Preparing the CD ...");
  // The sizes, the copy and the executables walk the same folders: each is listed once.
  const dos::KeepListings listings;
  window->Show();
  ui::App().ProcessMessages();
  const TargetRootScope target(session, copy);
  window->StartGauge(fileutil::DirSize(source, "*.*", false, session.CopyCancelled));
  dos::Check(fileutil::ForceDir(copy));
  CopyTree(session, source, copy);
  if (session.CopyCancelled) return false;
  CarryExecutables(source, copy);
  return true;
}

}  // namespace copy
