#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file in memory (memfd) that the drives open by a host path, as they open an image.
namespace fuzz {

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The file holds these bytes, then zeros up to `size` when that is more.
  void Fill(const std::uint8_t* data, std::size_t count, std::uint64_t size = 0);
  std::vector<std::uint8_t> Bytes() const;
  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace fuzz
