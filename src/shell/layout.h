#pragma once

#include <array>
#include <span>

#include "platform/ui/color.h"

// The design of the menu window, in pixels at 96 dots per inch.
namespace layout {

constexpr int kClientWidth = 453;
constexpr int kClientHeight = 284;
constexpr int kImageLeft = 16;
constexpr int kImageTop = 67;
constexpr int kNotebookWidth = 276;  // aligned to the right edge, full height
constexpr int kShadowOffset = 2;     // right and down from the front label
constexpr int kFontPixels = 16;
constexpr int kLabelHeight = 20;  // the cell height of the menu font of the design
constexpr int kInitialPage = 4;

inline constexpr ui::Color kBlack{0, 0, 0};
inline constexpr ui::Color kGrey{128, 128, 128};
inline constexpr ui::Color kLime{0, 255, 0};
inline constexpr ui::Color kWhite{255, 255, 255};

enum class Kind { Item, Heading };

// One item: a grey shadow label and, above it, the white front label.
struct Row {
  const char* caption;
  int front;  // label numbers: Label<front>, Label<shadow>
  int left;   // of the front label, relative to the page
  int top;
  int shadow;
  Kind kind;
};

struct PageLayout {
  const char* caption;
  std::span<const Row> rows;  // in stacking order, the lowest first
};

extern const std::array<PageLayout, 5> kPages;

}  // namespace layout
