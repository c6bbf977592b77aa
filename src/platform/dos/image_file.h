#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The host side of a disk image: one image file read and written at offsets. The
// errors are the host's errno values, 0 for none.
namespace dos::host {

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
  static int Open(const std::string& path, ImageFile& image, bool readOnly = false);
  // A new file; fails with EEXIST when the name is taken. Links are not followed.
  static int CreateExclusive(const std::string& path, ImageFile& image);

  bool IsOpen() const { return fd_ >= 0; }
  bool Writable() const { return writable_; }
  // done < size only at the end of the file.
  int ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& done) const;
  int WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  int Sync();

 private:
  int fd_ = -1;
  bool writable_ = false;
};

int RenameImage(const std::string& from, const std::string& to);
int RemoveImage(const std::string& path);

}  // namespace dos::host
