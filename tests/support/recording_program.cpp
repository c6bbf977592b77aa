/*
 * Sets up a handshake through the file system: the script writes its report under a temporary name
 * and renames it, and WaitForReport polls for the final name.
 */
#include "support/recording_program.h"

#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/temp_drives.h"

namespace test {

void WriteRecordingScript(const std::filesystem::path& script, const std::filesystem::path& report,
                          bool executable) {
  std::filesystem::create_directories(script.parent_path());
  std::ofstream out(script, std::ios::binary | std::ios::trunc);
  // The report path stands in single quotes, so it must contain none itself, and it should be
  // absolute, since the script runs in whatever folder it is started from.
  out << "#!/bin/sh\n"
      << "{ pwd; for arg in \"$@\"; do echo \"$arg\"; done; } > '" << report.string() << ".part'\n"
      << "/bin/mv '" << report.string() << ".part' '" << report.string() << "'\n";
  // Closing flushes, so the check below also catches a failed last write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + script.string());
  using std::filesystem::perms;
  std::filesystem::permissions(script, executable ? perms::owner_all | perms::group_read | perms::others_read
                                                  : perms::owner_read | perms::owner_write);
}

std::string WaitForReport(const std::filesystem::path& report, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!std::filesystem::exists(report)) {
    if (std::chrono::steady_clock::now() > deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ReadHostFile(report);
}

}  // namespace test
