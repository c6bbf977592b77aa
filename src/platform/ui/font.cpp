/*
 * Supplies the shared font families and the dialogs' font.
 */
#include "platform/ui/font.h"

namespace ui {

std::vector<std::string> FontFamilies() { return {"Liberation Sans", "Arial", "Helvetica", "sans-serif"}; }

Font DialogFont() { return {FontFamilies(), 11}; }

}  // namespace ui
