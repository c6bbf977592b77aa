/*
 * Starts a program named by a DOS command line as a detached host process. The command line is
 * split, the program and the current folder are translated to host paths, and the kind of the file
 * decides whether it runs directly or through Wine. Each step that fails leaves its reason in the
 * result and ends the attempt, so nothing is started unless all of them succeed.
 */
#include "platform/programs/win_exec.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/params.h"
#include "platform/mapping/host_paths.h"
#include "platform/programs/exe_kind.h"
#include "platform/programs/startup_notice.h"
#include "platform/programs/wine.h"

namespace programs {
namespace {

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

// Cuts after the last backslash or colon, so "C:\GAMES\RUN.EXE" and "C:RUN.EXE" both give
// "RUN.EXE". With neither present, npos + 1 wraps to 0 and the whole text stays.
std::string FileName(const std::string& dosPath) { return dosPath.substr(dosPath.find_last_of("\\:") + 1); }

// The explanation of a program that needs what the host lacks, in the result.
void Explain(const std::string& program, ExeKind kind, ExecResult& result) {
  result.Reason = FileName(program) + " is " + KindName(kind);
  result.Explanation = result.Reason + ". " + WhatRunsIt(kind);
}

// The host program and arguments that run the DOS program, or the reason why none can.
std::optional<QStringList> HostCommand(const std::string& program, const std::vector<std::string>& args,
                                       std::string& hostProgram, ExecResult& result) {
  if (const int code = dos::HostPath(program, hostProgram); code != 0) {
    result.Reason = MissingReason(code);
    return std::nullopt;
  }
  std::uint8_t attr = 0;
  // A folder has a host path too, so it passes the check above and must be caught before its
  // content is read.
  if (dos::GetFAttr(program, attr) == 0 && (attr & dos::faDirectory) != 0) {
    result.Reason = "It is a folder, not a program";
    return std::nullopt;
  }
  ExeKind kind = ExeKind::Unknown;
  if (const int code = ReadExeKind(program, kind); code != 0) {
    result.Reason = "The file cannot be read: " + dos::IoErrorText(code);
    return std::nullopt;
  }
  QStringList command;
  if (kind == ExeKind::Native) {
    if (!dos::IsHostExecutable(program)) {
      result.Reason = "The file is not marked as executable";
      return std::nullopt;
    }
  } else if (RunsUnderWine(kind)) {
    const std::optional<Wine> wine = FindWine();
    // A Wine without 32-bit support still serves DOS and 64-bit programs; for the other two kinds
    // it counts as no Wine at all.
    if (!wine || (Needs32BitWine(kind) && !wine->runs32Bit)) {
      Explain(program, kind, result);
      return std::nullopt;
    }
    // Wine goes first and so becomes the process to start, with the program's host path as its
    // first argument.
    command << wine->program;
  } else {
    result.Reason = "The file is not a program that this system can run";
    return std::nullopt;
  }
  command << QString::fromStdString(hostProgram);
  for (const std::string& arg : args) command << QString::fromStdString(arg);
  return command;
}

}  // namespace

ExecResult WinExec(const std::string& CmdLine, [[maybe_unused]] int CmdShow) {
  ExecResult result;
  std::vector<std::string> words = dos::SplitArguments(CmdLine);
  if (words.empty()) {
    result.Reason = "No program was named";
    return result;
  }
  dos::DosPath absolute;
  // A name that cannot be made absolute is kept as typed, and HostCommand then reports why it
  // fails.
  result.Program = dos::MakeAbsolute(words.front(), absolute) == 0 ? absolute.ToString() : words.front();
  std::string hostFolder;
  const int folderCode = dos::HostPath(dos::GetDir(0), hostFolder);
  // A folder of an image has no host folder to run in: the program runs in its own.
  std::uint8_t attr = 0;
  // kAccessDenied alone is not enough: the attributes must be readable as well before the folder
  // is taken as one in an image.
  const bool onImage = folderCode == dos::kAccessDenied && dos::GetFAttr(dos::GetDir(0), attr) == 0;
  if (folderCode != 0 && !onImage) {
    result.Reason = "The current folder cannot be used: " + dos::IoErrorText(folderCode);
    return result;
  }
  std::string hostProgram;
  const std::optional<QStringList> command =
      HostCommand(result.Program, std::vector<std::string>(words.begin() + 1, words.end()), hostProgram, result);
  if (!command) return result;
  // For "/opt/run" the last slash is at 4, giving "/opt"; for "/run" it is at 0, and the minimum
  // of 1 keeps the root "/" instead of an empty folder.
  if (onImage) hostFolder = hostProgram.substr(0, std::max<std::size_t>(hostProgram.rfind('/'), 1));
  QProcess process;
  process.setProgram(command->front());
  process.setArguments(command->mid(1));
  process.setWorkingDirectory(QString::fromStdString(hostFolder));
  process.setProcessEnvironment(StartedProgramEnvironment());
  if (!process.startDetached()) {
    result.Reason = process.errorString().toStdString();
    return result;
  }
  result.Started = true;
  // Joined with plain spaces for reading only: an argument that holds a space is not quoted here,
  // while the process received it whole.
  result.HostCommand = command->join(' ').toStdString();
  result.HostFolder = hostFolder;
  return result;
}

}  // namespace programs
