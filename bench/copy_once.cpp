// One tree copy as a whole process, as the disk creation does it, for timing beside
// cp -r and for strace and perf:  orv_copy_once SOURCE_FOLDER DEST_FOLDER
#include <QApplication>
#include <cstdio>

#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/keep_listings.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orv_copy_once SOURCE_FOLDER DEST_FOLDER\n");
    return 2;
  }
  QApplication qt(argc, argv);
  ui::Application app;
  dos::MapFolder(dos::Drives(), 'S', argv[1], true);
  dos::MapFolder(dos::Drives(), 'T', argv[2]);
  copy::CopySession session;
  copy::ProgressWindow window(session);
  window->Label1->SetCaption("Creating Disk 1 ...");
  window->Show();
  ui::App().ProcessMessages();
  const copy::TargetRootScope target(session, "T:");
  const dos::KeepListings listings;
  window->StartGauge(fileutil::DirSize("S:", "*.*", true, session.CopyCancelled));
  copy::CopyTree(session, "S:", "T:");
  return 0;
}
