// The ISO drive over an image made of the input: it opens, every folder is listed and
// every file read, within the walk's limits. The input is the image from its volume
// descriptors on (sector 16): the system area before them is zeros.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drive_walk.h"
#include "memory_file.h"
#include "platform/iso_image/iso_drive.h"

namespace {

constexpr std::size_t kSystemArea = std::size_t{16} * 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  std::vector<std::uint8_t> image(kSystemArea + size, 0);
  std::copy(data, data + size, image.begin() + kSystemArea);
  file.Fill(image.data(), image.size());
  dos::ErrorCode error = dos::kOk;
  const std::shared_ptr<dos::Drive> drive = dos::OpenIsoDrive(file.Path(), error);
  if (!drive) return 0;
  if (error != dos::kOk) fuzz::Finding("a drive with an error", {});
  drive->VolumeLabel();
  fuzz::WalkDrive(*drive);
  return 0;
}
