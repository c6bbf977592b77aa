#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/files.h"
#include "platform/iso_image/iso_image.h"
#include "platform/iso_image/iso_records.h"

namespace dos {

// A file of an image, open for reading. Its data is read in runs of many sectors, so
// that the small blocks a program asks for cost no read of the image each. Its bytes lie
// in one run of the image file's sectors, which a host file takes from the kernel.
class IsoFile final : public DriveFile, public host::KernelSource {
 public:
  IsoFile(std::shared_ptr<const IsoImage> image, const IsoRecord& record, const DirEntry& entry);

  ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override;
  ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) override;
  ErrorCode GetStamp(std::uint32_t& stamp) override;
  ErrorCode SetStamp(std::uint32_t stamp) override;
  ErrorCode Close() override;
  EntryId Id() const override { return id_; }
  ErrorCode CopyInto(host::FileHandle& dest, std::size_t size, std::size_t& done) override;

 private:
  bool Fill();
  bool ReadDirect(std::uint8_t* out, std::size_t room, std::size_t& done);

  std::shared_ptr<const IsoImage> image_;
  std::uint32_t extent_;
  std::uint32_t size_;
  std::uint32_t stamp_;
  EntryId id_;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> run_;  // the sectors from runStart_ on
  std::uint64_t runStart_ = 0;
};

}  // namespace dos
