/*
 * Checks the picture and icons built into the program, and that the generator script still
 * produces the committed files. The picture is tested both as Qt loads it and as raw bitmap bytes,
 * the icons for size, colours and transparency. The last test runs the script into a temporary
 * folder and compares its output with the source folder.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>
#include <string>

#include "resources/resources.h"

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// the size before they rely on the content.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// There is no bounds check: the caller makes sure that the offset plus the size of T lies within
// the data.
template <typename T>
T LittleEndianAt(const QByteArray& data, int offset) {
  return qFromLittleEndian<T>(data.constData() + offset);
}

TEST(Picture, LoadsAsAnIndexedImageWithAFullPalette) {
  const QImage picture(resources::kPicture);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(149, 133));
  EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
  EXPECT_EQ(picture.colorCount(), 256);
}

TEST(Picture, IsAnUncompressedBottomUpBitmapOfEightBitsAPixel) {
  const QByteArray bmp = ReadAll(resources::kPicture);
  // 54 is the 14-byte file header plus the 40-byte info header. The fields read below all lie
  // within it, so this must hold before the first read.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), "BM");
  EXPECT_EQ(LittleEndianAt<uint32_t>(bmp, 2), uint32_t(bmp.size()));
  EXPECT_EQ(LittleEndianAt<uint32_t>(bmp, 14), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(LittleEndianAt<int32_t>(bmp, 18), 149);
  EXPECT_EQ(LittleEndianAt<int32_t>(bmp, 22), 133);  // positive: bottom-up rows
  EXPECT_EQ(LittleEndianAt<uint16_t>(bmp, 28), 8);
  EXPECT_EQ(LittleEndianAt<uint32_t>(bmp, 30), 0u);  // BI_RGB
  EXPECT_EQ(LittleEndianAt<uint32_t>(bmp, 46), 256u);
  const uint32_t pixels = LittleEndianAt<uint32_t>(bmp, 10);
  // The pixels start right after both headers and 256 palette entries of 4 bytes: 14 + 40 + 1024 =
  // 1078.
  EXPECT_EQ(pixels, 14u + 40u + 256u * 4u);
  // A row of 149 one-byte pixels is padded to 152, so the file is 1078 + 152 * 133 = 21294 bytes
  // long.
  EXPECT_EQ(uint32_t(bmp.size()), pixels + 152u * 133u);  // rows padded to 4 bytes
}

// The window behind the picture is black; a border of any other colour would show.
TEST(Picture, EdgesAreBlack) {
  const QImage picture = QImage(resources::kPicture).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const QRgb black = qRgb(0, 0, 0);
  for (int x = 0; x < picture.width(); ++x) {
    EXPECT_EQ(picture.pixel(x, 0), black) << "top, x " << x;
    EXPECT_EQ(picture.pixel(x, picture.height() - 1), black) << "bottom, x " << x;
  }
  for (int y = 0; y < picture.height(); ++y) {
    EXPECT_EQ(picture.pixel(0, y), black) << "left, y " << y;
    EXPECT_EQ(picture.pixel(picture.width() - 1, y), black) << "right, y " << y;
  }
}

class IconFile : public testing::TestWithParam<const char*> {};

TEST_P(IconFile, Is32By32InSixteenColoursWithAClearOutline) {
  const QImage icon = QImage(GetParam()).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  ASSERT_EQ(icon.size(), QSize(32, 32));
  QSet<QRgb> colours;
  int transparent = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb pixel = icon.pixel(x, y);
      // Clear pixels are left out before colours are collected, since a colour stored in an
      // invisible pixel would count towards the sixteen.
      if (qAlpha(pixel) == 0) {
        ++transparent;
        continue;
      }
      // Pixels are either fully clear or fully opaque; a soft edge with partial alpha fails here.
      EXPECT_EQ(qAlpha(pixel), 255) << "x " << x << ", y " << y;
      colours.insert(pixel);
    }
  }
  EXPECT_LE(colours.size(), 16);
  EXPECT_GT(colours.size(), 4);
  // The disc is round: its corners and its hole show the desktop through.
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(31, 31)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 0);
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 32 * 32 / 2);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, IconFile, testing::Values(resources::kIconIco, resources::kIcon),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Comparing as std::string compares the text of the two paths;
                           // comparing the plain pointers would only compare addresses.
                           return std::string(info.param) == resources::kIcon ? "Png" : "Ico";
                         });

TEST(Icon, PngShowsTheSameImageAsTheIco) {
  const QImage ico = QImage(resources::kIconIco).convertToFormat(QImage::Format_ARGB32);
  const QImage png = QImage(resources::kIcon).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(ico.isNull());
  ASSERT_FALSE(png.isNull());
  // Image equality also covers the format, so both sides are converted to the same one first.
  EXPECT_EQ(ico, png);
}

// The committed artwork is what the generator beside it draws, byte for byte.
TEST(Generator, ReproducesTheCommittedFiles) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_FAIL() << "python3 is not on the search path (scripts/test installs it)";
  const QString source = ORV_RESOURCES_DIR;
  // The script writes here, so the committed files stay untouched, and the folder is removed when
  // the test ends.
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());

  QProcess generator;
  generator.start(python, {source + "/make_artwork.py", out.path()});
  ASSERT_TRUE(generator.waitForFinished(300000)) << generator.errorString().toStdString();
  // An exit code means something only after a normal exit, so a crash is ruled out first.
  ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

  for (const char* name : {"picture.bmp", "icon.ico", "icon.png"}) {
    const QByteArray committed = ReadAll(source + "/" + name);
    // Without this check, a file missing from both folders would pass, because two failed reads
    // give equal empty arrays.
    ASSERT_FALSE(committed.isEmpty()) << name;
    EXPECT_TRUE(ReadAll(out.filePath(name)) == committed) << name << " differs";
  }
}

}  // namespace
