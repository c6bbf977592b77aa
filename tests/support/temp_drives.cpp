/*
 * Gives tests a private set of drives on a temporary host folder, along with helpers that prepare
 * and inspect host files behind those drives. TempDrives swaps the process's drive table on
 * construction and puts the old one back on destruction; the mapping methods in between work on
 * the installed table. A letter must be mapped before Host, Write or MakeDir can resolve a path on
 * it. The free functions use the host's file system directly, with separate Windows and POSIX
 * versions where attributes and times differ.
 */
#include "support/temp_drives.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#endif

#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/host_folder/host_folder_drive.h"
#include "platform/mapping/open_drive.h"
#include "support/full_files_drive.h"

namespace test {
namespace {

// Turns "\DIR\A.TXT" into "DIR/A.TXT". Leading slashes must go, because joining an absolute path
// to the drive's folder would discard that folder.
std::string HostRelative(std::string_view relative) {
  std::string path(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (path.starts_with('/')) path.erase(0, 1);
  return path;
}

}  // namespace

std::filesystem::path HostPath(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string HostText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void RemoveTree(const std::filesystem::path& folder) {
  std::error_code ignored;
#ifdef _WIN32
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, ignored);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    SetFileAttributesW(entry->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
#endif
  // Errors are dropped, since the destructor of TempDrives comes through here and must not throw
  // over a leftover file.
  std::filesystem::remove_all(folder, ignored);
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
    // create_directory returns false when the name is already taken, and the next attempt draws
    // new numbers; other errors throw. The canonical form has symbolic links in the temporary path
    // resolved.
    if (std::filesystem::create_directory(folder)) return std::filesystem::canonical(folder);
  }
  throw std::runtime_error("no temporary folder could be made");
}

// The folder is made before the table is swapped, so a failure to make it leaves the process's
// drives as they were.
TempDrives::TempDrives() : root_(MakeTempFolder("orvtest-")), saved_(dos::InstallDrives(dos::DriveTable{})) {}

TempDrives::~TempDrives() {
  // The old table returns first, so that the installed drives never point into a folder that is
  // being removed.
  dos::InstallDrives(saved_);
  RemoveTree(root_);
}

std::filesystem::path TempDrives::Map(char letter, bool readOnly) {
  std::filesystem::path folder = root_ / std::string(1, letter);
  std::filesystem::create_directories(folder);
  MapTo(letter, folder, readOnly);
  return folder;
}

void TempDrives::MapTo(char letter, const std::filesystem::path& folder, bool readOnly) {
  // Drives are wrapped only once some file counts as full. Each wrapper shares the one set, so
  // files added later reach it as well.
  if (fullFiles_->empty()) {
    mapping::MapFolder(dos::Drives(), letter, HostText(folder), readOnly);
    return;
  }
  auto drive = std::make_shared<dos::HostFolderDrive>(HostText(folder), readOnly);
  dos::Drives().Map(letter, std::make_shared<FullFilesDrive>(std::move(drive), fullFiles_), HostText(folder));
}

void TempDrives::MakeFull(const std::filesystem::path& hostFile) {
  // Must come before the loop: MapTo looks at whether the set is empty to decide on the wrapper.
  fullFiles_->insert(SamePath(HostText(hostFile)));
  for (char letter : dos::Drives().Letters()) {
    // A copy, because MapTo replaces this letter's mapping while its root and read-only flag are
    // still needed.
    const dos::DriveMapping mapping = *dos::Drives().Find(letter);
    // Kept across the remapping and set again below, so that making a file full does not move a
    // test's current directory.
    const std::string dir = dos::Drives().CurrentDir(letter);
    MapTo(letter, HostPath(mapping.hostRoot), mapping.readOnly);
    dos::Drives().SetCurrentDir(letter, dir);
  }
}

std::filesystem::path TempDrives::Host(char letter, std::string_view relative) const {
  const dos::DriveMapping* drive = dos::Drives().Find(letter);
  if (drive == nullptr) throw std::logic_error("drive not mapped");
  const std::string rest = HostRelative(relative);
  // The root is returned by itself, as joining an empty path would add a trailing separator.
  return rest.empty() ? HostPath(drive->hostRoot) : HostPath(drive->hostRoot) / HostPath(rest);
}

std::filesystem::path TempDrives::Write(char letter, std::string_view relative, std::string_view content) {
  std::filesystem::path path = Host(letter, relative);
  std::filesystem::create_directories(path.parent_path());
  WriteHostFile(path, content);
  return path;
}

std::filesystem::path TempDrives::MakeDir(char letter, std::string_view relative) {
  std::filesystem::path path = Host(letter, relative);
  std::filesystem::create_directories(path);
  return path;
}

void TempDrives::SetCurrent(char letter, std::string dir) {
  dos::Drives().SetCurrentDrive(letter);
  dos::Drives().SetCurrentDir(letter, std::move(dir));
}

#ifdef _WIN32

// Windows keeps the DOS attributes themselves.
void SetDosAttrib(const std::filesystem::path& path, std::uint8_t bits) {
  // Bits other than these four are dropped. When none is left, FILE_ATTRIBUTE_NORMAL stands for a
  // file without attributes.
  const DWORD attributes =
      bits & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  if (!SetFileAttributesW(path.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL)) {
    throw std::runtime_error("SetFileAttributes failed on " + path.string());
  }
}

#else

void SetDosAttrib(const std::filesystem::path& path, std::uint8_t bits) {
  char text[8];
  // Read-only and archive, 0x21, become the text "0x21". The length leaves out the terminating
  // zero, so that is not stored in the attribute.
  const int length = std::snprintf(text, sizeof text, "0x%x", bits);
  if (setxattr(path.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(length), 0) != 0) {
    throw std::runtime_error("setxattr failed on " + path.string());
  }
}

#endif

std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from zero: March 1995 is stored as year 95, month 2.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void SetHostTime(const std::filesystem::path& path, int year, int month, int day, int hour, int minute,
                 int second) {
#ifdef _WIN32
  // A folder's too: std::filesystem sets times through a call that opens files only.
  const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // FILETIME counts steps of 100 nanoseconds from 1601, so the seconds are scaled by ten million
  // and shifted by the distance to 1970. One second after the epoch gives 116444736010000000.
  const auto ticks = static_cast<std::uint64_t>(LocalTime(year, month, day, hour, minute, second) * 10'000'000 +
                                                116'444'736'000'000'000);
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &time);
  // Closed before the throw below, so a failed SetFileTime does not leak the handle.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!set) throw std::runtime_error("cannot set the time of " + path.string());
#else
  // The first entry is the access time, which UTIME_OMIT leaves alone; only the modification time
  // changes.
  const timespec times[2] = {{0, UTIME_OMIT}, {LocalTime(year, month, day, hour, minute, second), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
#endif
}

#ifdef _WIN32

HostTimes TimesOf(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) throw std::runtime_error("no times");
  const auto seconds = [](FILETIME time) {
    // The inverse of the sum in SetHostTime. The high half is widened before the shift, since
    // shifting a 32-bit value by 32 is undefined. Fractions of a second are cut off by the
    // division.
    const auto ticks = static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return (ticks - 116'444'736'000'000'000) / 10'000'000;
  };
  return {seconds(data.ftLastWriteTime), seconds(data.ftLastAccessTime)};
}

#else

HostTimes TimesOf(const std::filesystem::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path.string());
  return {st.st_mtim.tv_sec, st.st_atim.tv_sec};
}

#endif

// Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty string,
// so a test that must tell it from an empty file has to check that it exists.
std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so this check also catches a missing
  // parent folder.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace test
