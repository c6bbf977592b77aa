#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <string>

namespace {

const QString kDir = ORV_DESKTOP_ICONS_DIR;

class DesktopIcon : public testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsARoundDiscWithAClearHoleAtItsSize) {
  const int size = GetParam();
  const QImage icon = QImage(kDir + QString("/icon-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  ASSERT_EQ(icon.size(), QSize(size, size));
  const int c = size / 2;
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "corner";
  EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0) << "corner";
  EXPECT_EQ(qAlpha(icon.pixel(c, c)), 0) << "hole";
  EXPECT_EQ(qAlpha(icon.pixel(c, size * 3 / 4)), 255) << "tracks";
  EXPECT_EQ(qAlpha(icon.pixel(size / 8, c)), 255) << "tracks";
}

// A picture scaled up from a smaller one repeats its pixels in blocks; one drawn at its
// own size shades nearly every block of four.
TEST_P(DesktopIcon, IsDrawnAtItsSizeNotScaledUp) {
  const int size = GetParam();
  const QImage icon = QImage(kDir + QString("/icon-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  int blocks = 0;
  int shaded = 0;
  for (int y = 0; y + 1 < size; y += 2) {
    for (int x = 0; x + 1 < size; x += 2) {
      const QRgb p = icon.pixel(x, y);
      if (qAlpha(p) == 0) continue;
      ++blocks;
      if (icon.pixel(x + 1, y) != p || icon.pixel(x, y + 1) != p || icon.pixel(x + 1, y + 1) != p) ++shaded;
    }
  }
  ASSERT_GT(blocks, 0);
  EXPECT_GT(shaded * 10, blocks * 8) << shaded << " of " << blocks;
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, DesktopIcon, testing::Values(16, 24, 32, 48, 64, 128, 256));

TEST(ScalableIcon, IsAnSvgDocumentOfASquare) {
  QFile file(kDir + "/icon.svg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name().toString(), "svg");
  EXPECT_EQ(xml.namespaceUri().toString(), "http://www.w3.org/2000/svg");
  EXPECT_EQ(xml.attributes().value("viewBox").toString(), "0 0 256 256");
  int paths = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name().toString() == "path") ++paths;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(paths, 4) << "the zones and the wedges";
}

}  // namespace
