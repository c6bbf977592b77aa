/*
 * Checks that an image control takes the size of its picture, paints it, reports mouse moves and
 * loads pictures from files. Pictures are single-coloured pixmaps made in memory, so one pixel is
 * enough to recognise them. The control sits at (16, 67) in a fixed window, which the pointer test
 * uses to tell positions inside it from those outside.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "support/bare_window.h"
#include "support/widgets.h"

namespace {

using ui::native::WidgetOf;

QPixmap Picture(int width, int height, QColor colour) {
  // An indexed image with a table of one colour: filling it with index 0 gives that colour
  // everywhere.
  QImage image(width, height, QImage::Format_Indexed8);
  image.setColorTable({colour.rgb()});
  image.fill(0);
  return QPixmap::fromImage(image);
}

class ImageTest : public testing::Test {
 protected:
  ImageTest() {
    window.setFixedSize(300, 200);
    image = new ui::Image(&host);
    image->Move(16, 67);
  }

  ui::Application app;
  test::BareWindow<> host;
  QWidget& window = host.widget();
  ui::Image* image;
};

TEST_F(ImageTest, TakesTheSizeOfItsPictureWhileAutoSized) {
  EXPECT_EQ(WidgetOf(image)->size(), QSize(0, 0));
  WidgetOf(image)->SetPicture(Picture(149, 133, Qt::red));
  EXPECT_EQ(WidgetOf(image)->geometry(), QRect(16, 67, 149, 133));
  WidgetOf(image)->SetPicture(Picture(32, 20, Qt::red));
  EXPECT_EQ(WidgetOf(image)->size(), QSize(32, 20));

  image->SetAutoSize(false);
  // With automatic sizing off, the size set by hand must survive a larger picture.
  WidgetOf(image)->resize(50, 50);
  WidgetOf(image)->SetPicture(Picture(149, 133, Qt::red));
  EXPECT_EQ(WidgetOf(image)->size(), QSize(50, 50));
}

TEST_F(ImageTest, PaintsItsPicture) {
  WidgetOf(image)->SetPicture(Picture(149, 133, QColor(10, 200, 30)));
  const QImage shown = WidgetOf(image)->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 200, 30));
  EXPECT_EQ(shown.pixelColor(148, 132), QColor(10, 200, 30));
}

TEST_F(ImageTest, PointerMovementsRunTheHandlerInsideTheGuard) {
  WidgetOf(image)->SetPicture(Picture(149, 133, Qt::red));
  int moves = 0;
  image->OnMouseMove = [&](ui::Image* sender) {
    EXPECT_EQ(sender, image);
    ++moves;
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // (5, 5) is above and to the left of the control's corner at (16, 67), so the handler stays
  // silent; the two later positions lie inside its 149 by 133 pixels.
  QTest::mouseMove(&window, QPoint(5, 5));
  EXPECT_EQ(moves, 0);
  QTest::mouseMove(&window, QPoint(20, 70));
  QTest::mouseMove(&window, QPoint(100, 150));
  EXPECT_EQ(moves, 2);
}

// The menu's picture comes from a file of the named format; one that does not read, or
// not in that format, leaves the control without a picture.
TEST_F(ImageTest, LoadsItsPictureFromAFileOfTheNamedFormat) {
  QTemporaryDir dir;
  const QString file = dir.filePath("picture.bmp");
  ASSERT_TRUE(Picture(149, 133, QColor(10, 200, 30)).save(file, "BMP"));

  image->LoadPicture(file.toStdString(), "bmp");
  EXPECT_EQ(WidgetOf(image)->size(), QSize(149, 133));
  EXPECT_EQ(WidgetOf(image)->grab().toImage().pixelColor(5, 5), QColor(10, 200, 30));

  // The format argument decides, not the file's extension or content. A failed load also drops the
  // picture shown before, and the automatic size falls back to 0 by 0.
  image->LoadPicture(file.toStdString(), "png");
  EXPECT_TRUE(WidgetOf(image)->Picture().isNull()) << "a bitmap read as PNG";
  image->LoadPicture(dir.filePath("missing.bmp").toStdString(), "bmp");
  EXPECT_TRUE(WidgetOf(image)->Picture().isNull());
  EXPECT_EQ(WidgetOf(image)->size(), QSize(0, 0));
}

}  // namespace
