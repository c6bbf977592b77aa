#include <cstring>
#include <string_view>

#include "platform/host/files.h"
#include "platform/host/image_file.h"
#include "platform/iso_image/iso_image.h"

// The image read without libiso9660, where that library is not at hand (Windows): the
// file through the host seam, the primary volume descriptor checked here. The records
// and every other descriptor are read by this module's own code either way. No library
// state is kept: the header's opaque handle stays null.

namespace dos {
namespace {

constexpr std::uint32_t kPrimarySector = 16;
constexpr std::size_t kVolumeId = 40;
constexpr std::size_t kVolumeIdSize = 32;

std::string Trimmed(std::string_view text) {
  constexpr std::string_view kBlank(" \0", 2);
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

// A primary volume descriptor (type 1, "CD001", version 1) where the first one must be.
bool ReadPrimary(const host::ImageFile& file, std::string& volumeId) {
  std::uint8_t descriptor[kIsoSectorSize];
  std::size_t done = 0;
  if (file.ReadAt(std::uint64_t{kPrimarySector} * kIsoSectorSize, descriptor, sizeof descriptor, done) !=
          host::Error::None ||
      done != sizeof descriptor) {
    return false;
  }
  if (descriptor[0] != 1 || std::memcmp(descriptor + 1, "CD001", 5) != 0 || descriptor[6] != 1) return false;
  volumeId = Trimmed(std::string_view(reinterpret_cast<const char*>(descriptor + kVolumeId), kVolumeIdSize));
  return true;
}

}  // namespace

// What is told of the image is what the open file is, whatever its name leads to later.
std::unique_ptr<IsoImage> IsoImage::Open(const std::string& hostFile) {
  host::ImageFile file;
  host::Info info;
  std::string volumeId;
  if (host::ImageFile::Open(hostFile, file, true) != host::Error::None ||
      file.Describe(info) != host::Error::None || !info.isRegular ||
      info.size < static_cast<std::int64_t>(17 * kIsoSectorSize) || !ReadPrimary(file, volumeId)) {
    return nullptr;
  }
  return std::unique_ptr<IsoImage>(
      new IsoImage(nullptr, std::move(file), static_cast<std::uint64_t>(info.size), std::move(volumeId)));
}

IsoImage::IsoImage(_iso9660_s* iso, host::ImageFile file, std::uint64_t size, std::string volumeId)
    : iso_(iso), file_(std::move(file)), size_(size), volumeId_(std::move(volumeId)) {}

IsoImage::~IsoImage() = default;

bool IsoImage::Holds(std::uint64_t offset, std::uint64_t size) const {
  return offset <= size_ && size <= size_ - offset;
}

bool IsoImage::ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer) const {
  const std::uint64_t offset = std::uint64_t{first} * kIsoSectorSize;
  const std::uint64_t bytes = std::uint64_t{count} * kIsoSectorSize;
  if (!Holds(offset, bytes)) return false;
  std::size_t done = 0;
  return file_.ReadAt(offset, buffer, static_cast<std::size_t>(bytes), done) == host::Error::None &&
         done == bytes;
}

}  // namespace dos
