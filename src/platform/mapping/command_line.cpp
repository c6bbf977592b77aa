/*
 * Turns the argument list into a CommandLine that holds the action, the opened drives and the
 * launcher's own arguments. One pass sorts the arguments and opens the paths of --drive and
 * --floppies as it meets them, while the path of --cd is only remembered and opened after the
 * loop. C: and Z: then get their defaults where nothing was mapped, and the current drive is
 * chosen last because it depends on the finished table. Help, version and errors return at once
 * with a fresh result, so drives mapped until then are dropped.
 */
#include "platform/mapping/command_line.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/host/files.h"
#include "platform/mapping/open_drive.h"

namespace mapping {
namespace {

// An option added here also needs its own branch in ParseCommandLine: whatever passes this test
// and is neither --cd nor --floppies is parsed as --drive.
bool TakesValue(const std::string& option) {
  return option == "--drive" || option == "--cd" || option == "--floppies";
}

// As the launcher reads its arguments: blanks and control characters do not count.
bool NamesCdRoot(const std::string& arg) {
  std::string squeezed;
  // The unsigned parameter keeps UTF-8 bytes above 0x7F, which as negative chars would compare
  // below the blank and be dropped. "D: \" is squeezed to "D:\" and so counts.
  std::ranges::copy_if(arg, std::back_inserter(squeezed), [](unsigned char c) { return c > ' '; });
  return squeezed.find(":\\") != std::string::npos;
}

// "X=PATH" of --drive.
bool ParseDriveValue(const std::string& value, char& letter, std::string& path) {
  // Three characters are the least that leave a path: "c=/" gives C and "/", while "c=" is
  // refused. The casts are needed because isalpha and toupper are undefined for negative chars.
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) return false;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  path = value.substr(2);
  return true;
}

// An action that needs nothing else: no drives, no arguments.
CommandLine Only(CommandLine::Action action) {
  CommandLine result;
  result.action = action;
  return result;
}

// Also the base of PathError, which passes its own action; problem stays empty here.
CommandLine UsageError(std::string error, CommandLine::Action action = CommandLine::Action::UsageError) {
  CommandLine result = Only(action);
  result.error = std::move(error);
  return result;
}

// A path an option names that cannot be used. The option's words are for stderr; whoever
// opened the file from a file manager never typed them.
CommandLine PathError(const std::string& option, const std::string& path, const std::string& why) {
  CommandLine result = UsageError("option " + option + ": " + path + " " + why, CommandLine::Action::PathError);
  result.problem = path + " " + why;
  return result;
}

}  // namespace

// The drive is moved into the table only when a letter was found; on 0 the table is unchanged.
char MapCd(dos::DriveTable& table, std::shared_ptr<dos::Drive> drive, const std::string& hostPath) {
  const char letter = table.FreeLetter('D');
  if (letter != 0) table.Map(letter, std::move(drive), hostPath);
  return letter;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& hostCwd,
                             const std::string& home) {
  CommandLine result;
  std::optional<std::string> cd;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Decided before any option test, so a single argument such as "--cd=D:\" goes to the launcher
    // and is not read as an option.
    const bool launchers = optionsEnded || NamesCdRoot(arg);
    if (!launchers && (arg == "-h" || arg == "-?")) return Only(CommandLine::Action::Help);
    if (!launchers && arg == "-v") return Only(CommandLine::Action::Version);
    if (launchers || !arg.starts_with("--")) {
      result.arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' splits, so "--drive=X=/a" gives the option "--drive" and the value
    // "X=/a". Without one, the option is the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string option = arg.substr(0, equals);
    if (option == "--help") return Only(CommandLine::Action::Help);
    if (option == "--version") return Only(CommandLine::Action::Version);
    if (!TakesValue(option)) return UsageError("unknown option " + option);
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, even when it begins with
      // "--" or holds ":\".
      value = args[++i];
    } else if (option != "--cd") {
      // A desktop file's "--cd %f" started without a file ends with a bare --cd.
      return UsageError("option " + option + " needs a value");
    }
    if (option == "--cd") {
      // The last --cd counts, and an empty one cancels those before it: "--cd a.iso --cd=" names
      // no CD.
      cd.reset();
      if (!value.empty()) cd = host::CanonicalFolder(value, hostCwd);
      continue;
    }
    if (option == "--floppies") {
      const std::string folder = host::CanonicalFolder(value, hostCwd);
      std::string why;
      std::shared_ptr<dos::Drive> drive = OpenFloppyFolder(folder, why);
      if (!drive) return PathError(option, folder, why);
      result.drives.Map('A', std::move(drive), folder);
      continue;
    }
    char letter = 0;
    std::string path;
    if (!ParseDriveValue(value, letter, path)) return UsageError("option --drive expects X=PATH, not " + value);
    const std::string folder = host::CanonicalFolder(path, hostCwd);
    std::string why;
    // Opened while parsing, so a new floppy image for a missing path is made here, before the
    // later arguments are looked at.
    std::shared_ptr<dos::Drive> drive = OpenDrive(folder, false, why, WhenMissing::NewFloppy);
    if (!drive) return PathError(option, folder, why);
    result.drives.Map(letter, std::move(drive), folder);
  }

  // Waits for the end of the loop so that letters given by --drive are taken first, wherever --cd
  // stood on the line.
  if (cd) {
    std::string why;
    std::shared_ptr<dos::Drive> drive = OpenDrive(*cd, true, why);
    if (!drive) return PathError("--cd", *cd, why);
    result.cdLetter = MapCd(result.drives, std::move(drive), *cd);
    if (result.cdLetter == 0) return UsageError("no drive letter is free for --cd");
  }
  // The defaults come after the CD and only fill gaps, so a letter given to --drive or the CD is
  // kept.
  if (result.drives.Find('C') == nullptr) MapFolder(result.drives, 'C', host::CanonicalFolder(home, hostCwd));
  if (result.drives.Find('Z') == nullptr) MapFolder(result.drives, 'Z', "/");
  if (result.cdLetter != 0) {
    result.drives.SetCurrentDrive(result.cdLetter);
  } else {
    dos::SetCurrentFromHost(result.drives, host::CanonicalFolder(hostCwd, "/"));
  }
  return result;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  return ParseCommandLine(args, host::WorkingFolder(), host::HomeFolder());
}

// The option names and the C: and Z: defaults are repeated here by hand, so a change to the parser
// has to be made in this text too.
std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [--drive X=PATH]... [--cd PATH] [--floppies DIR] [ARGUMENT]...\n"
         "The launcher menu of the ORV software CD.\n"
         "\n"
         "  --drive X=PATH  map drive X: to the folder, CD image or floppy image PATH\n"
         "                  (repeatable; the last one for a letter wins); a missing PATH\n"
         "                  in an existing folder becomes a new blank floppy image\n"
         "  --cd PATH       map the folder or CD image PATH read-only as the CD, drive D:\n"
         "                  or the first free letter after it, and start in its root; an\n"
         "                  empty or missing PATH names none\n"
         "  --floppies DIR  make A: a floppy drive with a stack of blank disks, each\n"
         "                  written disk an image in DIR\n"
         "  -h, -?, --help  show this help and exit\n"
         "  -v, --version   show the version and exit\n"
         "\n"
         "Unless mapped, C: is your home folder and Z: is /. An ARGUMENT that holds \":\\\"\n"
         "names the root of the CD, for example 'D:\\', whatever else it holds. With no CD\n"
         "named and none in the working folder, the launcher looks for a mounted disc, then\n"
         "asks where the CD is.\n";
}

}  // namespace mapping
