#include "copy/tree_copy.h"

#include <cstdint>

#include "copy/file_copy.h"
#include "copy/fcopy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"

namespace fcopy {

namespace {

void CopyEntry(const std::string& Source, const std::string& Dest, const dos::SearchRec& entry) {
  const std::string from = fileutil::ShortString(Source + "\\" + entry.Name);
  const std::string to = fileutil::ShortString(Dest + "\\" + entry.Name);
  if ((entry.Attr & dos::faDirectory) != 0) {
    if (entry.Name.starts_with('.')) return;
    fileutil::ForceDir(to);
    CopyTree(from, to);
  } else if ((entry.Attr & dos::faVolumeID) == 0) {
    CopyFile(from, to);
  }
}

}  // namespace

void CopyTree(const std::string& Source, const std::string& Dest) {
  if (CopyCancelled) return;
  dos::SearchRec entry;
  fileutil::DosResult = static_cast<std::int16_t>(
      dos::FindFirst(fileutil::ShortString(Source + "\\*.*"), dos::faAnyFile, entry));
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
