#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace test {

// Writes a "#!" script that stands in for a started program: it writes its working
// directory and then each of its arguments, one a line, to the report file, which
// appears only once it is complete.
void WriteRecordingScript(const std::filesystem::path& script, const std::filesystem::path& report,
                          bool executable = true);

// The report's content once it exists; empty when it has not appeared in time.
std::string WaitForReport(const std::filesystem::path& report,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace test
