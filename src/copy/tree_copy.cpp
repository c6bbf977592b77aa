#include "copy/tree_copy.h"

#include <cstdint>

#include "copy/file_copy.h"
#include "copy/fcopy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"

namespace fcopy {
namespace {

using fileutil::Fits;

void CopyEntry(const std::string& Source, const std::string& Dest, const dos::SearchRec& entry) {
  const std::string from = Source + "\\" + entry.Name;
  const std::string to = Dest + "\\" + entry.Name;
  if ((entry.Attr & dos::faDirectory) != 0) {
    // A folder whose path does not fit is not entered: a cut path could name its parent.
    if (entry.Name.starts_with('.') || !Fits(from) || !Fits(to)) return;
    fileutil::ForceDir(to);
    CopyTree(from, to);
  } else if ((entry.Attr & dos::faVolumeID) == 0) {
    if (!Fits(from) || !Fits(to)) throw dos::IoError(dos::kPathNotFound);
    CopyFile(from, to);
  }
}

}  // namespace

void CopyTree(const std::string& Source, const std::string& Dest) {
  if (CopyCancelled) return;
  const std::string pattern = Source + "\\*.*";
  dos::SearchRec entry;
  fileutil::DosResult = static_cast<std::int16_t>(Fits(pattern) ? dos::FindFirst(pattern, dos::faAnyFile, entry)
                                                                  : -dos::kPathNotFound);
  while (fileutil::DosResult == 0) {
    CopyEntry(Source, Dest, entry);
    // What was passed over (a directory that is there already) leaves no pending result.
    (void)dos::IOResult();
    if (CopyCancelled) break;
    fileutil::DosResult = static_cast<std::int16_t>(dos::FindNext(entry));
  }
  dos::FindClose(entry);
  if (CopyCancelled) return;
  if (Dest == TargetRoot) FileCopyForm->FillGauge();
}

}  // namespace fcopy
