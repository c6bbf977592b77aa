#pragma once

#include <string>
#include <vector>

namespace ui {

// A font as the windows ask for it: the families best first, the height in pixels at
// 96 dots per inch, and the style.
struct Font {
  std::vector<std::string> families;
  int pixelSize = 11;
  bool bold = false;
  bool underline = false;
  // Where none of the families is installed, a sans-serif face is taken.
  bool sansSerif = false;
};

// The font families of every window, best first.
std::vector<std::string> FontFamilies();

// The dialogs' font, standing in for the 8-point "MS Sans Serif": 11 pixels high.
Font DialogFont();

}  // namespace ui
