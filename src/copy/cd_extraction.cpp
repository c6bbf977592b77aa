#include "copy/cd_extraction.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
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

// Which tree the records are read from: a copy's root holds the label file besides the
// CD's entries.
enum class Tree { Cd, Copy };

bool IsCopyNote(const std::string& name) { return name == mapping::kLabelFile || name == mapping::kMediumFile; }

// FNV-1a over the records of a folder tree: every folder's path, every file's path, size
// and stamp, which a complete copy has as its CD has them.
void HashRecords(const std::string& folder, const std::string& relative, Tree tree, std::uint64_t& hash) {
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(folder + "\\*.*", kEntries, entry); found == dos::kOk;
       found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    if (tree == Tree::Copy && relative.empty() && IsCopyNote(entry.LongName)) continue;
    const std::string path = relative + "\\" + entry.Name;
    const bool isFolder = (entry.Attr & dos::faDirectory) != 0;
    const std::string record =
        isFolder ? path + "\\\n"
                 : path + "|" + std::to_string(entry.Size) + "|" + std::to_string(entry.Time) + "\n";
    for (const char c : record) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    if (isFolder) HashRecords(folder + "\\" + entry.Name, path, tree, hash);
  }
}

std::string RecordsKey(const std::string& root, Tree tree) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  HashRecords(root, {}, tree, hash);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

std::string Root(char letter) { return std::string(1, letter) + ":"; }

// Empties and removes a folder of the cache that holds a copy, through the letter.
void RemoveCopy(const std::string& cacheFolder, const std::string& folder, char letter) {
  mapping::MapFolder(dos::Drives(), letter, cacheFolder + "/" + folder);
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(Root(letter) + "\\*.*", kEntries, entry); found == dos::kOk;
       found = dos::FindNext(entry)) {
    const std::string path = Root(letter) + "\\" + entry.Name;
    if ((entry.Attr & dos::faDirectory) != 0) {
      fileutil::DeleteTree(path);
    } else {
      (void)dos::Erase(path);
    }
  }
  dos::FindClose(entry);
  // What could not be erased leaves no pending result behind.
  (void)dos::IOResult();
  mapping::RemovePreparationFolder(cacheFolder, folder);
}

// The tree copy makes plain files: the copy of a file its medium marks executable (a
// native setup program) is made executable too.
void CarryExecutables(const std::string& source, const std::string& copy) {
  dos::SearchRec entry;
  for (dos::ErrorCode found = dos::FindFirst(source + "\\*.*", kEntries, entry); found == dos::kOk;
       found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string from = source + "\\" + entry.Name;
    const std::string to = copy + "\\" + entry.Name;
    if ((entry.Attr & dos::faDirectory) != 0) {
      CarryExecutables(from, to);
    } else if (mapping::IsHostExecutable(from)) {
      dos::Check(mapping::MakeHostExecutable(to));
    }
  }
}

// Two pieces of files side by side, kept for every file of a comparison.
struct ComparePieces {
  static constexpr unsigned kPiece = 128 * 1024;
  std::unique_ptr<char[]> first = std::make_unique_for_overwrite<char[]>(kPiece);
  std::unique_ptr<char[]> second = std::make_unique_for_overwrite<char[]>(kPiece);
};

// Whether two files hold the same bytes; false also when either cannot be read.
bool SameBytes(const std::string& first, const std::string& second, ComparePieces& pieces) {
  constexpr unsigned kPiece = ComparePieces::kPiece;
  dos::File a(first);
  dos::File b(second);
  if (a.Reset(dos::FileMode::ReadOnly, 1) != dos::kOk || b.Reset(dos::FileMode::ReadOnly, 1) != dos::kOk)
    return false;
  for (;;) {
    unsigned gotA = 0;
    unsigned gotB = 0;
    if (a.BlockRead(pieces.first.get(), kPiece, gotA) != dos::kOk ||
        b.BlockRead(pieces.second.get(), kPiece, gotB) != dos::kOk || gotA != gotB ||
        std::memcmp(pieces.first.get(), pieces.second.get(), gotA) != 0)
      return false;
    if (gotA < kPiece) return true;
  }
}

// Whether every file of the CD's tree has its bytes in the copy (whose records are known
// to be the CD's).
bool SameContent(const std::string& cd, const std::string& copy, ComparePieces& pieces) {
  dos::SearchRec entry;
  bool same = true;
  for (dos::ErrorCode found = dos::FindFirst(cd + "\\*.*", kEntries, entry); same && found == dos::kOk;
       found = dos::FindNext(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string from = cd + "\\" + entry.Name;
    const std::string to = copy + "\\" + entry.Name;
    same = (entry.Attr & dos::faDirectory) != 0 ? SameContent(from, to, pieces) : SameBytes(from, to, pieces);
  }
  dos::FindClose(entry);
  return same;
}

std::string LabelOf(const std::string& cdRoot) {
  const dos::DriveMapping* cd = dos::Drives().Find(cdRoot.front());
  return cd != nullptr ? cd->drive->VolumeLabel() : std::string();
}

}  // namespace

bool NeedsExtraction(const std::string& dosPath) {
  std::uint8_t attr = 0;
  if (dos::GetFAttr(dosPath, attr) != 0) return false;
  std::string host;
  return mapping::HostPath(dosPath, host) != 0 || host.empty();
}

PreparedCd::PreparedCd(CopySession& session, const std::string& cdRoot, const std::string& cacheFolder) {
  if (cdRoot.size() != 2 || cdRoot[1] != ':' || dos::Drives().Find(cdRoot.front()) == nullptr ||
      cacheFolder.empty())
    return;
  const char letter = dos::Drives().FreeLetter('D');
  if (letter == 0) return;
  mapping::SweepWorkFolders(cacheFolder);
  // Taken before the CD is read: a change of the image meanwhile shows at the next use.
  const std::string medium = mapping::MediumIdentity(cdRoot.front());
  const std::string key = RecordsKey(cdRoot, Tree::Cd);
  const std::string name = "CD-" + key;
  cache_.letter = letter;
  if (mapping::HasPreparedFolder(cacheFolder, name)) DropIfChanged(cdRoot, cacheFolder, name, key, medium);
  if (!mapping::HasPreparedFolder(cacheFolder, name) && !Prepare(session, cdRoot, cacheFolder, name, medium))
    return;
  mapping::MapFolder(dos::Drives(), letter, cacheFolder + "/" + name);
  ready_ = true;
}

PreparedCd::CacheLetter::~CacheLetter() {
  if (letter != 0) dos::Drives().Unmap(letter);
}

// A copy is used only when it holds the bytes of the CD now mapped: its records must be
// the CD's, and its note must name the image file as it is now; where the image file is
// another or was changed since (touched, copied, or another image of the same records),
// the copy's bytes are compared with the CD's, and where they are the same the note is
// brought up to date. A copy that fails is set aside under a name of this run's own and
// removed; another run's copy of the same records may take the name meanwhile.
void PreparedCd::DropIfChanged(const std::string& cdRoot, const std::string& cacheFolder, const std::string& name,
                               const std::string& key, const std::string& medium) {
  mapping::MapFolder(dos::Drives(), cache_.letter, cacheFolder + "/" + name);
  if (RecordsKey(Root(cache_.letter), Tree::Copy) == key) {
    if (!medium.empty() && mapping::ReadCopyNote(cacheFolder, name, mapping::kMediumFile) == medium) return;
    ComparePieces pieces;
    const bool same = SameContent(cdRoot, Root(cache_.letter), pieces);
    // A file that could not be read is told by the comparison, not by a pending result.
    (void)dos::IOResult();
    if (same) {
      // A note that cannot be written costs the next use a comparison, nothing more.
      (void)mapping::WriteCopyNote(cacheFolder, name, mapping::kMediumFile, medium);
      return;
    }
  }
  dos::ErrorCode error = dos::kOk;
  const mapping::WorkFolder aside = mapping::SetAsidePreparedFolder(cacheFolder, name, error);
  dos::Check(error);
  if (!aside.Name().empty()) RemoveCopy(cacheFolder, aside.Name(), cache_.letter);
}

// The copy is made in a folder of this run's own, which takes the copy's name when it is
// complete; another run's copy that took the name first is used instead. What this run
// leaves unfinished, it removes; nothing of another run's is touched.
bool PreparedCd::Prepare(CopySession& session, const std::string& cdRoot, const std::string& cacheFolder,
                         const std::string& name, const std::string& medium) {
  dos::ErrorCode error = dos::kOk;
  // Held until the copy has its name or is removed: a sweep of another run passes it by.
  const mapping::WorkFolder held = mapping::NewPreparationFolder(cacheFolder, name, error);
  dos::Check(error);
  const std::string& work = held.Name();
  mapping::MapFolder(dos::Drives(), cache_.letter, cacheFolder + "/" + work);
  const auto discard = [&] { RemoveCopy(cacheFolder, work, cache_.letter); };
  bool complete = false;
  try {
    complete = Extract(session, cdRoot);
    const std::string label = LabelOf(cdRoot);
    if (complete && !label.empty())
      error = mapping::WriteCopyNote(cacheFolder, work, mapping::kLabelFile, label + "\n");
    if (complete && error == dos::kOk)
      error = mapping::WriteCopyNote(cacheFolder, work, mapping::kMediumFile, medium);
    if (complete && error == dos::kOk) error = mapping::PlacePreparedFolder(cacheFolder, work, name);
  } catch (const dos::IoError&) {
    discard();
    throw;
  }
  if (!complete || error != dos::kOk) discard();
  if (!complete) return false;
  // A lost race uses the copy that won; only a whole copy takes the name.
  if (error == dos::kAlreadyExists)
    error = mapping::HasPreparedFolder(cacheFolder, name) ? dos::kOk : dos::kAccessDenied;
  dos::Check(error);
  return true;
}

// True when the copy is complete; false when it was cancelled.
bool PreparedCd::Extract(CopySession& session, const std::string& cdRoot) {
  ProgressWindow window(session);
  window->Label1->SetCaption("Preparing the CD ...");
  // The sizes, the copy and the executables walk the same folders: each is listed once.
  const dos::KeepListings listings;
  window->Show();
  ui::App().ProcessMessages();
  const std::string copy = Root(cache_.letter);
  const TargetRootScope target(session, copy);
  window->StartGauge(fileutil::DirSize(cdRoot, "*.*", false, session.CopyCancelled));
  CopyTree(session, cdRoot, copy);
  if (session.CopyCancelled) return false;
  CarryExecutables(cdRoot, copy);
  return true;
}

}  // namespace copy
