#include "shell/commands.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "copy/cd_extraction.h"
#include "copy/copy_session.h"
#include "copy/disk_creation.h"
#include "fileutil/fileutil.h"
#include "manual/manual_copy.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/cd_cache.h"
#include "platform/programs/win_exec.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"
#include "shell/main_form.h"

namespace commands {
namespace {

constexpr MenuCommand kCommands[] = {
    {"INSTALL3.1", Action::LaunchSetup, "\\ORV3\\DISK1"},
    {"ORVBRAMBLEINSTALLATION", Action::LaunchSetup, "\\ORV3\\DISK1"},
    {"INSTALL2.24", Action::LaunchSetup, "\\ORV22\\DISK1"},
    {"CREATE3.1INSTALLATIONDISKS", Action::CreateInstallDisks, nullptr},
    {"CREATE2.24INSTALLATIONDISKS", Action::CreateInstallDisks, nullptr},
    {"COPY3.1MANUAL", Action::CopyManual, nullptr},
    {"COPY2.24MANUAL", Action::CopyManual, nullptr},
    {"COPYMANUAL", Action::CopyManual, nullptr},
    {"INSTALLACROBATREADER", Action::InstallReader, nullptr},
    {"ORVQUILLONINSTALLATION", Action::LaunchSetup, "\\ORVQUILL"},
    {"ORVVANTORINSTALLATION", Action::LaunchSetup, "\\ORVVANT"},
    {"ORVMARLOINSTALLATION", Action::LaunchSetup, "\\ORVMARL"},
    {"EXIT", Action::Exit, nullptr},
};

}  // namespace

std::span<const MenuCommand> MenuCommands() { return kCommands; }

const MenuCommand* FindCommand(const std::string& MenuKey) {
  const auto row =
      std::ranges::find_if(kCommands, [&](const MenuCommand& command) { return MenuKey == command.key; });
  return row == std::end(kCommands) ? nullptr : &*row;
}

}  // namespace commands

void TMainForm::LabelClick(ui::Label* Sender) {
  std::string MenuKey = Sender->Caption();
  fileutil::NormalizeName(MenuKey);
  const commands::MenuCommand* command = commands::FindCommand(MenuKey);
  if (command == nullptr) return;
  switch (command->action) {
    case commands::Action::LaunchSetup:
      LaunchSetup(command->dir);
      break;
    case commands::Action::CreateInstallDisks:
      RunCopyCommand(copy::CreateInstallDisks, MenuKey);
      break;
    case commands::Action::CopyManual:
      RunCopyCommand(manual::CopyManual, MenuKey);
      break;
    case commands::Action::InstallReader:
      StartReaderInstaller();
      break;
    case commands::Action::Exit:
      copy::CancelCopy();
      ui::App().Terminate();
      break;
  }
}

// One copy command at a time: one clicked while another one runs does nothing.
void TMainForm::RunCopyCommand(void (*command)(copy::CopySession&, const std::string&),
                               const std::string& MenuKey) {
  if (copy::CopyRunning()) return;
  copy::CopySession session;
  command(session, MenuKey);
}

// A failed change of directory raises the run-time I/O error: the default error box
// reports it and the menu stays open.
void TMainForm::LaunchSetup(const std::string& dir) {
  copy::CancelCopy();
  const std::string launchDir = fileutil::ShortString(CdRoot + dir);
  dos::Check(dos::ChDir(launchDir));
  if (!copy::NeedsExtraction(launchDir)) {
    if (StartProgram("SETUP.EXE")) ui::App().Terminate();
    return;
  }
  const std::unique_ptr<copy::ExtractedFolder> copy = Extracted(dir);
  if (!copy) return;
  // The copy's letter goes with it: the launch folder on the CD is current again after.
  dos::Check(dos::ChDir(copy->Path()));
  const bool started = StartProgram("SETUP.EXE", launchDir + "\\SETUP.EXE");
  dos::Check(dos::ChDir(launchDir));
  if (started) ui::App().Terminate();
}

void TMainForm::StartReaderInstaller() {
  constexpr char kInstaller[] = "\\ACROBAT\\AR32E30.EXE";
  const std::string installer = fileutil::ShortString(CdRoot + kInstaller);
  if (!copy::NeedsExtraction(installer)) {
    StartProgram(installer);
    return;
  }
  const std::unique_ptr<copy::ExtractedFolder> copy = Extracted(kInstaller);
  if (copy) StartProgram(copy->Path(), installer);
}

// The copy that a program on an image starts from. While another copy runs (it was
// just cancelled, and this runs inside its message processing) there is none.
std::unique_ptr<copy::ExtractedFolder> TMainForm::Extracted(const std::string& below) {
  if (copy::CopyRunning()) return nullptr;
  copy::CopySession session;
  std::string why;
  const std::string cacheFolder = dos::CdCacheFolder(CdRoot.front(), why);
  if (cacheFolder.empty()) {
    ui::App().MessageBox(
        "Cannot start the program in " + fileutil::ShortString(CdRoot + below) + ".\n" + why + ".", kAppTitle,
        ui::MB_ICONSTOP | ui::MB_OK);
    return nullptr;
  }
  auto copy = std::make_unique<copy::ExtractedFolder>(session, CdRoot, below, cacheFolder);
  if (!copy->Ready()) copy.reset();
  return copy;
}

bool TMainForm::StartProgram(const std::string& CmdLine, const std::string& cdPath) {
  const programs::ExecResult result = programs::WinExec(CmdLine, programs::SW_SHOWNORMAL);
  if (result.Started) {
    // A program of a prepared copy is named by its place on the CD, which the user knows.
    std::cerr << "orvcd: started " << (cdPath.empty() ? result.Program : cdPath) << " (" << result.HostCommand
              << ") in " << result.HostFolder << "\n";
    return true;
  }
  const std::string text =
      result.Explanation.empty()
          ? "Cannot start " + (cdPath.empty() ? result.Program : cdPath) + ".\n" + result.Reason + "."
          : result.Explanation;
  ui::App().MessageBox(text, kAppTitle, ui::MB_ICONSTOP | ui::MB_OK);
  return false;
}
