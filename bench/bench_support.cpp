/*
 * Each file repeats the same block from its start, so random numbers are drawn only once, in the
 * constructor.
 */
#include "bench_support.h"

#include <algorithm>
#include <fstream>

namespace bench {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RandomFiles::RandomFiles(std::uint32_t seed) : random_(seed), block_(std::size_t{1} << 20, '\0') {
  // Uses up 2^20 draws, so sizes later drawn through Random() depend on the block's length too.
  for (char& c : block_) c = static_cast<char>(random_());
}

void RandomFiles::Write(const std::filesystem::path& path, std::int64_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  // 2.5 MiB goes out as 1, 1 and 0.5 MiB; size 0 leaves an empty file.
  for (std::int64_t left = size; left > 0; left -= static_cast<std::int64_t>(block_.size())) {
    out.write(block_.data(),
              static_cast<std::streamsize>(std::min(left, static_cast<std::int64_t>(block_.size()))));
  }
  bytes_ += size;
  ++files_;
}

}  // namespace bench
