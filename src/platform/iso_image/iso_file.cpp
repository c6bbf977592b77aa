/*
 * Serves the content of one file of an ISO image from a position that reads and copies share and
 * move forward. Read gives whole sectors straight to the caller through ReadDirect, and takes the
 * odd bytes at either end from a run of sectors that Fill loads. CopyInto bypasses the run and has
 * the image write to a host file. Calls that would change the file are refused.
 */
#include "platform/iso_image/iso_file.h"

#include <algorithm>
#include <cstring>

namespace dos {
namespace {

constexpr std::uint32_t kRunSectors = 64;

}  // namespace

IsoFile::IsoFile(std::shared_ptr<const IsoImage> image, const IsoRecord& record, const DirEntry& entry)
    : image_(std::move(image)), extent_(record.extent), size_(record.size), stamp_(entry.stamp), id_(entry.id) {}

// Reads the run of sectors that holds the file position.
bool IsoFile::Fill() {
  const std::uint64_t sector = position_ / kIsoSectorSize;
  const std::uint64_t sectors = (std::uint64_t{size_} + kIsoSectorSize - 1) / kIsoSectorSize;
  // Needs a position before the file's end, or the subtraction wraps. With 2048-byte sectors, a
  // 5000-byte file has 3, so position 4100 lies in sector 2 and count is 1.
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kRunSectors, sectors - sector));
  const std::uint64_t first = extent_ + sector;
  run_.resize(std::size_t{count} * kIsoSectorSize);
  runStart_ = sector * kIsoSectorSize;
  if (first > UINT32_MAX || !image_->ReadSectors(static_cast<std::uint32_t>(first), count, run_.data())) {
    // An empty run covers no position, so the next Read loads again instead of serving bytes that
    // never arrived.
    run_.clear();
    return false;
  }
  return true;
}

// Whole sectors that the caller's buffer takes go there straight from the image, without
// the copy through the run; false when there are none, or they fail (the run then tells).
bool IsoFile::ReadDirect(std::uint8_t* out, std::size_t room, std::size_t& done) {
  if (position_ % kIsoSectorSize != 0) return false;
  const std::uint64_t sectors = std::min<std::uint64_t>(room, size_ - position_) / kIsoSectorSize;
  if (sectors == 0) return false;
  const std::uint64_t first = extent_ + position_ / kIsoSectorSize;
  if (first > UINT32_MAX || sectors > UINT32_MAX ||
      !image_->ReadSectors(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors), out)) {
    return false;
  }
  const std::uint64_t bytes = sectors * kIsoSectorSize;
  done += static_cast<std::size_t>(bytes);
  position_ += bytes;
  return true;
}

ErrorCode IsoFile::Read(void* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (done < size && position_ < size_) {
    if (ReadDirect(out + done, size - done, done)) continue;
    if (position_ < runStart_ || position_ >= runStart_ + run_.size()) {
      if (!Fill()) return kReadFault;
    }
    const std::uint64_t inRun = runStart_ + run_.size() - position_;
    const std::uint64_t inFile = size_ - position_;
    // The file's own end counts too, since the last sector of a run may hold padding after it.
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>({size - done, inRun, inFile}));
    std::memcpy(out + done, run_.data() + (position_ - runStart_), step);
    done += step;
    position_ += step;
  }
  return kOk;
}

ErrorCode IsoFile::CopyInto(host::FileHandle& dest, std::size_t size, std::size_t& done) {
  done = 0;
  // The inner minimum keeps a position past the end from wrapping the subtraction; want is then 0.
  const std::uint64_t want = std::min<std::uint64_t>(size, size_ - std::min<std::uint64_t>(position_, size_));
  const std::uint64_t offset = std::uint64_t{extent_} * kIsoSectorSize + position_;
  if (!image_->Holds(offset, want)) return kReadFault;
  const host::Error error = image_->CopyTo(offset, dest, static_cast<std::size_t>(want), done);
  // Moved before the error is looked at, so the position also follows a copy that stopped midway.
  position_ += done;
  if (error != host::Error::None) return host::DosCode(error, kWriteFault);
  // An image cut short since it was opened.
  return done == want ? kOk : kReadFault;
}

ErrorCode IsoFile::Write(const void*, std::size_t, std::size_t& done) {
  done = 0;
  return kAccessDenied;
}

ErrorCode IsoFile::GetStamp(std::uint32_t& stamp) {
  stamp = stamp_;
  return kOk;
}

ErrorCode IsoFile::SetStamp(std::uint32_t) { return kAccessDenied; }

ErrorCode IsoFile::Close() { return kOk; }

}  // namespace dos
