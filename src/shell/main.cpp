// The program entry: the DOS drive table from the command line, then the menu.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "copy/copy_session.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/params.h"
#include "platform/mapping/command_line.h"
#include "platform/programs/display.h"
#include "platform/programs/end_signals.h"
#include "platform/programs/startup_notice.h"
#include "platform/ui/application.h"
#include "resources/resources.h"
#include "shell/cd_search.h"
#include "shell/main_form.h"
#include "shell/unusable_cd.h"

namespace {

// A CD or drive that cannot be used, said on stderr with the option that named it and,
// where a display opens, in a box that names the file and the reason.
int ReportPathError(const mapping::CommandLine& line, const char* program) {
  std::cerr << "orvcd: " << line.error << "\n" << std::flush;
  const std::unique_ptr<programs::Display> display = programs::OpenDisplayOrEnd(program, 2);
  ui::Application application;
  application.SetWindowIcon(resources::kIcon, "png");
  application.SetTitle(kAppTitle);
  startup::ShowUnusableCd(line.problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Parsed before Qt sees the arguments, so that Qt takes none of the launcher's.
  const std::vector<std::string> args(argv + 1, argv + argc);
  mapping::CommandLine line = mapping::ParseCommandLine(args);
  switch (line.action) {
    case mapping::CommandLine::Action::Help:
      std::cout << mapping::UsageText("orvcd");
      return 0;
    case mapping::CommandLine::Action::Version:
      std::cout << "orvcd " ORVCD_VERSION "\n";
      return 0;
    case mapping::CommandLine::Action::UsageError:
      std::cerr << "orvcd: " << line.error << "\n" << mapping::UsageText("orvcd");
      return 2;
    case mapping::CommandLine::Action::PathError:
      return ReportPathError(line, argv[0]);
    case mapping::CommandLine::Action::Run:
      break;
  }
  cdsearch::CdNamedByOption = line.cdLetter != 0;
  dos::InstallDrives(std::move(line.drives));
  dos::SetParams(line.arguments);

  programs::KeepStartupNotice(programs::StartupNoticeFromEnvironment());
  const std::unique_ptr<programs::Display> display = programs::OpenDisplay(argv[0], "orvcd");
  ui::Application application;
  application.SetWindowIcon(resources::kIcon, "png");
  // Lets the desktop match the window with the installed desktop file and its icons.
  application.SetDesktopFileName(ORVCD_APP_ID);
  application.SetTitle(kAppTitle);
  // A session that ends, a terminal that closes or Ctrl+C end the program as Exit does,
  // also from inside a box.
  programs::EndOnSignals([] {
    copy::CancelCopy();
    ui::App().Quit();
  });
  MainForm = application.CreateForm<TMainForm>();
  return application.Run();
}
