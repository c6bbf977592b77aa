/*
 * Walks a drive breadth first and aborts through Finding when its answers contradict each other.
 * WalkDrive appends subfolders to the list it is going through and hands files to ReadWhole, which
 * draws on one byte budget for the whole walk. A failed listing, open or read is accepted and
 * passed over, while a listed name that does not resolve is a finding.
 */
#include "drive_walk.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

// Reads the file to its end. A read that reports no error has read what the listing
// said the file holds, no more and no less.
void ReadWhole(dos::Drive& drive, const dos::DosNames& path, std::uint32_t listedSize, std::uint64_t& budget) {
  std::unique_ptr<dos::DriveFile> file;
  if (drive.Open(path, dos::OpenMode::Read, file) != dos::kOk) return;
  std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
  std::uint64_t total = 0;
  for (;;) {
    // A spent budget leaves before the size comparison: the total of a file read in part proves
    // nothing.
    if (budget == 0) return;
    std::size_t done = 0;
    if (file->Read(buffer.data(), buffer.size(), done) != dos::kOk) return;
    if (done > buffer.size()) Finding("read more than asked", path);
    total += done;
    // Clamped because the budget is unsigned: with 10 bytes left, a read of 65536 gives 0 instead
    // of wrapping.
    budget -= std::min<std::uint64_t>(budget, done);
    // A file of exactly 65536 bytes takes a second read, which returns 0.
    if (done < buffer.size()) break;
  }
  if (total != listedSize) {
    Finding("read " + std::to_string(total) + " bytes of a file listed with " + std::to_string(listedSize), path);
  }
  file->Close();
}

}  // namespace

namespace {

// Names on a damaged medium hold any byte.
std::string Printable(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= ' ' && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void Finding(const std::string& what, const dos::DosNames& path) {
  std::fprintf(stderr, "FINDING: %s: \\%s\n", Printable(what).c_str(), Printable(Joined(path)).c_str());
  std::abort();
}

std::string Joined(const dos::DosNames& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : "\\") + name;
  return text;
}

Walked WalkDrive(dos::Drive& drive, const WalkLimits& limits) {
  Walked walked;
  walked.folders.push_back({});
  std::uint64_t budget = limits.bytes;
  std::size_t seen = 0;
  for (std::size_t next = 0; next < walked.folders.size() && seen < limits.entries; ++next) {
    // A copy, since the push_back below may reallocate the vector and leave a reference dangling.
    const dos::DosNames folder = walked.folders[next];
    std::vector<dos::DirEntry> entries;
    if (drive.List(folder, entries) != dos::kOk) continue;
    for (const dos::DirEntry& entry : entries) {
      if (++seen > limits.entries) break;
      dos::DosNames path = folder;
      path.push_back(entry.dosName);
      dos::Lookup lookup;
      if (drive.Resolve(path, lookup) != dos::kOk || !lookup.exists) Finding("a listed entry is not found", path);
      if ((entry.attr & dos::faDirectory) != 0) {
        // The root's path is empty, so with a depth of 12 the deepest folder kept has 11 names.
        if (walked.folders.size() < limits.folders && path.size() < limits.depth) walked.folders.push_back(path);
      } else {
        ReadWhole(drive, path, entry.size, budget);
        walked.files.push_back(std::move(path));
      }
    }
  }
  return walked;
}

}  // namespace fuzz
