#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos/drive.h"

// The kinds of drive the contract suite runs over. Each makes a drive that holds the
// suite's tree (Tree below), writable or read-only where its medium can be either; the
// file FULL.BIN, once created, takes only what the medium has room for.
namespace test {

namespace fs = std::filesystem;

// The tree every drive holds at the start: files stamped at kSeedTime (local), LOCKED.TXT
// with the DOS read-only attribute where the kind keeps attributes.
struct Tree {
  static constexpr int kSeedTime[6] = {2001, 2, 3, 4, 5, 6};
  // Writes the tree into a host folder, times and attributes included.
  static void WriteTo(const fs::path& folder);
  // Makes the tree through a drive's own calls (for the kinds that start blank).
  static void MakeOn(dos::Drive& drive);
  static std::uint32_t SeedStamp();
};

struct HostFolderKind {
  static constexpr bool kWritable = true;
  static constexpr bool kReadOnlyMedium = true;
  static constexpr bool kAttributes = true;
  std::shared_ptr<dos::Drive> Make(const fs::path& work, bool readOnly);
};

struct IsoKind {
  static constexpr bool kWritable = false;
  static constexpr bool kReadOnlyMedium = true;
  static constexpr bool kAttributes = false;
  std::shared_ptr<dos::Drive> Make(const fs::path& work, bool readOnly);
  // The tree's image with DATA.BIN's extent past the end of the image.
  std::shared_ptr<dos::Drive> Damaged(const fs::path& work);
};

struct Fat12Kind {
  static constexpr bool kWritable = true;
  static constexpr bool kReadOnlyMedium = true;
  static constexpr bool kAttributes = true;
  std::shared_ptr<dos::Drive> Make(const fs::path& work, bool readOnly);
  // The tree's image with DATA.BIN's chain looping back onto its first cluster.
  std::shared_ptr<dos::Drive> Damaged(const fs::path& work);
};

// Its disks are blank and its own: there is no read-only one, nor attributes to seed.
struct FloppyStackKind {
  static constexpr bool kWritable = true;
  static constexpr bool kReadOnlyMedium = false;
  static constexpr bool kAttributes = false;
  std::shared_ptr<dos::Drive> Make(const fs::path& work, bool readOnly);
};

struct MemoryKind {
  static constexpr bool kWritable = true;
  static constexpr bool kReadOnlyMedium = true;
  static constexpr bool kAttributes = true;
  std::shared_ptr<dos::Drive> Make(const fs::path& work, bool readOnly);
};

}  // namespace test
