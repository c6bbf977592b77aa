// The command line: the input split at NUL bytes into up to 16 arguments, parsed in a
// fresh working folder that holds a folder, a CD image, a floppy image and a plain
// file, and is removed after each run. --drive with a missing path makes a blank floppy
// image, so the arguments name only paths below that folder: a leading "/" (also after
// "=") becomes "_", and ".." becomes "._".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crafted_iso.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/mapping/command_line.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What every run's folder gets: made once, hard-linked into each.
const fuzz::TempFolder& Store() {
  static const fuzz::TempFolder store("orv-fuzz-store");
  static const bool made = [] {
    if (dos::CreateBlankFloppy(store.Path() + "/a.img", "DISK") != dos::kOk) std::abort();
    for (const auto& [name, bytes] : fuzz::CraftedIsoImages()) {
      if (name != "sound.iso") continue;
      std::ofstream(store.Path() + "/cd.iso", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(store.Path() + "/notes.txt") << "not an image\n";
    return true;
  }();
  (void)made;
  return store;
}

void MakeWorkingFolder(const std::string& cwd) {
  for (const char* file : {"a.img", "cd.iso", "notes.txt"})
    fs::create_hard_link(Store().Path() + "/" + file, cwd + "/" + file);
  fs::create_directories(cwd + "/cd/ORV3");
  std::ofstream(cwd + "/cd/ORV3/SETUP.EXE") << "MZ";
  fs::create_directory(cwd + "/disks");
  fs::create_directory(cwd + "/home");
}

std::string Confined(std::string arg) {
  for (std::size_t at; (at = arg.find("..")) != std::string::npos;) arg[at + 1] = '_';
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '/' && (i == 0 || arg[i - 1] == '=')) arg[i] = '_';
  }
  return arg;
}

std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size && args.size() <= 16; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  if (args.size() > 16) args.pop_back();
  for (std::string& arg : args) arg = Confined(arg);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TempFolder cwd("orv-fuzz-cwd");
  MakeWorkingFolder(cwd.Path());
  const mapping::CommandLine line =
      mapping::ParseCommandLine(Arguments(data, size), cwd.Path(), cwd.Path() + "/home");
  if (line.action == mapping::CommandLine::Action::UsageError && line.error.empty()) std::abort();
  // A path error's box says the path and its reason: its stderr line without the option.
  if (line.action == mapping::CommandLine::Action::PathError &&
      (line.problem.empty() || !line.error.ends_with(": " + line.problem)))
    std::abort();
  return 0;
}
