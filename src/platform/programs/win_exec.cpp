/*
 * Starts a program from one command text. WinExec makes the first word an absolute DOS path,
 * LaunchOf checks the file and picks a native, Wine or DOSBox start by its kind, and the chosen
 * function fills a Launch that QProcess starts detached. A step that fails leaves its reason in
 * the shared ExecResult and ends the attempt, so Started turns true only after the process has
 * started. For native and Wine starts, paths on a CD that has host files move to the letter of
 * those files before they become host paths.
 */
#include "platform/programs/win_exec.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/params.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"
#include "platform/mapping/host_paths.h"
#include "platform/programs/dosbox.h"
#include "platform/programs/exe_kind.h"
#include "platform/programs/startup_notice.h"
#include "platform/programs/wine.h"
#include "platform/programs/wine_prefix.h"

namespace programs {
namespace {

// This process's environment, with the kept start-up notice.
QProcessEnvironment StartedProgramEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : StartedProgramVariables()) {
    // Replaces a value of the same name that the process still has, so the kept notice wins.
    environment.insert(QString::fromStdString(name), QString::fromStdString(value));
  }
  return environment;
}

// What to start: the host program with its arguments, and the host folder it runs in
// (empty: the launcher's own).
struct Launch {
  // The first entry is the program and each further one a single argument, blanks included.
  QStringList command;
  std::string hostFolder;
};

std::string MissingReason(int code) {
  switch (code) {
    case dos::kFileNotFound:
      return "The file does not exist";
    case dos::kPathNotFound:
      return "Its folder does not exist";
    case dos::kInvalidDrive:
      return "Its drive does not exist";
    default:
      return dos::IoErrorText(code);
  }
}

// The explanation of a program that needs what the host lacks, in the result.
void Explain(const dos::DosPath& program, ExeKind kind, bool haveWine, ExecResult& result) {
  // Needs a program with at least one component. For a 16-bit GAME.EXE the reason reads "GAME.EXE
  // is a 16-bit Windows program", and the explanation is that sentence, closed with a full stop,
  // plus what runs it.
  result.Reason = program.components.back() + " is " + KindName(kind);
  result.Explanation = result.Reason + ". " + WhatRunsIt(kind, haveWine);
}

QStringList Texts(const std::vector<std::string>& words) {
  QStringList texts;
  for (const std::string& word : words) texts << QString::fromStdString(word);
  return texts;
}

dos::DosPath FolderOf(dos::DosPath path) {
  // A path that is already a root stays as it is.
  if (!path.components.empty()) path.components.pop_back();
  return path;
}

// A path of the CD where the host has its files: on the letter of the CD's host files.
dos::DosPath OnHostFiles(dos::DosPath path, const CdView& cd) {
  // Only the letter changes: with the CD at D: and its files at E:, D:\SETUP\RUN.EXE becomes
  // E:\SETUP\RUN.EXE. Without host files the path stays on the CD's letter.
  if (path.drive == cd.letter && cd.files != 0) path.drive = cd.files;
  return path;
}

bool WineRunsIt(const std::optional<Wine>& wine, ExeKind kind) {
  return wine && (wine->runs32Bit || !Needs32BitWine(kind));
}

// The test for 0 keeps "no CD" from matching a path whose drive is not set.
bool OnCd(const dos::DosPath& path, const CdView& cd) { return cd.letter != 0 && path.drive == cd.letter; }

// The host folder that a native or plain Wine start runs in: the current DOS
// directory's; where that lies on an image without host files, the program's own.
bool CurrentHostFolder(const std::string& hostProgram, const CdView& cd, Launch& launch, ExecResult& result) {
  dos::DosPath current;
  if (const int code = dos::MakeAbsolute(dos::GetDir(0), current); code != 0) {
    result.Reason = "The current folder cannot be used: " + dos::IoErrorText(code);
    return false;
  }
  const std::string currentPath = OnHostFiles(current, cd).ToString();
  const int code = mapping::HostPath(currentPath, launch.hostFolder);
  std::uint8_t attr = 0;
  // Access denied for a folder whose attributes can still be read means that it exists for DOS but
  // has no host folder; other failures end the start.
  if (code == dos::kAccessDenied && dos::GetFAttr(currentPath, attr) == 0) {
    // Cuts the file name off: "/opt/game/run" has its last slash at 9 and gives "/opt/game". For
    // "/run" the slash is at 0, and the minimum of 1 keeps "/" instead of an empty text, which
    // would mean the launcher's own folder.
    launch.hostFolder = hostProgram.substr(0, std::max<std::size_t>(hostProgram.rfind('/'), 1));
  } else if (code != 0) {
    result.Reason = "The current folder cannot be used: " + dos::IoErrorText(code);
    return false;
  }
  return true;
}

bool HostProgram(const dos::DosPath& program, const CdView& cd, std::string& hostProgram, ExecResult& result) {
  if (const int code = mapping::HostPath(OnHostFiles(program, cd).ToString(), hostProgram); code != 0) {
    // LaunchOf has already read the file by its DOS path, so a denial here speaks of the missing
    // host file, not of a missing program.
    result.Reason = code == dos::kAccessDenied ? "The file has no host file to start" : MissingReason(code);
    return false;
  }
  return true;
}

bool NativeLaunch(const dos::DosPath& program, const std::vector<std::string>& args, const CdView& cd,
                  Launch& launch, ExecResult& result) {
  std::string hostProgram;
  if (!HostProgram(program, cd, hostProgram, result)) return false;
  // Asked of the same moved path that gave the host program, so both speak of one file.
  if (!mapping::IsHostExecutable(OnHostFiles(program, cd).ToString())) {
    result.Reason = "The file is not marked as executable";
    return false;
  }
  launch.command = QStringList{QString::fromStdString(hostProgram)} + Texts(args);
  return CurrentHostFolder(hostProgram, cd, launch, result);
}

// On the CD: "wine start /d <folder> <program>", by the paths the program sees in the
// prefix, so that its folder is current whatever other letters show the same place.
bool WineLaunchOnCd(const Wine& wine, const dos::DosPath& program, const std::vector<std::string>& args,
                    const CdView& cd, Launch& launch, ExecResult& result) {
  std::string hostRoot;
  if (const int code = mapping::HostPath(std::string(1, cd.files) + ":\\", hostRoot); code != 0) {
    result.Reason = "The CD has no host folder to show to Wine: " + dos::IoErrorText(code);
    return false;
  }
  const WineDrive drive = ShowCdInPrefix(WinePrefix(), cd.letter, hostRoot, wine.newPrefixArch);
  if (drive.letter == 0) {
    result.Reason = drive.why;
    return false;
  }
  dos::DosPath seen = program;
  // The letter that the prefix reports goes into the command, not the CD's own. If it is D,
  // D:\SETUP\RUN.EXE is started with "start /d D:\SETUP D:\SETUP\RUN.EXE".
  seen.drive = drive.letter;
  launch.command = QStringList{wine.program, "start", "/d", QString::fromStdString(FolderOf(seen).ToString()),
                               QString::fromStdString(seen.ToString())} +
                   Texts(args);
  // The process itself also needs a host folder to start in: the same folder, reached through the
  // CD's host files.
  if (const int code = mapping::HostPath(FolderOf(OnHostFiles(program, cd)).ToString(), launch.hostFolder);
      code != 0) {
    result.Reason = "Its folder has no host folder: " + dos::IoErrorText(code);
    return false;
  }
  return true;
}

bool WineLaunch(ExeKind kind, const dos::DosPath& program, const std::vector<std::string>& args, const CdView& cd,
                Launch& launch, ExecResult& result) {
  const std::optional<Wine> wine = FindWine();
  if (!WineRunsIt(wine, kind)) {
    // Reached both without Wine and with one that cannot run this kind; has_value tells them
    // apart, so that the advice names only the packages still needed.
    Explain(program, kind, wine.has_value(), result);
    return false;
  }
  if (OnCd(program, cd) && cd.files != 0) return WineLaunchOnCd(*wine, program, args, cd, launch, result);
  std::string hostProgram;
  if (!HostProgram(program, cd, hostProgram, result)) return false;
  launch.command = QStringList{wine->program, QString::fromStdString(hostProgram)} + Texts(args);
  return CurrentHostFolder(hostProgram, cd, launch, result);
}

bool DosboxLaunch(const dos::DosPath& program, const std::vector<std::string>& args, const CdView& cd,
                  Launch& launch, ExecResult& result) {
  std::string dosbox;
  if (host::FindOnSearchPath("dosbox", dosbox) != host::Error::None) {
    Explain(program, ExeKind::Dos, false, result);
    return false;
  }
  // The reason of a failure is written straight into the result by DosboxArguments.
  const std::optional<QStringList> arguments = DosboxArguments(program, args, cd.letter, result.Reason);
  if (!arguments) return false;
  // hostFolder stays empty: DOSBox starts in the launcher's folder, and its own start-up commands
  // change to the program's.
  launch.command = QStringList{QString::fromStdString(dosbox)} + *arguments;
  return true;
}

// What starts the program, or the reason why nothing can.
std::optional<Launch> LaunchOf(const dos::DosPath& program, const std::vector<std::string>& args,
                               const CdView& cd, ExecResult& result) {
  std::uint8_t attr = 0;
  if (const int code = dos::GetFAttr(result.Program, attr); code != 0) {
    result.Reason = MissingReason(code);
    return std::nullopt;
  }
  // Tested before the file is opened, so that a folder gets its own reason and not a read error.
  if ((attr & dos::faDirectory) != 0) {
    result.Reason = "It is a folder, not a program";
    return std::nullopt;
  }
  ExeKind kind = ExeKind::Unknown;
  if (const int code = ReadExeKind(result.Program, kind); code != 0) {
    result.Reason = "The file cannot be read: " + dos::IoErrorText(code);
    return std::nullopt;
  }
  Launch launch;
  // Stays false for an unknown kind, so that branch only has to set the reason.
  bool ready = false;
  if (kind == ExeKind::Native) {
    ready = NativeLaunch(program, args, cd, launch, result);
  } else if (RunsUnderWine(kind)) {
    ready = WineLaunch(kind, program, args, cd, launch, result);
  } else if (kind == ExeKind::Dos) {
    ready = DosboxLaunch(program, args, cd, launch, result);
  } else {
    result.Reason = "The file is not a program that this system can run";
  }
  return ready ? std::optional<Launch>(std::move(launch)) : std::nullopt;
}

}  // namespace

bool StartsFromHostFiles(const std::string& dosPath) {
  ExeKind kind = ExeKind::Unknown;
  // A DOS program ends here too, as DOSBox reads an image itself. Wine is looked for only when the
  // kind needs it.
  if (ReadExeKind(dosPath, kind) != 0 || !NeedsHostFiles(kind)) return false;
  return !RunsUnderWine(kind) || WineRunsIt(FindWine(), kind);
}

ExecResult WinExec(const std::string& CmdLine, [[maybe_unused]] int CmdShow, const CdView& cd) {
  ExecResult result;
  std::vector<std::string> words = dos::SplitArguments(CmdLine);
  if (words.empty()) {
    result.Reason = "No program was named";
    return result;
  }
  dos::DosPath program;
  if (const int code = dos::MakeAbsolute(words.front(), program); code != 0) {
    // There is no absolute path to report, so the result shows the word as it was given.
    result.Program = words.front();
    result.Reason = MissingReason(code);
    return result;
  }
  result.Program = program.ToString();
  const std::optional<Launch> launch =
      LaunchOf(program, std::vector<std::string>(words.begin() + 1, words.end()), cd, result);
  if (!launch) return result;
  QProcess process;
  // Each successful launch has put its program first, so front is valid here.
  process.setProgram(launch->command.front());
  process.setArguments(launch->command.mid(1));
  process.setWorkingDirectory(QString::fromStdString(launch->hostFolder));
  process.setProcessEnvironment(StartedProgramEnvironment());
  // The started program runs on after this QProcess object is gone, so only a failure to start is
  // seen here, not how the program ends.
  if (!process.startDetached()) {
    result.Reason = process.errorString().toStdString();
    return result;
  }
  result.Started = true;
  // Joined without quotes: an argument "A B" reads like two.
  result.HostCommand = launch->command.join(' ').toStdString();
  // An empty folder left the program in the launcher's own, so that one is reported.
  result.HostFolder = launch->hostFolder.empty() ? host::WorkingFolder() : launch->hostFolder;
  return result;
}

}  // namespace programs
