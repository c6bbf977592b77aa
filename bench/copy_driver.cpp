// The launcher's copy jobs as whole processes, for the side-by-side runs of scripts/bench:
//
//   orv_copy_driver copy SRC DEST [SRC DEST]...   each SRC folder into DEST, one progress
//                                                 window each, as the disk creation
//                                                 writes a disk ("Creating Disk N ...");
//                                                 a DEST that does not exist becomes a
//                                                 blank 1.44 MB floppy image
//   orv_copy_driver extract IMAGE CACHE           a CD image (its one folder ORV3)
//                                                 prepared into CACHE, as a setup's start
//                                                 does
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise; exits with 1
// when a job fails.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "copy/cd_extraction.h"
#include "copy/copy_session.h"
#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/keep_listings.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"

namespace {

bool MapPath(char letter, const std::string& path, bool readOnly) {
  std::string why;
  auto drive = mapping::OpenDrive(path, readOnly, why, mapping::WhenMissing::NewFloppy);
  if (!drive) {
    std::fprintf(stderr, "orv_copy_driver: %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  dos::Drives().Map(letter, std::move(drive), path);
  return true;
}

bool CopyDisk(int disk, const std::string& source, const std::string& dest) {
  if (!MapPath('S', source, true) || !MapPath('T', dest, false)) return false;
  bool cancelled = false;
  {
    // The session's end ends the command, as the disk creation's does.
    copy::CopySession session;
    {
      copy::ProgressWindow window(session);
      window->Label1->SetCaption("Creating Disk " + std::to_string(disk) + " ...");
      window->Show();
      ui::App().ProcessMessages();
      const copy::TargetRootScope target(session, "T:");
      const dos::KeepListings listings;
      window->StartGauge(fileutil::DirSize("S:", "*.*", true, session.CopyCancelled));
      copy::CopyTree(session, "S:", "T:");
    }
    cancelled = session.CopyCancelled;
  }
  dos::Drives().Unmap('S');
  dos::Drives().Unmap('T');
  return !cancelled;
}

bool Extract(const std::string& image, const std::string& cache) {
  if (!MapPath('D', image, true)) return false;
  copy::CopySession session;
  return copy::PreparedCd(session, "D:", cache).Ready();
}

int Usage() {
  std::fputs("usage: orv_copy_driver copy SRC DEST [SRC DEST]... | extract IMAGE CACHE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  const bool copying = job == "copy" && argc >= 4 && argc % 2 == 0;
  if (!copying && !(job == "extract" && argc == 4)) return Usage();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  ui::Application app;
  app.SetTitle("ORV CD");
  try {
    if (!copying) return Extract(argv[2], argv[3]) ? 0 : 1;
    for (int i = 2; i < argc; i += 2) {
      if (!CopyDisk(i / 2, argv[i], argv[i + 1])) return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orv_copy_driver: %s\n", error.what());
    return 1;
  }
  return 0;
}
