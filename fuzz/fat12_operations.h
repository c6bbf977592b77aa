#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The changes the FAT12 target makes after its walk, written at the input's end: its last
// byte counts them (up to 16), four bytes before it each, the first one nearest; what
// comes before them is the image.
namespace fuzz {

enum class Fat12Change : std::uint8_t { WriteFile, WriteUntilFull, Overwrite, Erase, MakeDir, RemoveDir, kCount };

struct Fat12Operation {
  Fat12Change change = Fat12Change::WriteFile;
  std::uint8_t folder = 0;  // which of the folders the walk found (and the made ones), modulo their count
  std::uint8_t name = 0;    // which of the names below
  std::uint8_t amount = 0;  // bytes written: amount * 61
};

// The names the changes use: 8.3 names, as the DOS layer hands a drive nothing else.
inline const std::vector<std::string>& Fat12Names() {
  static const std::vector<std::string> names{"F0.DAT", "F1.DAT", "F2", "SETUP.INF", "D0", "D1", "FONTS", "ORV3"};
  return names;
}

struct Fat12Input {
  std::span<const std::uint8_t> image;
  std::vector<Fat12Operation> operations;
};

Fat12Input SplitFat12Input(std::span<const std::uint8_t> input);
// The image without its trailing zeros (the target pads it to its size), then the changes.
std::vector<std::uint8_t> JoinFat12Input(std::vector<std::uint8_t> image,
                                         const std::vector<Fat12Operation>& operations);

}  // namespace fuzz
