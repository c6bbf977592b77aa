/*
 * Splits a fuzz input into an image and its changes, and joins the two again in the same layout.
 */
#include "fat12_operations.h"

#include <algorithm>

namespace fuzz {

Fat12Input SplitFat12Input(std::span<const std::uint8_t> input) {
  Fat12Input split;
  if (input.empty()) return split;
  // Limited to the records that fit: 10 bytes ending in 16 give two changes and an image of 1
  // byte.
  const std::size_t count = std::min<std::size_t>(input.back() % 17, (input.size() - 1) / 4);
  std::size_t end = input.size() - 1;
  for (std::size_t i = 0; i < count; ++i, end -= 4) {
    const std::uint8_t* p = &input[end - 4];
    const auto change = static_cast<Fat12Change>(p[3] % static_cast<std::uint8_t>(Fat12Change::kCount));
    split.operations.push_back({change, p[2], p[1], p[0]});
  }
  // A view, so the input must outlive the split.
  split.image = input.first(end);
  return split;
}

std::vector<std::uint8_t> JoinFat12Input(std::vector<std::uint8_t> image,
                                         const std::vector<Fat12Operation>& operations) {
  while (!image.empty() && image.back() == 0) image.pop_back();
  // Written last to first, which puts the first change next to the count, where the split begins.
  for (auto op = operations.rbegin(); op != operations.rend(); ++op) {
    image.insert(image.end(), {op->amount, op->name, op->folder, static_cast<std::uint8_t>(op->change)});
  }
  image.push_back(static_cast<std::uint8_t>(operations.size()));
  return image;
}

}  // namespace fuzz
