#include "manual/manual_copy.h"

#include <cstdint>

#include "copy/file_copy.h"
#include "copy/progress_window.h"
#include "fileutil/cd_root.h"
#include "fileutil/fileutil.h"
#include "manual/inpdir.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"

namespace manual {
namespace {

using fileutil::ShortString;

constexpr std::uint8_t kOrdinaryFiles = dos::faReadOnly | dos::faArchive;

// Copies the file just found and every later one, until the search ends or the user
// cancels.
void CopyFound(copy::CopySession& session, const std::string& folder, const std::string& target,
               dos::SearchRec& found) {
  const copy::ProgressWindow progress(session);
  progress->Show();
  progress->Label1->SetCaption("Copying ORV Manual...");
  progress->Gauge1->SetProgress(0);
  ui::App().ProcessMessages();
  progress->Gauge1->SetMaxValue(fileutil::DirSize(folder, "*.PDF", true, session.CopyCancelled));
  while (session.DosResult == 0) {
    const std::string source = ShortString(folder + "\\" + found.Name);
    const std::string destination = ShortString(target + "\\" + found.Name);
    // Copying a file onto itself would empty it before it is read.
    if (!dos::SameFile(source, destination)) copy::CopyFile(session, source, destination);
    if (session.CopyCancelled) break;
    session.DosResult = fileutil::FindResult(dos::FindNext(found));
  }
  dos::FindClose(found);
}

}  // namespace

void CopyManual(copy::CopySession& session, const std::string& MenuKey) {
  const std::string manual = MenuKey == "COPY2.24MANUAL" ? "ORV22" : "ORV3";
  const ui::OwnedForm<inpdir::TInpDirectory> chooser = ui::CreateOwnedForm<inpdir::TInpDirectory>();
  session.InpDirectory = chooser.get();
  std::string target = "C:";
  if (inpdir::ChooseDirectory("Copy ORV Manual To...", target, *chooser) != 1) return;

  const std::string folder = ShortString(CdRoot + "\\" + manual + "\\MANUAL");
  dos::SearchRec found;
  session.DosResult =
      fileutil::FindResult(dos::FindFirst(ShortString(folder + "\\*.PDF"), kOrdinaryFiles, found));
  if (session.DosResult != 0) {
    ui::App().MessageBox("The ORV Manual could not be found!", "Error 2", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  CopyFound(session, folder, target, found);
  // The target's medium is what the box will say before it says it (a floppy of a
  // stack takes its name here).
  dos::Check(dos::FinishMedium(target.front()));
  if (session.CopyCancelled) {
    ui::App().MessageBox("File copy has been stopped.", "ORV Manual", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  } else {
    ui::App().MessageBox("The ORV manual has been copied.", "ORV Manual", ui::MB_OK | ui::MB_ICONINFORMATION);
  }
}

}  // namespace manual
