#include <cstring>
#include <string_view>

#include "platform/host/files.h"
#include "platform/host/image_file.h"
#include "platform/iso_image/iso_image.h"

// The image read without libiso9660, where that library is not at hand (Windows): the
// file through the host seam, the primary volume descriptor checked here. The records
// and every other descriptor are read by this module's own code either way. The
// header's opaque handle is this reader's own then.
struct _iso9660_s {  // NOLINT(bugprone-reserved-identifier)
  host::ImageFile file;
};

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

std::unique_ptr<IsoImage> IsoImage::Open(const std::string& hostFile) {
  host::Info info;
  if (host::StatPath(hostFile, info) != host::Error::None || !info.isRegular ||
      info.size < static_cast<std::int64_t>(17 * kIsoSectorSize)) {
    return nullptr;
  }
  auto reader = std::make_unique<_iso9660_s>();
  std::string volumeId;
  if (host::ImageFile::Open(hostFile, reader->file, true) != host::Error::None ||
      !ReadPrimary(reader->file, volumeId)) {
    return nullptr;
  }
  return std::unique_ptr<IsoImage>(
      new IsoImage(reader.release(), static_cast<std::uint64_t>(info.size), std::move(volumeId)));
}

IsoImage::IsoImage(_iso9660_s* iso, std::uint64_t size, std::string volumeId)
    : iso_(iso), size_(size), volumeId_(std::move(volumeId)) {}

IsoImage::~IsoImage() { delete iso_; }

bool IsoImage::Holds(std::uint64_t offset, std::uint64_t size) const {
  return offset <= size_ && size <= size_ - offset;
}

bool IsoImage::ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer) const {
  const std::uint64_t offset = std::uint64_t{first} * kIsoSectorSize;
  const std::uint64_t bytes = std::uint64_t{count} * kIsoSectorSize;
  if (!Holds(offset, bytes)) return false;
  std::size_t done = 0;
  return iso_->file.ReadAt(offset, buffer, bytes, done) == host::Error::None && done == bytes;
}

}  // namespace dos
