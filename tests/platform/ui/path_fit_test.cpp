#include "platform/ui/qt/path_fit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/ui/font.h"
#include "support/widgets.h"

namespace {

TEST(FitPath, GivesWayFolderByFolderThenTheDriveThenCutsTheLastFolder) {
  const QFont font = ui::native::ToQFont(ui::DialogFont());
  const QFontMetrics metrics(font);
  const QString path = "c:\\first\\second\\third";
  const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };

  struct Case {
    int width;
    QString shown;
  };
  const Case cases[] = {
      {width(path), path},
      {width("c:\\...\\second\\third"), "c:\\...\\second\\third"},
      {width("c:\\...\\third"), "c:\\...\\third"},
      {width("...\\third"), "...\\third"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::native::FitPath(path, font, c.width), c.shown) << c.width;

  const QString cut = ui::native::FitPath(path, font, width("...\\th"));
  EXPECT_TRUE(cut.startsWith("...\\")) << cut.toStdString();
  EXPECT_LE(width(cut), width("...\\th"));
}

}  // namespace
