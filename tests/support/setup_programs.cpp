/*
 * Builds a setup program by picking the command line for its kind, running it through RunTool and
 * turning the exit status into a gtest assertion result.
 */
#include "support/setup_programs.h"

#include <string>
#include <vector>

#include "support/floppy_tools.h"

namespace test {

testing::AssertionResult BuildSetupProgram(SetupProgram program, const std::filesystem::path& path) {
  const std::filesystem::path sources = ORV_SETUP_SOURCES;
  std::vector<std::string> command;
  switch (program) {
    case SetupProgram::Probe32:
    case SetupProgram::Probe64:
      // Both probes come from the one source; the choice of compiler alone makes the program
      // 32-bit or 64-bit.
      command = {program == SetupProgram::Probe32 ? "i686-w64-mingw32-gcc" : "x86_64-w64-mingw32-gcc", "-O2",
                 "-o", path.string(), (sources / "probe.c").string()};
      break;
    case SetupProgram::Windows16:
    case SetupProgram::Dos:
      command = {
          "nasm",        "-f",
          "bin",         "-o",
          path.string(), (sources / (program == SetupProgram::Dos ? "dos_setup.asm" : "ne_setup.asm")).string()};
      break;
  }
  // Neither gcc nor nasm makes the folder of its output file.
  std::filesystem::create_directories(path.parent_path());
  const ToolRun run = RunTool(command);
  // A tool that sh cannot find counts as a failure too, with status 127.
  if (run.status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << command.front() << " (exit " << run.status
                                     << "; scripts/test installs it): " << run.output;
}

}  // namespace test
