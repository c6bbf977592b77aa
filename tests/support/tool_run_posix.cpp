/*
 * Runs an outside tool through the shell and collects its exit status and output.
 */
#include <sys/wait.h>

#include <cstdio>

#include "support/floppy_tools.h"
#include "support/shell_words.h"

namespace test {

std::string ToolPath(const std::filesystem::path& path) { return path.string(); }

ToolRun RunTool(const std::vector<std::string>& words) {
  std::string command = "MTOOLS_SKIP_CHECK=1 PATH=\"$PATH:/usr/sbin:/sbin\"";
  // Quoted word by word, so the shell passes each on unchanged as one argument.
  for (const std::string& word : words) command.append(1, ' ').append(ShellQuoted(word));
  command += " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Read to the end before pclose, so the tool can finish writing.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, got);
  const int status = pclose(pipe);
  // A tool ended by a signal has no exit code and reports -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace test
