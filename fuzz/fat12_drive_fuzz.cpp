// The FAT12 drive over an image made of the input (see fat12_operations.h): it opens,
// every folder is listed and every file read; then the input's changes run (files
// written, a disk written full, files overwritten and erased, folders made and
// removed), each one a command of its own. On an image that was consistent before, a
// file written reads back as written, and the image is consistent once the drive has
// closed it.
#include <algorithm>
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

// What a new file was given: its bytes are all `fill`.
struct Written {
  bool known = true;  // every write took its bytes or said the disk was full
  std::uint64_t bytes = 0;
  std::uint8_t fill = 0;
};

void Write(dos::DriveFile& file, std::size_t size, Written& written) {
  const std::vector<std::uint8_t> bytes(size, written.fill);
  std::size_t done = 0;
  const dos::ErrorCode error = file.Write(bytes.data(), bytes.size(), done);
  written.known = written.known && (error == dos::kOk ? done == size : error == dos::kDiskFull);
  written.bytes += done;
}

void WriteUntilFull(dos::DriveFile& file, Written& written) {
  constexpr std::size_t kBlock = std::size_t{64} * 1024;
  while (written.known && written.bytes < kMaxWritten) {
    const std::uint64_t before = written.bytes;
    Write(file, kBlock, written);
    if (written.bytes - before < kBlock) return;
  }
}

// A new file that was written and closed without an error reads back as it was written.
void CheckReadBack(dos::Drive& drive, const dos::DosNames& path, const Written& written) {
  std::unique_ptr<dos::DriveFile> file;
  if (drive.Open(path, dos::OpenMode::Read, file) != dos::kOk)
    fuzz::Finding("a file just written does not open", path);
  std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
  std::uint64_t total = 0;
  for (std::size_t done = buffer.size(); done == buffer.size();) {
    if (file->Read(buffer.data(), buffer.size(), done) != dos::kOk)
      fuzz::Finding("a file just written does not read", path);
    if (std::any_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(done),
                    [&](std::uint8_t b) { return b != written.fill; })) {
      fuzz::Finding("a file just written reads other bytes", path);
    }
    total += done;
  }
  if (total != written.bytes) {
    fuzz::Finding("a file of " + std::to_string(written.bytes) + " bytes written reads " + std::to_string(total),
                  path);
  }
}

void Run(dos::Drive& drive, const fuzz::Fat12Operation& op, std::vector<dos::DosNames>& folders, bool sound) {
  dos::DosNames path = folders[op.folder % folders.size()];
  path.push_back(fuzz::Fat12Names()[op.name % fuzz::Fat12Names().size()]);
  std::unique_ptr<dos::DriveFile> file;
  Written written{true, 0, static_cast<std::uint8_t>(op.amount ^ op.name)};
  bool made = false;
  switch (op.change) {
    case fuzz::Fat12Change::WriteFile:
      made = drive.Create(path, file) == dos::kOk;
      if (made) Write(*file, std::size_t{op.amount} * 61, written);
      break;
    case fuzz::Fat12Change::WriteUntilFull:
      made = drive.Create(path, file) == dos::kOk;
      if (made) WriteUntilFull(*file, written);
      break;
    case fuzz::Fat12Change::Overwrite:
      if (drive.Open(path, dos::OpenMode::ReadWrite, file) == dos::kOk)
        Write(*file, std::size_t{op.amount} * 61, written);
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
  const bool closed = file && file->Close() == dos::kOk;
  drive.CommandEnded();
  if (sound && made && closed && written.known) CheckReadBack(drive, path, written);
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
    for (const fuzz::Fat12Operation& op : input.operations) Run(*drive, op, folders, soundBefore);
  }
  if (!soundBefore) return 0;
  if (const std::optional<std::string> problem = fuzz::Fat12Problem(file.Bytes())) {
    fuzz::Finding("the drive left a sound image damaged: " + *problem, {});
  }
  return 0;
}
