#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Runs a reaction once in every pass of message processing, as a user who acts while
// a copy lets messages through. Stops when it goes.
class EveryMessagePass {
 public:
  explicit EveryMessagePass(std::function<void()> reaction);
  EveryMessagePass(const EveryMessagePass&) = delete;
  EveryMessagePass& operator=(const EveryMessagePass&) = delete;

 private:
  void Arm();

  QObject receiver_;
  std::function<void()> reaction_;
};

// The file descriptors the process holds open.
int OpenFileCount();

// The DOS date and time of a file, through the DOS layer.
std::uint32_t DosStamp(const std::string& dosPath);

// Every entry below a host folder, relative, "/" between names; folders end in "/".
std::vector<std::string> TreeListing(const std::filesystem::path& folder);

// Both host folders hold the same entries, and each file the same bytes and DOS stamp;
// the DOS paths name the two folders.
void ExpectSameTree(const std::filesystem::path& expected, const std::string& expectedDos,
                    const std::filesystem::path& actual, const std::string& actualDos);

// Every entry below a host folder, relative: a file with its bytes, a folder as "/",
// each with its modification time.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder);

// The top-level windows on screen, or not, that are not deleted.
int TopLevelWindows();

}  // namespace test
