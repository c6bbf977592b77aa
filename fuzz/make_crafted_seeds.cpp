// Makes seeds for the fuzz targets:
//   make_crafted_seeds crafted DIR   the crafted images and the texts, into DIR/<target>/
//   make_crafted_seeds iso IN OUT    a CD image as the ISO target takes it (from sector 16 on)
//   make_crafted_seeds fat12 IN OUT  a floppy image as the FAT12 target takes it, with its changes
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "crafted_fat12.h"
#include "crafted_iso.h"
#include "fat12_operations.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Change = fuzz::Fat12Change;

// The ISO target puts this many zeros back before its input, so both constants must stay equal.
constexpr std::size_t kSystemArea = std::size_t{16} * 2048;

void Save(const fs::path& path, const Bytes& bytes) {
  // An ofstream creates a file but not the folders above it.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copied by range, so the zero bytes that Args puts between arguments are kept.
void Save(const fs::path& path, const std::string& text) { Save(path, Bytes(text.begin(), text.end())); }

Bytes Load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take raw bytes; formatted reading would skip whitespace.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An image of 32768 bytes or fewer has nothing after the system area and gives an empty seed.
Bytes IsoSeed(const Bytes& image) {
  return image.size() > kSystemArea ? Bytes(image.begin() + kSystemArea, image.end()) : Bytes();
}

// Two runs of changes: small files, a folder made and removed; a disk written full.
const std::vector<std::vector<fuzz::Fat12Operation>>& Changes() {
  // Folder numbers are taken modulo the folders known at that moment. On an image without folders,
  // the first run writes 50 * 61 = 3050 bytes to F0.DAT, makes D0 as folder 1 and puts F1.DAT into
  // it; folder 2 of 2 is the root again. F1.DAT has to be erased before D0 can be removed as an
  // empty folder. The second run erases the file that filled the disk, so that the next one has
  // freed clusters to fill.
  static const std::vector<std::vector<fuzz::Fat12Operation>> changes{
      {{Change::WriteFile, 0, 0, 50},
       {Change::MakeDir, 0, 4, 0},
       {Change::WriteFile, 1, 1, 200},
       {Change::Overwrite, 0, 0, 255},
       {Change::Erase, 0, 0, 0},
       {Change::WriteFile, 2, 3, 9},
       {Change::Erase, 1, 1, 0},
       {Change::RemoveDir, 0, 4, 0}},
      {{Change::WriteUntilFull, 0, 2, 0},
       {Change::Erase, 0, 2, 0},
       {Change::WriteUntilFull, 1, 1, 0},
       {Change::MakeDir, 1, 5, 0},
       {Change::WriteFile, 1, 6, 3}},
  };
  return changes;
}

// One image gives a seed for each run of changes: "a.img" becomes "a.img.0" and "a.img.1".
void SaveFat12(const fs::path& out, const Bytes& image) {
  for (std::size_t i = 0; i < Changes().size(); ++i) {
    Save(out.string() + "." + std::to_string(i), fuzz::JoinFat12Input(image, Changes()[i]));
  }
}

void Args(const fs::path& path, const std::vector<std::string>& args) {
  std::string text;
  // Built by count, since the literal "\0" would convert to an empty string and join the arguments
  // without a separator.
  for (const std::string& arg : args) text += (text.empty() ? "" : std::string(1, '\0')) + arg;
  Save(path, text);
}

void Crafted(const fs::path& dir) {
  for (const auto& [name, image] : fuzz::CraftedIsoImages()) Save(dir / "iso" / name, IsoSeed(image));
  for (const auto& [name, image] : fuzz::CraftedFat12Images()) SaveFat12(dir / "fat12" / name, image);

  // The doubled backslash leaves \040 in the file, the mount table's octal form of a space. The
  // fields before the lone dash vary in number, from one to two here.
  Save(dir / "mounts" / "table",
       "22 27 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:13 - proc proc rw\n"
       "27 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
       "95 27 11:0 / /media/user/ORV\\040CD rw,nosuid,nodev,relatime shared:52 - iso9660 /dev/sr0 ro\n"
       "96 27 7:0 / /run/media/u/DISC ro master:1 master:2 - udf /dev/loop0 ro,uid=1000\n");
  // Lines at the edge of the format: escaped backslash, tab and newline, a relative mount point,
  // missing fields, bare dashes, a lone backslash and an octal escape cut short.
  Save(dir / "mounts" / "odd",
       "1 2 3:4 / /a\\134b\\011c\\012 rw - x\\040y z\n5 6 7:8 / relative rw - ext4 x\n"
       "1 2 3 4 5 - \n- - - - - - -\n9 9 9:9 / /\\ rw - t\\07 s\n");

  // Options appear both as "--cd x" and as "--cd=x", so the seeds reach both spellings.
  const fs::path line = dir / "command_line";
  Args(line / "drive_image", {"--drive", "A=a.img", "--cd", "cd.iso", "E:\\"});
  Args(line / "drive_new", {"--drive=B=new.img", "--drive=C=cd", "--drive", "b=disks/x.img"});
  Args(line / "floppies", {"--floppies", "disks/set", "--cd=", "x", "-q", "/y"});
  Args(line / "cd_folder", {"--cd", "cd", "--", "--help", "d :\\"});
  Args(line / "bad", {"--drive", "1=cd", "--drive", "A=notes.txt", "--cd", "missing", "--bogus"});
  Args(line / "help", {"-?", "-v", "--version=1"});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "crafted") {
    Crafted(args[1]);
  } else if (args.size() == 3 && args[0] == "iso") {
    Save(args[2], IsoSeed(Load(args[1])));
  } else if (args.size() == 3 && args[0] == "fat12") {
    SaveFat12(args[2], Load(args[1]));
  } else {
    std::cerr << "usage: make_crafted_seeds crafted DIR | iso IN OUT | fat12 IN OUT\n";
    return 2;
  }
  return 0;
}
