#pragma once

#include <QFont>
#include <QString>

namespace ui::native {

// A DOS path shortened to fit a width: folders after the drive give way to "..."
// ("c:\...\docs\new"), then the drive ("...\new"); a last folder that is still too
// wide is cut with an ellipsis.
QString FitPath(const QString& path, const QFont& font, int width);

}  // namespace ui::native
