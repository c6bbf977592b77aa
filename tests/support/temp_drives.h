#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos/drive_table.h"

namespace test {

// A fresh temporary folder whose subfolders are mapped as drives. While it lives the
// process's drive table holds only its drives; the table before it comes back after.
class TempDrives {
 public:
  TempDrives();
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // Maps the letter to a new subfolder named after it and returns that folder.
  std::filesystem::path Map(char letter, bool readOnly = false);
  // Maps the letter to a given host folder.
  void MapTo(char letter, const std::filesystem::path& folder, bool readOnly = false);

  const std::filesystem::path& Root() const { return root_; }
  // The host path below a mapped letter's folder; relative uses "\" or "/".
  std::filesystem::path Host(char letter, std::string_view relative = {}) const;

  // Host-side set-up: a file with its content (folders made on the way), a folder.
  std::filesystem::path Write(char letter, std::string_view relative, std::string_view content = {});
  std::filesystem::path MakeDir(char letter, std::string_view relative);

  // Makes a drive and its directory current, as ChDir would.
  void SetCurrent(char letter, std::string dir = "\\");

  // From now on the host file at this path takes no byte written to it through a drive,
  // as on a full medium: for drives mapped before and after.
  void MakeFull(const std::filesystem::path& hostFile);

 private:
  std::filesystem::path root_;
  dos::DriveTable saved_;
  std::shared_ptr<std::set<std::string>> fullFiles_ = std::make_shared<std::set<std::string>>();
};

// A host path of the program's text (UTF-8), and back: on Windows a narrow path is
// read in the ANSI code page otherwise.
std::filesystem::path HostPath(std::string_view text);
std::string HostText(const std::filesystem::path& path);

// Removes a folder and all it holds; read-only files too, which Windows does not remove.
void RemoveTree(const std::filesystem::path& folder);

// A new folder below the host's temporary one, named prefix and a random number.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// Writes the DOS attributes of a host file: the user.DOSATTRIB attribute ("0x%x"), or
// on Windows the file's own attributes.
void SetDosAttrib(const std::filesystem::path& path, std::uint8_t bits);
// Seconds since the epoch of a local date and time.
std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second);
// Gives a host file this local time as its modification time.
void SetHostTime(const std::filesystem::path& path, int year, int month, int day, int hour, int minute,
                 int second);
// A host file's modification and access times, in seconds since the epoch.
struct HostTimes {
  std::int64_t modified = 0;
  std::int64_t accessed = 0;
};
HostTimes TimesOf(const std::filesystem::path& path);
// The contents of a host file; writes one whole, or throws.
std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace test
