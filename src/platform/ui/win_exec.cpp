/*
 * Starts a program from a DOS command line as a detached host process, and gives a readable reason
 * when it cannot. The line is split into words, the first is made an absolute DOS path, and the
 * file's opening bytes decide whether it runs directly or through wine. Helpers fill in the reason
 * and return an empty optional, so the caller passes the failure on without adding text.
 */
#include "platform/ui/win_exec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/params.h"
#include "platform/dos/resolve.h"

namespace ui {
namespace {

enum class Kind { Native, Windows, Unknown };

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

// The kind of program, from the file's first bytes; a read failure gives its reason.
std::optional<Kind> ReadKind(const std::string& program, std::string& reason) {
  dos::File file(program);
  std::array<char, 4> head{};
  unsigned got = 0;
  int code = file.Reset(dos::FileMode::ReadOnly, 1);
  if (code == 0) code = file.BlockRead(head.data(), static_cast<unsigned>(head.size()), got);
  if (code != 0) {
    dos::IOResult();  // handled here
    reason = "The file cannot be read: " + dos::IoErrorText(code);
    return std::nullopt;
  }
  // The view covers only the bytes really read, so an empty or very short file matches no longer
  // signature and ends as Unknown.
  const std::string_view start(head.data(), got);
  // The literal is split because the E would otherwise be read as another hex digit of the escape.
  if (start.starts_with("\x7F" "ELF") || start.starts_with("#!")) return Kind::Native;
  if (start.starts_with("MZ")) return Kind::Windows;
  return Kind::Unknown;
}

// The host program and arguments that run the DOS program, or the reason why none can.
std::optional<QStringList> HostCommand(const std::string& program, const std::vector<std::string>& args,
                                       std::string& reason) {
  std::string hostProgram;
  if (const int code = dos::HostPath(program, hostProgram); code != 0) {
    reason = MissingReason(code);
    return std::nullopt;
  }
  std::uint8_t attr = 0;
  // A failed attribute query is not reported here: the check is passed over and reading the file
  // comes next.
  if (dos::GetFAttr(program, attr) == 0 && (attr & dos::faDirectory) != 0) {
    reason = "It is a folder, not a program";
    return std::nullopt;
  }
  const std::optional<Kind> kind = ReadKind(program, reason);
  if (!kind) return std::nullopt;
  QStringList command;
  switch (*kind) {
    case Kind::Native:
      // Only native files need the executable mark; a Windows program is handed to wine as an
      // argument.
      if (!dos::IsHostExecutable(program)) {
        reason = "The file is not marked as executable";
        return std::nullopt;
      }
      break;
    case Kind::Windows: {
      const QString wine = QStandardPaths::findExecutable("wine");
      if (wine.isEmpty()) {
        reason = "It is a DOS or Windows program, and wine is not installed to run it";
        return std::nullopt;
      }
      command << wine;
      break;
    }
    case Kind::Unknown:
      reason = "The file is not a program that this system can run";
      return std::nullopt;
  }
  // DOS calls above use the DOS path, but the new process needs the host path. For a Windows
  // program the list becomes wine, program, arguments.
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
  // If the name cannot be made absolute, it is kept as typed, so the result still names a program.
  result.Program = dos::MakeAbsolute(words.front(), absolute) == 0 ? absolute.ToString() : words.front();
  std::string hostFolder;
  // The DOS current folder is translated to its host folder, which becomes the working directory
  // of the new process.
  if (const int code = dos::HostPath(dos::GetDir(0), hostFolder); code != 0) {
    result.Reason = "The current folder cannot be used: " + dos::IoErrorText(code);
    return result;
  }
  const std::optional<QStringList> command =
      HostCommand(result.Program, std::vector<std::string>(words.begin() + 1, words.end()), result.Reason);
  if (!command) return result;
  QProcess process;
  process.setProgram(command->front());
  process.setArguments(command->mid(1));
  process.setWorkingDirectory(QString::fromStdString(hostFolder));
  // Does not wait for the program to end: Started means that it was launched, not that it
  // succeeded.
  if (!process.startDetached()) {
    result.Reason = process.errorString().toStdString();
    return result;
  }
  result.Started = true;
  return result;
}

}  // namespace ui
