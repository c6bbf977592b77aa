#pragma once

#include <cstdint>

namespace ui {

// A colour of the screen (TColor): red, green and blue, 0 to 255 each.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clWhite{255, 255, 255};
inline constexpr Color clRed{255, 0, 0};

}  // namespace ui
