/*
 * Builds DOS drives out of host folders and prepares files, attributes and times directly on the
 * host. Map and MakeFull both go through MapTo to change the global drive table; Write and MakeDir
 * go through Host, which looks the letter up there, so a letter must be mapped first. Once
 * MakeFull has named a file, MapTo wraps each drive in a FullFilesDrive, and all of these share
 * one set of paths.
 */
#include "support/temp_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/host_folder/host_folder_drive.h"
#include "platform/mapping/open_drive.h"
#include "support/full_files_drive.h"

namespace test {
namespace {

std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvtest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::canonical(pattern);
}

// \SUB\A.TXT becomes SUB/A.TXT. Leading slashes must go, since path's operator/ would drop the
// drive's folder for an absolute right side.
std::string HostRelative(std::string_view relative) {
  std::string path(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (path.starts_with('/')) path.erase(0, 1);
  return path;
}

}  // namespace

// root_ is declared before saved_: if mkdtemp fails, the drive table has not been touched.
TempDrives::TempDrives() : root_(MakeTempFolder()), saved_(dos::InstallDrives(dos::DriveTable{})) {}

TempDrives::~TempDrives() {
  dos::InstallDrives(saved_);
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempDrives::Map(char letter, bool readOnly) {
  std::filesystem::path folder = root_ / std::string(1, letter);
  std::filesystem::create_directories(folder);
  MapTo(letter, folder, readOnly);
  return folder;
}

void TempDrives::MapTo(char letter, const std::filesystem::path& folder, bool readOnly) {
  if (fullFiles_->empty()) {
    dos::MapFolder(dos::Drives(), letter, folder.string(), readOnly);
    return;
  }
  auto drive = std::make_shared<dos::HostFolderDrive>(folder.string(), readOnly);
  dos::Drives().Map(letter, std::make_shared<FullFilesDrive>(std::move(drive), fullFiles_), folder.string());
}

void TempDrives::MakeFull(const std::filesystem::path& hostFile) {
  // Inserted before the loop, so that MapTo finds the set filled and wraps the drives.
  fullFiles_->insert(hostFile.string());
  for (char letter : dos::Drives().Letters()) {
    // Copied, as remapping the letter may replace the entry Find points to. The current directory
    // is carried across the remapping too.
    const dos::DriveMapping mapping = *dos::Drives().Find(letter);
    const std::string dir = dos::Drives().CurrentDir(letter);
    MapTo(letter, mapping.hostRoot, mapping.readOnly);
    dos::Drives().SetCurrentDir(letter, dir);
  }
}

std::filesystem::path TempDrives::Host(char letter, std::string_view relative) const {
  const dos::DriveMapping* drive = dos::Drives().Find(letter);
  if (drive == nullptr) throw std::logic_error("drive not mapped");
  const std::string rest = HostRelative(relative);
  return rest.empty() ? std::filesystem::path(drive->hostRoot) : std::filesystem::path(drive->hostRoot) / rest;
}

std::filesystem::path TempDrives::Write(char letter, std::string_view relative, std::string_view content) {
  std::filesystem::path path = Host(letter, relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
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

void SetDosAttrib(const std::filesystem::path& path, std::uint8_t bits) {
  char text[8];
  // Bits 0x21 give the text 0x21 with length 4, so the terminating zero stays out of the
  // attribute.
  const int length = std::snprintf(text, sizeof text, "0x%x", bits);
  if (setxattr(path.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(length), 0) != 0) {
    throw std::runtime_error("setxattr failed on " + path.string());
  }
}

std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void SetHostTime(const std::filesystem::path& path, int year, int month, int day, int hour, int minute,
                 int second) {
  // UTIME_OMIT leaves the access time as it is.
  const timespec times[2] = {{0, UTIME_OMIT}, {LocalTime(year, month, day, hour, minute, second), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace test
