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
  if (StartFromCd("SETUP.EXE", launchDir + "\\SETUP.EXE")) ui::App().Terminate();
}

void TMainForm::StartReaderInstaller() {
  const std::string installer = fileutil::ShortString(CdRoot + "\\ACROBAT\\AR32E30.EXE");
  StartFromCd(installer, installer);
}

// A program that needs host files and lies on an image starts from the CD's prepared
// copy, which it sees at the CD's letter all the same.
bool TMainForm::StartFromCd(const std::string& CmdLine, const std::string& program) {
  programs::CdView cd{CdRoot.front(), CdRoot.front()};
  std::unique_ptr<copy::PreparedCd> copy;
  if (copy::NeedsExtraction(program) && programs::StartsFromHostFiles(program)) {
    copy = Prepared(program);
    if (!copy) return false;
    cd.files = copy->Letter();
  }
  return StartProgram(CmdLine, cd);
}

// The copy of the CD that a program on an image starts from. While another copy runs
// (it was just cancelled, and this runs inside its message processing) there is none.
std::unique_ptr<copy::PreparedCd> TMainForm::Prepared(const std::string& program) {
  if (copy::CopyRunning()) return nullptr;
  copy::CopySession session;
  std::string why;
  const std::string cacheFolder = mapping::CdCacheFolder(CdRoot.front(), why);
  if (cacheFolder.empty()) {
    const std::string folder = program.substr(0, program.rfind('\\'));
    ReportStartFailure("Cannot start the program in " + folder + ".\n" + why + ".");
    return nullptr;
  }
  auto copy = std::make_unique<copy::PreparedCd>(session, CdRoot, cacheFolder);
  if (!copy->Ready()) copy.reset();
  return copy;
}

bool TMainForm::StartProgram(const std::string& CmdLine, const programs::CdView& cd) {
  const programs::ExecResult result = programs::WinExec(CmdLine, programs::SW_SHOWNORMAL, cd);
  if (result.Started) {
    std::cerr << "orvcd: started " << result.Program << " (" << result.HostCommand << ") in " << result.HostFolder
              << "\n";
    return true;
  }
  ReportStartFailure(result.Explanation.empty() ? "Cannot start " + result.Program + ".\n" + result.Reason + "."
                                                : result.Explanation);
  return false;
}

// In a box, and on stderr for a launcher started from a terminal or by a desktop that
// keeps its output.
void TMainForm::ReportStartFailure(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::cerr << "orvcd: " << line << "\n";
  ui::App().MessageBox(text, kAppTitle, ui::MB_ICONSTOP | ui::MB_OK);
}
