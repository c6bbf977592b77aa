#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace programs {

// The desktop's start-up notification that the launcher was started with: the
// activation token of Wayland and the start-up id of X11. Qt's platform plugins take
// them out of the environment when the application object is made, so the program
// keeps them first and hands them on to the programs it starts.
struct StartupNotice {
  std::optional<std::string> activationToken;  // XDG_ACTIVATION_TOKEN
  std::optional<std::string> startupId;        // DESKTOP_STARTUP_ID
};

// The notice in this process's environment now.
StartupNotice StartupNoticeFromEnvironment();

// The notice kept for started programs; returns the one kept before.
StartupNotice KeepStartupNotice(StartupNotice notice);

// What a started program's environment adds to this process's: the kept notice's
// variables, by name.
std::vector<std::pair<std::string, std::string>> StartedProgramVariables();

}  // namespace programs
