#include "manual/manual_copy.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "shell/cd_root.h"
#include "copy/fcopy.h"
#include "fileutil/fileutil.h"
#include "manual/inpdir.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"

namespace manual {
namespace {

using fileutil::DosResult;
using fileutil::ShortString;

constexpr std::uint8_t kOrdinaryFiles = dos::faReadOnly | dos::faArchive;
constexpr unsigned kBlockSize = 2048;

struct FreeForm {
  void operator()(QWidget* form) const { ui::App().FreeForm(form); }
};

// Every block read moves the gauge by a whole block, the last one that reads nothing
// too; a sum that the gauge refuses leaves it where it was.
void Advance(ui::Gauge& gauge) {
  gauge.SetProgress(static_cast<std::int32_t>(static_cast<std::uint32_t>(gauge.Progress()) + kBlockSize));
}

// The copy's date and time; a copy that cannot be reopened keeps its own, silently.
void GiveStamp(const std::string& destination, std::uint32_t stamp) {
  dos::File copy(destination);
  if (copy.Reset() == 0) {
    fileutil::SetFileStamp(copy, stamp);
    (void)copy.Close();
  }
  (void)dos::IOResult();
}

void CopyFile(const std::string& source, const std::string& destination, ui::Gauge& gauge) {
  dos::File from(source);
  dos::Check(from.Reset(dos::FileMode::ReadOnly, 1));
  std::uint32_t stamp = 0;
  fileutil::GetFileStamp(from, stamp);
  dos::File to(destination);
  dos::Check(to.Rewrite(1));
  std::array<char, kBlockSize> buffer;
  unsigned numRead = 0;
  unsigned numWritten = 0;
  do {
    dos::Check(from.BlockRead(buffer.data(), kBlockSize, numRead));
    Advance(gauge);
    ui::App().ProcessMessages();
    if (fcopy::CopyCancelled) break;
    // A write that the target cannot take whole raises "Disk full".
    dos::Check(to.BlockWrite(buffer.data(), numRead, numWritten));
    ui::App().ProcessMessages();
    if (fcopy::CopyCancelled) break;
  } while (numWritten == numRead && numRead != 0);
  dos::Check(from.Close());
  dos::Check(to.Close());
  GiveStamp(destination, stamp);
}

// Copies the file just found and every later one, until the search ends or the user
// cancels.
void CopyFound(const std::string& folder, const std::string& target, dos::SearchRec& found) {
  const fcopy::ProgressWindow progress;
  progress->Show();
  progress->Label1->SetCaption("Copying ORV Manual...");
  progress->Gauge1->SetProgress(0);
  ui::App().ProcessMessages();
  progress->Gauge1->SetMaxValue(fileutil::DirSize(folder, "*.PDF", true));
  while (DosResult == 0) {
    const std::string source = ShortString(folder + "\\" + found.Name);
    const std::string destination = ShortString(target + "\\" + found.Name);
    // Copying a file onto itself would empty it before it is read.
    if (!dos::SameFile(source, destination)) CopyFile(source, destination, *progress->Gauge1);
    if (fcopy::CopyCancelled) break;
    DosResult = static_cast<std::int16_t>(dos::FindNext(found));
  }
  dos::FindClose(found);
}

}  // namespace

void CopyManual(const std::string& MenuKey) {
  const std::string manual = MenuKey == "COPY2.24MANUAL" ? "ORV22" : "ORV3";
  const std::unique_ptr<inpdir::TInpDirectory, FreeForm> chooser(ui::App().CreateForm<inpdir::TInpDirectory>());
  inpdir::InpDirectory = chooser.get();
  std::string target = "C:";
  if (inpdir::ChooseDirectory("Copy ORV Manual To...", target, *chooser) != 1) return;

  const std::string folder = ShortString(CdRoot + "\\" + manual + "\\MANUAL");
  dos::SearchRec found;
  DosResult = static_cast<std::int16_t>(dos::FindFirst(ShortString(folder + "\\*.PDF"), kOrdinaryFiles, found));
  if (DosResult != 0) {
    ui::App().MessageBox("The ORV Manual could not be found!", "Error 2", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  CopyFound(folder, target, found);
  if (fcopy::CopyCancelled) {
    ui::App().MessageBox("File copy has been stopped.", "ORV Manual", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  } else {
    ui::App().MessageBox("The ORV manual has been copied.", "ORV Manual", ui::MB_OK | ui::MB_ICONINFORMATION);
  }
}

}  // namespace manual
