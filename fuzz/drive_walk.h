#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/drive.h"

// The walk every drive target makes: each folder listed from the root on, each entry
// looked up again by the name it was listed under, each file read to its end. The
// limits keep a damaged medium's folders that share their data (a tree of 10^19 paths
// in 100 KB) from turning the walk itself into the hang.
namespace fuzz {

struct WalkLimits {
  std::size_t folders = 64;
  std::size_t depth = 12;
  std::size_t entries = 2000;                     // looked up and read in all
  std::uint64_t bytes = std::uint64_t{16} << 20;  // read in all
};

struct Walked {
  std::vector<dos::DosNames> folders;  // the root first
  std::vector<dos::DosNames> files;
};

// Stops the process with the message: what the drive did is wrong.
[[noreturn]] void Finding(const std::string& what, const dos::DosNames& path);

Walked WalkDrive(dos::Drive& drive, const WalkLimits& limits = {});

std::string Joined(const dos::DosNames& path);

}  // namespace fuzz
