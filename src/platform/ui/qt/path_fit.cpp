/*
 * Shortens a DOS path by measuring ever shorter candidates in the given font and returning the
 * first that fits the width.
 */
#include "platform/ui/qt/path_fit.h"

#include <QFontMetrics>
#include <QStringList>

namespace ui::native {

QString FitPath(const QString& path, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
  if (fits(path)) return path;
  QStringList folders = path.split('\\', Qt::SkipEmptyParts);
  const QString drive = folders.takeFirst();
  // With "c:\a\b\c" this tries "c:\...\b\c", then "c:\...\c"; the last folder stays for the steps
  // below.
  while (folders.size() > 1) {
    folders.removeFirst();
    QString shorter = drive + "\\...\\" + folders.join('\\');
    if (fits(shorter)) return shorter;
  }
  const QString prefix = "...\\";
  const QString last = folders.join('\\');
  if (fits(prefix + last)) return prefix + last;
  return prefix + metrics.elidedText(last, Qt::ElideRight, width - metrics.horizontalAdvance(prefix));
}

}  // namespace ui::native
