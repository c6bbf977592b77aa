#include "copy/cd_extraction.h"

#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/keep_listings.h"
#include "platform/mapping/host_paths.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"

namespace copy {
namespace {

// Beside the copies: one empty file per complete copy, named after its folder.
constexpr char kMarkers[] = "\\~DONE";

void WriteMarker(const std::string& marker) {
  dos::Check(fileutil::ForceDir(marker.substr(0, marker.rfind('\\'))));
  dos::File file(marker);
  dos::Check(file.Rewrite(1));
  dos::Check(file.Close());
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
  dos::MapFolder(dos::Drives(), letter, cacheFolder);
  cache_.letter = letter;
  const std::string root = std::string(1, letter) + ":";
  path_ = root + below;
  const std::string marker = root + kMarkers + "\\" + top;
  if (fileutil::FileCheck(marker) != 0) Extract(session, cdRoot + "\\" + top, root + "\\" + top, marker);
  ready_ = fileutil::FileCheck(marker) == 0;
}

ExtractedFolder::CacheLetter::~CacheLetter() {
  if (letter != 0) dos::Drives().Unmap(letter);
}

// What an earlier run left without its marker is removed before, and so is what this
// one leaves unfinished.
void ExtractedFolder::Extract(CopySession& session, const std::string& source, const std::string& copy,
                              const std::string& marker) {
  fileutil::DeleteTree(copy);
  ProgressWindow window(session);
  window->Label1->SetCaption("Preparing the CD ...");
  window->Show();
  ui::App().ProcessMessages();
  const TargetRootScope target(session, copy);
  // The sizes, the copy and the executables walk the same folders: each is listed once.
  const dos::KeepListings listings;
  window->StartGauge(fileutil::DirSize(source, "*.*", false, session.CopyCancelled));
  try {
    dos::Check(fileutil::ForceDir(copy));
    CopyTree(session, source, copy);
    if (!session.CopyCancelled) {
      CarryExecutables(source, copy);
      WriteMarker(marker);
    }
  } catch (const dos::IoError&) {
    fileutil::DeleteTree(copy);
    throw;
  }
  if (session.CopyCancelled) fileutil::DeleteTree(copy);
}

}  // namespace copy
