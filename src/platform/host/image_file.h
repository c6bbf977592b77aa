#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/error.h"
#include "platform/host/files.h"

// The host side of a disk image: one image file read and written at offsets.
namespace host {

class ImageFile {
 public:
  ImageFile() = default;
  ~ImageFile();
  ImageFile(ImageFile&& other) noexcept;
  ImageFile& operator=(ImageFile&& other) noexcept;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Read-write, unless asked for read-only, or the file lacks its owner's write
  // permission or refuses writing.
  static Error Open(const std::string& path, ImageFile& image, bool readOnly = false);
  // A new file; Exists when the name is taken. Links are not followed.
  static Error CreateExclusive(const std::string& path, ImageFile& image);

  bool IsOpen() const { return fd_ >= 0; }
  bool Writable() const { return writable_; }
  // done < size only at the end of the file.
  Error ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& done) const;
  Error WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Cuts or extends the file to size bytes; an extension reads as zeros and takes no space.
  Error Resize(std::uint64_t size);
  Error Sync();
  // Up to size bytes from offset on to dest's position, in the kernel where it can
  // (copy_file_range, then sendfile across file systems); done < size only at the end of
  // the file.
  Error CopyTo(std::uint64_t offset, FileHandle& dest, std::size_t size, std::size_t& done) const;
  // Where the file lies on the host.
  Error Identity(std::uint64_t& device, std::uint64_t& inode) const;
  // What the file is now: where it lies, its size and its times.
  Error Describe(Info& info) const;

 private:
  friend class WorkFile;
  int fd_ = -1;
  bool writable_ = false;
};

Error RenameImage(const std::string& from, const std::string& to);
Error RemoveImage(const std::string& path);

// What a test sees of the writes, syncs and renames of every image file, in their order,
// to rebuild what a crash at any moment could leave on the medium.
class ImageFileObserver {
 public:
  virtual ~ImageFileObserver() = default;
  virtual void Wrote(std::uint64_t offset, const void* data, std::size_t size) = 0;
  virtual void Resized(std::uint64_t size) = 0;
  virtual void Synced() = 0;
  virtual void Renamed(const std::string& from, const std::string& to) = 0;
};
// Until called again with nullptr.
void ObserveImageFiles(ImageFileObserver* observer);

}  // namespace host
