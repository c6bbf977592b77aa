#include <windows.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/floppy_tools.h"
#include "support/shell_words.h"
#include "support/temp_drives.h"

// Under Wine the outside tools are the host's own programs: a Windows program can start
// one (Wine runs a Linux program that CreateProcess is given), but it can neither wait
// for it nor read its exit status. So the shell that runs the tool writes its output and
// status into files, the status last, under a name that appears only when complete.
namespace test {
namespace {

using ToUnix = char*(__cdecl*)(const wchar_t*);

// The Linux path that Wine maps a Windows path to; the text as it is when it is none.
std::string UnixPath(const std::string& word) {
  static const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  const bool windowsPath = word.size() >= 3 && std::isalpha(static_cast<unsigned char>(word[0])) &&
                           word[1] == ':' && (word[2] == '\\' || word[2] == '/');
  if (!windowsPath || toUnix == nullptr) return word;
  const std::filesystem::path path(word);
  char* unix = toUnix(path.c_str());
  if (unix == nullptr) return word;
  std::string converted(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return converted;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::string ToolPath(const std::filesystem::path& path) { return UnixPath(path.string()); }

ToolRun RunTool(const std::vector<std::string>& words) {
  ToolRun run;
  const std::filesystem::path work = MakeTempFolder("orvtool-");
  const std::string output = UnixPath((work / "output").string());
  const std::string status = UnixPath((work / "status").string());
  std::string command = "MTOOLS_SKIP_CHECK=1 PATH=\"$PATH:/usr/bin:/bin:/usr/sbin:/sbin\"";
  for (const std::string& word : words) command.append(1, ' ').append(ShellQuoted(UnixPath(word)));
  command += " >" + ShellQuoted(output) + " 2>&1 </dev/null; echo $? >" + ShellQuoted(status + ".part") +
             "; mv " + ShellQuoted(status + ".part") + " " + ShellQuoted(status) + "\n";
  std::ofstream(work / "run.sh", std::ios::binary) << command;
  std::wstring line = L"/bin/sh " + std::filesystem::path(UnixPath((work / "run.sh").string())).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(work / "status") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (std::filesystem::exists(work / "status")) {
      run.status = std::stoi(ReadAll(work / "status"));
      run.output = ReadAll(work / "output");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return run;
}

}  // namespace test
