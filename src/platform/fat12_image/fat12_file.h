#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/fat12_image/fat12_volume.h"

// An open file of a FAT12 image. Data and clusters reach the image with each write; the
// directory entry's size and first cluster are committed at SetStamp, Close, or the
// command's end, and follow them onto the medium (Fat12Volume::CommitEntry).
namespace dos {

class Fat12File : public DriveFile, public Fat12OpenEntry {
 public:
  // The file whose entry lies at entryOffset on the image.
  Fat12File(std::shared_ptr<Fat12Volume> volume, std::uint64_t entryOffset, const Fat12Entry& entry);
  ~Fat12File() override;
  Fat12File(const Fat12File&) = delete;
  Fat12File& operator=(const Fat12File&) = delete;

  ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override;
  ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) override;
  ErrorCode GetStamp(std::uint32_t& stamp) override;
  ErrorCode SetStamp(std::uint32_t stamp) override;
  ErrorCode Close() override;
  EntryId Id() const override;

  ErrorCode Commit() override;
  void Detach() override;
  std::uint64_t EntryOffset() const override { return entryOffset_; }

 private:
  // The bytes [position, position + size) of the file from or to the image, in runs of
  // adjacent clusters; the clusters are there. transferred, when given, gets how many
  // went through before a failure.
  ErrorCode Transfer(std::uint32_t position, std::size_t size, void* read, const void* written,
                     std::size_t* transferred = nullptr);
  // Frees the clusters past the first held ones that hold none of the file's bytes.
  void GiveBack(std::size_t held);
  // Grows the chain to hold end bytes, or as far as the disk allows.
  ErrorCode Reserve(std::uint64_t end);

  std::shared_ptr<Fat12Volume> volume_;
  std::uint64_t entryOffset_;
  Fat12Entry entry_;
  std::vector<std::uint32_t> clusters_;
  bool damaged_ = false;  // the chain is cut short, loops or leaves the disk
  std::uint32_t position_ = 0;
  bool entryChanged_ = false;
  bool written_ = false;   // since the last SetStamp
  bool stampSet_ = false;  // by SetStamp since the entry was last put on the image: the file was made then
  bool open_ = true;
  bool detached_ = false;
};

}  // namespace dos
