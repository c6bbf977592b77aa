#pragma once

#include <QString>
#include <string>

namespace ui::native {

// Texts of the program are single-byte Windows ANSI (code page 1252); they become
// QString only at the widget.
QString FromAnsi(const std::string& text);
std::string ToAnsi(const QString& text);

}  // namespace ui::native
