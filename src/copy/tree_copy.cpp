#include "copy/tree_copy.h"

#include <cstdint>
#include <set>

#include "copy/file_copy.h"
#include "copy/progress_window.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/folder.h"
#include "platform/dos/keep_listings.h"

namespace copy {
namespace {

using fileutil::Fits;

constexpr std::uint8_t kEntries = dos::faAnyFile & ~dos::faVolumeID;

bool IsSubdirectory(const dos::SearchRec& entry) {
  return (entry.Attr & dos::faDirectory) != 0 && !entry.Name.starts_with('.');
}

// Whether Folder, or a folder below it, is the folder Target.
bool HoldsFolder(const std::string& Folder, const std::string& Target) {
  if (dos::SameFile(Folder, Target)) return true;
  const std::string pattern = Folder + "\\*.*";
  if (!Fits(pattern)) return false;
  dos::SearchRec entry;
  for (int found = dos::FindFirst(pattern, kEntries, entry); found == 0; found = dos::FindNext(entry)) {
    if (!IsSubdirectory(entry)) continue;
    const std::string child = Folder + "\\" + entry.Name;
    if (Fits(child) && HoldsFolder(child, Target)) return true;
  }
  return false;
}

// The names in Dest before the walk writes there. Only one of them can be the source
// itself (a second name of the same file); a file the walk creates is new.
std::set<std::string> NamesIn(const std::string& Dest) {
  std::set<std::string> names;
  const std::string pattern = Dest + "\\*.*";
  if (!Fits(pattern)) return names;
  dos::SearchRec entry;
  for (int found = dos::FindFirst(pattern, kEntries, entry); found == 0; found = dos::FindNext(entry)) {
    names.insert(entry.Name);
  }
  return names;
}

void CopyFolder(CopySession& session, const std::string& Source, const std::string& Dest);

void CopyEntry(CopySession& session, const dos::Folder& Source, const dos::Folder& Dest,
               const dos::SearchRec& entry, const std::set<std::string>& existing,
               const dos::MediumFilesOf& media) {
  const std::string from = Source.Path() + "\\" + entry.Name;
  const std::string to = Dest.Path() + "\\" + entry.Name;
  if ((entry.Attr & dos::faDirectory) != 0) {
    // A folder whose path does not fit is not entered: a cut path could name its parent.
    if (entry.Name.starts_with('.') || !Fits(from) || !Fits(to)) return;
    fileutil::ForceDir(to);
    CopyFolder(session, from, to);
  } else if ((entry.Attr & dos::faVolumeID) == 0) {
    if (!Fits(from) || !Fits(to)) throw dos::IoError(dos::kPathNotFound);
    // Creating the copy would empty the source before it is read.
    if (existing.contains(entry.Name) && dos::SameFile(to, from)) return;
    // The image of the disk being written, or of one this run wrote, is no part of the CD.
    if (media.Hold(from)) return;
    CopyFile(session, Source, Dest, entry.Name);
  }
}

void CopyFolder(CopySession& session, const std::string& Source, const std::string& Dest) {
  if (session.CopyCancelled) return;
  const std::string pattern = Source + "\\*.*";
  const std::set<std::string> existing = NamesIn(Dest);
  dos::SearchRec entry;
  const dos::ErrorCode found =
      Fits(pattern) ? dos::FindFirst(pattern, dos::faAnyFile, entry) : dos::kPathNotFound;
  session.DosResult = fileutil::FindResult(found);
  fileutil::CheckSearch(found);
  // Each file is opened where its folder is, not from the drive's root.
  const dos::Folder from(Source);
  const dos::Folder to(Dest);
  // Asked after the listing of the destination, which makes its disk ready.
  const dos::MediumFilesOf media(Dest);
  while (session.DosResult == 0) {
    CopyEntry(session, from, to, entry, existing, media);
    // What was passed over (a directory that is there already) leaves no pending result.
    (void)dos::IOResult();
    if (session.CopyCancelled) break;
    session.DosResult = fileutil::FindResult(dos::FindNext(entry));
  }
  dos::FindClose(entry);
  if (session.CopyCancelled) return;
  if (Dest == session.TargetRoot) session.FileCopyForm->FillGauge();
}

}  // namespace

void CopyTree(CopySession& session, const std::string& Source, const std::string& Dest) {
  if (session.CopyCancelled) return;
  const dos::KeepListings listings;
  // A copy into the tree itself, or below it, would grow the tree as it is walked.
  if (HoldsFolder(Source, Dest)) {
    if (Dest == session.TargetRoot) session.FileCopyForm->FillGauge();
    return;
  }
  CopyFolder(session, Source, Dest);
}

}  // namespace copy
