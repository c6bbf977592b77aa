#include "copy/tree_copy.h"

#include <cstdint>

#include "copy/file_copy.h"
#include "copy/fcopy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"
#include "platform/ui/gauge.h"

namespace fcopy {

std::string TargetRoot;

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
  fileutil::DosResult =
      fileutil::FindResult(dos::FindFirst(fileutil::ShortString(Source + "\\*.*"), dos::faAnyFile, entry));
  // A folder that is there but cannot be read fails as a read does, not as an empty folder.
  const std::int16_t unread = fileutil::DosResult;
  if (unread == -dos::kReadFault || unread == -dos::kAccessDenied) dos::Check(-unread);
  while (fileutil::DosResult == 0) {
    CopyEntry(Source, Dest, entry);
    // What was passed over (a directory that is there already) leaves no pending result.
    (void)dos::IOResult();
    if (CopyCancelled) break;
    fileutil::DosResult = fileutil::FindResult(dos::FindNext(entry));
  }
  dos::FindClose(entry);
  if (CopyCancelled) return;
  if (Dest == TargetRoot) FileCopyForm->Gauge1->SetProgress(FileCopyForm->Gauge1->MaxValue());
}

}  // namespace fcopy
