#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

// What the benchmarks share: the clock, and trees of files made at run time.
namespace bench {

double SecondsSince(std::chrono::steady_clock::time_point start);

// Files of random bytes, cut from one random megabyte, counted as they are written.
class RandomFiles {
 public:
  explicit RandomFiles(std::uint32_t seed);

  std::mt19937& Random() { return random_; }
  // Makes the folders on the way.
  void Write(const std::filesystem::path& path, std::int64_t size);
  std::int64_t Bytes() const { return bytes_; }
  int Files() const { return files_; }

 private:
  std::mt19937 random_;
  std::string block_;
  std::int64_t bytes_ = 0;
  int files_ = 0;
};

}  // namespace bench
