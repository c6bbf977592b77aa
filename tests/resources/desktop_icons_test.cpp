/*
 * Checks the desktop icons: the PNG files at each listed size, and the scalable SVG. The PNG tests
 * sample a few points for the shape of the disc and look at small pixel blocks for signs of
 * upscaling. The SVG is first read as XML, then drawn by two different renderers and compared
 * pixel by pixel with the largest PNG, so the scalable and fixed icons cannot drift apart
 * unnoticed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const QString kDir = ORV_DESKTOP_ICONS_DIR;

class DesktopIcon : public testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsARoundDiscWithAClearHoleAtItsSize) {
  const int size = GetParam();
  const QImage icon = QImage(kDir + QString("/icon-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  ASSERT_EQ(icon.size(), QSize(size, size));
  // The sample points scale with the icon. At size 16 the centre is (8, 8) and the opaque points
  // are (8, 12) and (2, 8); at size 256 they are (128, 192) and (32, 128).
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
  // Walks the image in separate blocks of 2 by 2 pixels. Doubling a smaller picture by repeating
  // pixels would fill each of these blocks with one colour.
  for (int y = 0; y + 1 < size; y += 2) {
    for (int x = 0; x + 1 < size; x += 2) {
      const QRgb p = icon.pixel(x, y);
      // Only the top left pixel decides whether a block counts, so the clear area around the disc
      // does not lower the share of shaded blocks.
      if (qAlpha(p) == 0) continue;
      ++blocks;
      if (icon.pixel(x + 1, y) != p || icon.pixel(x, y + 1) != p || icon.pixel(x + 1, y + 1) != p) ++shaded;
    }
  }
  ASSERT_GT(blocks, 0);
  // More than 80 percent of the blocks must be shaded, written in whole numbers: of 50 blocks, 41
  // pass and 40 do not.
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
  int shapes = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name().toString() == "path" || xml.name().toString() == "use") ++shapes;
  }
  // The loop also ends when the reader meets malformed XML, so only this check tells a complete
  // document from a broken one.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(shapes, 4) << "the zones and their sectors";
}

// The two renderers of the desktops' icons: librsvg (GNOME, through rsvg-convert) and
// Qt SVG (KDE).
struct SvgRenderer {
  const char* name;
  // Gives a null image when drawing fails; the size check in the comparison then stops the test
  // before any pixel is read.
  QImage (*render)(const QString& svg, int size);
};

QImage RenderWithLibrsvg(const QString& svg, int size) {
  QTemporaryDir dir;
  const QString png = dir.filePath("icon.png");
  QProcess convert;
  convert.start("rsvg-convert", {"-w", QString::number(size), "-h", QString::number(size), "-o", png, svg});
  // The wait also fails when the program could not be started, so a missing rsvg-convert ends here
  // as a test failure and not as a skipped test.
  if (!convert.waitForFinished(60000) || convert.exitStatus() != QProcess::NormalExit ||
      convert.exitCode() != 0) {
    ADD_FAILURE() << "rsvg-convert (Debian: librsvg2-bin) failed: " << convert.errorString().toStdString() << " "
                  << convert.readAllStandardError().toStdString();
    return {};
  }
  // The image is loaded into memory before the temporary folder and the file in it are removed on
  // return.
  return QImage(png);
}

QImage RenderWithQtSvg(const QString& svg, int size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so without this fill the parts the SVG leaves clear would
  // show random content.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  return image;
}

class ScalableIconRendered : public testing::TestWithParam<SvgRenderer> {};

// Drawn at the largest PNG's size, the SVG shows that PNG: nearly every pixel within a
// few steps of it, none of the disc's zones, wedges or glints missing or moved.
TEST_P(ScalableIconRendered, IsTheDrawingOfThePngs) {
  // Premultiplied colours are weighted by their alpha, so the hidden colour of a nearly clear edge
  // pixel hardly adds to the difference.
  const QImage png = QImage(kDir + "/icon-256.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage svg =
      GetParam().render(kDir + "/icon.svg", 256).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(png.size(), QSize(256, 256));
  ASSERT_EQ(svg.size(), png.size());
  int pixels = 0;
  int far = 0;
  long long total = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const QRgb a = png.pixel(x, y);
      const QRgb b = svg.pixel(x, y);
      // Pixels clear in both images are left out, otherwise the empty corners would pull the mean
      // down and hide real differences.
      if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
      // The largest difference of the four channels counts: differences of 3, 10, 0 and 30 give
      // 30, which is above 24 and so also counts as far.
      const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      ++pixels;
      total += difference;
      if (difference > 24) ++far;
    }
  }
  ASSERT_GT(pixels, 0);
  EXPECT_LT(static_cast<double>(total) / pixels, 4.0) << "the mean difference, of 255";
  // Fewer than one pixel in a hundred may be far off: of 50,000 compared pixels, 499 pass and 500
  // do not.
  EXPECT_LT(far * 100, pixels) << far << " of " << pixels << " pixels differ by more than 24 of 255";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScalableIconRendered,
                         testing::Values(SvgRenderer{"librsvg", RenderWithLibrsvg},
                                         SvgRenderer{"QtSvg", RenderWithQtSvg}),
                         [](const testing::TestParamInfo<SvgRenderer>& info) { return info.param.name; });

}  // namespace
