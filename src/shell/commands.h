#pragma once

#include <span>
#include <string>

// The command table of the menu: an item's caption, normalised, is its key.
namespace commands {

enum class Action { LaunchSetup, CreateInstallDisks, CopyManual, InstallReader, Exit };

struct MenuCommand {
  const char* key;
  Action action;
  const char* dir;  // below CdRoot, for LaunchSetup
};

std::span<const MenuCommand> MenuCommands();
// The first row whose key equals MenuKey; nullptr for none.
const MenuCommand* FindCommand(const std::string& MenuKey);

}  // namespace commands
