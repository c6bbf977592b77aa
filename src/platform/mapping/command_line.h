#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drive_table.h"

namespace mapping {

// What the command line asks for. Options are the arguments that begin with "--":
//   --drive X=PATH   map drive X to the host folder PATH (repeatable, last one wins)
//   --cd PATH        map PATH read-only as D: (or the first free letter after D:) and
//                    start in its root; an empty PATH, or none at the end of the line,
//                    names no CD (a desktop file's "--cd %f" started without a file)
//   --floppies DIR   map A: to a stack of blank floppies whose disks are images in DIR
//   -h, -?, --help   print the usage
//   -v, --version    print the version
// A PATH that is neither an existing folder nor an image file a drive reads is a path
// error: the options were right, the file or folder they name cannot be used. An
// argument that holds ":\" is always the launcher's; so is every other argument, "-x"
// and "/x" included. They are kept in order.
struct CommandLine {
  enum class Action { Run, Help, Version, UsageError, PathError };
  Action action = Action::Run;
  std::string error;                   // what was wrong, for UsageError and PathError
  std::string problem;                 // for PathError: the path and its reason alone, without the option
  std::vector<std::string> arguments;  // the launcher's own arguments
  dos::DriveTable drives;              // with the defaults C: = home, Z: = /
  char cdLetter = 0;                   // the letter --cd mapped; 0 when it named no CD
};

// Parses the arguments after the program name. hostCwd and home are absolute host
// folders; relative PATHs are taken against hostCwd.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& hostCwd,
                             const std::string& home);

// The same for the process: against its working folder and the user's home.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// Maps a drive (opened read-only from hostPath) as the CD: D:, or the first free letter
// after it. Returns the letter, or 0 when none is free.
char MapCd(dos::DriveTable& table, std::shared_ptr<dos::Drive> drive, const std::string& hostPath);

std::string UsageText(const std::string& program);

}  // namespace mapping
