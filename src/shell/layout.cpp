/*
 * Constant tables of the menu's five pages, which TMainForm::BuildLayout turns into labels row by
 * row. Captions, once normalised, are also the command keys, so a reworded item needs a matching
 * key in commands.cpp or its click does nothing. Label numbers must be unique across all pages,
 * since the form keeps every label in one map by name.
 */
#include "shell/layout.h"

namespace layout {
namespace {

// The first row gives Label1 at (16, 41) and its shadow Label11 at (18, 43).
constexpr Row kBramble[] = {
    {"Install 3.1", 1, 16, 41, 11, Kind::Item},
    {"Create 3.1 Installation Disks", 2, 16, 61, 12, Kind::Item},
    {"Copy 3.1 Manual", 4, 16, 81, 13, Kind::Item},
    {"ORV Bramble", 7, 13, 16, 14, Kind::Heading},
    {"Install 2.24", 9, 16, 115, 16, Kind::Item},
    {"Create 2.24 Installation Disks", 10, 16, 135, 17, Kind::Item},
    {"Copy 2.24 Manual", 5, 16, 156, 18, Kind::Item},
    {"Install Acrobat Reader", 3, 16, 202, 19, Kind::Item},
    {"Exit", 6, 16, 235, 20, Kind::Item},
};

// The last row stands highest, at top 32; keyboard order follows position, so it comes first
// there.
constexpr Row kQuillon[] = {
    {"Copy Manual", 36, 26, 107, 35, Kind::Item},
    {"ORV Bramble Installation", 38, 26, 71, 37, Kind::Item},
    {"Install Acrobat Reader", 46, 26, 159, 45, Kind::Item},
    {"Exit", 48, 26, 213, 47, Kind::Item},
    {"ORV Quillon Installation", 15, 26, 32, 8, Kind::Item},
};

constexpr Row kVantor[] = {
    {"Copy Manual", 22, 26, 107, 21, Kind::Item},
    {"ORV Bramble Installation", 24, 26, 71, 23, Kind::Item},
    {"Install Acrobat Reader", 26, 26, 159, 25, Kind::Item},
    {"Exit", 28, 26, 213, 27, Kind::Item},
    {"ORV Vantor Installation", 30, 26, 32, 29, Kind::Item},
};

constexpr Row kMarlo[] = {
    {"Copy Manual", 32, 26, 107, 31, Kind::Item},
    {"ORV Bramble Installation", 34, 26, 71, 33, Kind::Item},
    {"Install Acrobat Reader", 40, 26, 159, 39, Kind::Item},
    {"Exit", 42, 26, 213, 41, Kind::Item},
    {"ORV Marlo Installation", 44, 26, 32, 43, Kind::Item},
};

// Rows lie as close as 20 pixels, so a shadow reaches into the next row: the first ends at 31 + 20
// = 51, the second front starts at 49.
constexpr Row kEverything[] = {
    {"Install 3.1", 50, 22, 29, 49, Kind::Item},
    {"Create 3.1 Installation Disks", 52, 22, 49, 51, Kind::Item},
    {"Copy 3.1 Manual", 54, 22, 69, 53, Kind::Item},
    {"ORV Bramble", 56, 13, 7, 55, Kind::Heading},
    {"Install 2.24", 58, 23, 90, 57, Kind::Item},
    {"Create 2.24 Installation Disks", 60, 23, 110, 59, Kind::Item},
    {"Copy 2.24 Manual", 62, 23, 131, 61, Kind::Item},
    {"Install Acrobat Reader", 64, 13, 228, 63, Kind::Item},
    {"Exit", 66, 13, 252, 65, Kind::Item},
    {"ORV Quillon Installation", 68, 13, 159, 67, Kind::Item},
    {"ORV Vantor Installation", 70, 13, 179, 69, Kind::Item},
    {"ORV Marlo Installation", 72, 13, 200, 71, Kind::Item},
};

}  // namespace

// The order matters: kInitialPage is an index into it, and 4 opens "Everything".
const std::array<PageLayout, 5> kPages = {{
    {"Bramble", kBramble},
    {"Quillon", kQuillon},
    {"Vantor", kVantor},
    {"Marlo", kMarlo},
    {"Everything", kEverything},
}};

}  // namespace layout
