// The FAT12 drive over an image made of the input (see fat12_operations.h): it opens,
// every folder is listed and every file read; then the input's changes run (files
// written, a disk written full, files overwritten and erased, folders made and
// removed), each one a command of its own. An image that was consistent before must be
// consistent once the drive has closed it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drive_walk.h"
#include "fat12_check.h"
#include "fat12_operations.h"
#include "memory_file.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/fat12_image/fat12_geometry.h"

namespace {

// Sparse images of up to 2 GB are FAT12 too; a larger one is fuzzed as far as the input goes.
constexpr std::uint64_t kMaxPadded = std::uint64_t{4} << 20;
constexpr std::uint64_t kMaxWritten = std::uint64_t{4} << 20;

void Write(dos::DriveFile& file, std::size_t size, std::uint8_t fill) {
  const std::vector<std::uint8_t> bytes(size, fill);
  std::size_t done = 0;
  file.Write(bytes.data(), bytes.size(), done);
}

void WriteUntilFull(dos::DriveFile& file) {
  const std::vector<std::uint8_t> block(64 * 1024, 0xA5);
  for (std::uint64_t written = 0; written < kMaxWritten; written += block.size()) {
    std::size_t done = 0;
    if (file.Write(block.data(), block.size(), done) != dos::kOk || done < block.size()) return;
  }
}

void Run(dos::Drive& drive, const fuzz::Fat12Operation& op, std::vector<dos::DosNames>& folders) {
  dos::DosNames path = folders[op.folder % folders.size()];
  path.push_back(fuzz::Fat12Names()[op.name % fuzz::Fat12Names().size()]);
  std::unique_ptr<dos::DriveFile> file;
  switch (op.change) {
    case fuzz::Fat12Change::WriteFile:
      if (drive.Create(path, file) == dos::kOk) Write(*file, op.amount * 61u, op.name);
      break;
    case fuzz::Fat12Change::WriteUntilFull:
      if (drive.Create(path, file) == dos::kOk) WriteUntilFull(*file);
      break;
    case fuzz::Fat12Change::Overwrite:
      if (drive.Open(path, dos::OpenMode::ReadWrite, file) == dos::kOk) Write(*file, op.amount * 61u, op.folder);
      break;
    case fuzz::Fat12Change::Erase:
      drive.Erase(path);
      break;
    case fuzz::Fat12Change::MakeDir:
      if (drive.MakeDir(path) == dos::kOk) folders.push_back(path);
      break;
    case fuzz::Fat12Change::RemoveDir:
      drive.RemoveDir(path);
      break;
    case fuzz::Fat12Change::kCount:
      break;
  }
  if (file) file->Close();
  drive.CommandEnded();
}

std::uint64_t PaddedSize(std::span<const std::uint8_t> image) {
  const std::optional<dos::Fat12Geometry> geometry = dos::ParseBootSector(image.data(), image.size());
  if (!geometry || geometry->ImageBytes() > kMaxPadded) return 0;
  return geometry->ImageBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  const fuzz::Fat12Input input = fuzz::SplitFat12Input({data, size});
  file.Fill(input.image.data(), input.image.size(), PaddedSize(input.image));
  const bool soundBefore = !fuzz::Fat12Problem(file.Bytes());
  {
    dos::ErrorCode error = dos::kOk;
    const std::shared_ptr<dos::Drive> drive = dos::OpenFat12Drive(file.Path(), error);
    if (!drive) return 0;
    drive->VolumeLabel();
    std::vector<dos::DosNames> folders = fuzz::WalkDrive(*drive).folders;
    for (const fuzz::Fat12Operation& op : input.operations) Run(*drive, op, folders);
  }
  if (!soundBefore) return 0;
  if (const std::optional<std::string> problem = fuzz::Fat12Problem(file.Bytes())) {
    fuzz::Finding("the drive left a sound image damaged: " + *problem, {});
  }
  return 0;
}
