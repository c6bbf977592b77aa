#pragma once

#include <string>
#include <vector>

#include "drives.h"

namespace dos {

// What the command line asks for. Options are the arguments that begin with "--":
//   --drive X=PATH   map drive X to the host folder PATH (repeatable, last one wins)
//   --cd PATH        map PATH read-only as D: (or the first free letter after D:) and
//                    start in its root
//   --floppies DIR   map A: to a stack of blank floppies whose disks are images in DIR
//   -h, -?, --help   print the usage
//   -v, --version    print the version
// A PATH that is neither an existing folder nor an image file a drive reads is a usage
// error. An argument that holds ":\" is always the launcher's; so is every other
// argument, "-x" and "/x" included. They are kept in order.
struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  std::string error;                   // what was wrong, for UsageError
  std::vector<std::string> arguments;  // the launcher's own arguments
  DriveTable drives;                   // with the defaults C: = home, Z: = /
};

// Parses the arguments after the program name. hostCwd and home are absolute host
// folders; relative PATHs are taken against hostCwd.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& hostCwd,
                             const std::string& home);

std::string UsageText(const std::string& program);

}  // namespace dos
