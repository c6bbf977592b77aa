#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/files.h"
#include "platform/host/image_file.h"

// libiso9660's own name for its iso9660_t, so that its header stays out of this one.
struct _iso9660_s;  // NOLINT(bugprone-reserved-identifier)

namespace dos {

constexpr std::size_t kIsoSectorSize = 2048;

// An ISO 9660 image file, opened once and read by whole sectors.
class IsoImage {
 public:
  // Nothing when the file is no image with a primary volume descriptor.
  static std::unique_ptr<IsoImage> Open(const std::string& hostFile);
  ~IsoImage();
  IsoImage(const IsoImage&) = delete;
  IsoImage& operator=(const IsoImage&) = delete;

  // Reads count whole sectors from sector first on; false when the image ends before them.
  bool ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer) const;
  // True when the bytes [offset, offset + size) lie inside the image file.
  bool Holds(std::uint64_t offset, std::uint64_t size) const;
  // Up to size bytes from offset on to dest's position, in the kernel; done < size only
  // at the end of the file.
  host::Error CopyTo(std::uint64_t offset, host::FileHandle& dest, std::size_t size, std::size_t& done) const {
    return file_.CopyTo(offset, dest, size, done);
  }
  // The volume ID of the primary volume descriptor, blanks trimmed.
  const std::string& VolumeId() const { return volumeId_; }
  // The image file as it is now (its place, size and change time), which may have been
  // renamed or changed in place since it was opened.
  host::Error Describe(host::Info& info) const { return file_.Describe(info); }

 private:
  IsoImage(_iso9660_s* iso, host::ImageFile file, std::uint64_t size, std::string volumeId);

  _iso9660_s* iso_;
  host::ImageFile file_;  // the file the records were read from
  std::uint64_t size_;
  std::string volumeId_;
};

}  // namespace dos
