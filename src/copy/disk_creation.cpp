#include "copy/disk_creation.h"

#include <cstdint>

#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/cd_root.h"
#include "fileutil/fileutil.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/keep_listings.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"

namespace copy {
namespace {

constexpr char kFloppy[] = "A:";

struct DiskSet {
  int count;
  const char* dirPrefix;  // below CdRoot; the disk number follows
  const char* name;       // the disks' labels begin with it
};

DiskSet DiskSetOf(const std::string& MenuKey) {
  if (MenuKey.find("2.2") != std::string::npos) return {5, "\\ORV22\\DISK", "ORV22"};
  return {7, "\\ORV3\\DISK", "ORV3"};
}

void CreateDisk(CopySession& session, int disk, const std::string& source) {
  ProgressWindow window(session);
  window->Label1->SetCaption("Creating Disk " + std::to_string(disk) + " ...");
  window->Show();
  ui::App().ProcessMessages();
  // A drive root is refused, so the floppy keeps what it holds.
  fileutil::DeleteTree(kFloppy);
  ui::App().ProcessMessages();
  const TargetRootScope target(session, kFloppy);
  // The sizes and the copy walk the same folders: each is listed once.
  const dos::KeepListings listings;
  window->StartGauge(fileutil::DirSize(source, "*.*", true, session.CopyCancelled));
  // A disk whose folder is not on the CD must not be reported as created.
  if (std::uint8_t attr = 0; dos::GetFAttr(source, attr) != 0 || (attr & dos::faDirectory) == 0) {
    throw dos::IoError(dos::kPathNotFound);
  }
  // The disk is what it will be before anyone is told it is done, also by an error box.
  try {
    CopyTree(session, source, kFloppy);
  } catch (const dos::IoError&) {
    (void)dos::FinishMedium(kFloppy[0]);
    throw;
  }
  dos::Check(dos::FinishMedium(kFloppy[0]));
}

}  // namespace

void CreateInstallDisks(CopySession& session, const std::string& MenuKey) {
  const DiskSet set = DiskSetOf(MenuKey);
  ui::App().MessageBox("Please have " + std::to_string(set.count) + " formated disks ready.", "Create Disks",
                       ui::MB_ICONINFORMATION | ui::MB_OK);
  for (int disk = 1; disk <= set.count; ++disk) {
    ui::MessageBeep(0);
    if (ui::App().MessageBox("Insert disk " + std::to_string(disk) + " in drive A:", "Insert Disk",
                             ui::MB_ICONINFORMATION | ui::MB_OKCANCEL) == ui::IDCANCEL) {
      return;
    }
    dos::Check(dos::MediumChanged(kFloppy[0], std::string(set.name) + " DISK" + std::to_string(disk)));
    CreateDisk(session, disk, fileutil::ShortString(CdRoot + set.dirPrefix + std::to_string(disk)));
    if (session.CopyCancelled) break;
  }
  if (session.CopyCancelled) return;
  ui::App().MessageBox(std::to_string(set.count) + " ORV disks have been created.", "Finished",
                       ui::MB_ICONINFORMATION | ui::MB_OK);
}

}  // namespace copy
