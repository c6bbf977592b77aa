/*
 * Checks that an image widget takes the size of its picture while auto-sizing is on, paints that
 * picture and reports pointer movements over itself. The fixture places one empty image in a fixed
 * window, and each test gives it a one-colour picture to work with.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/image.h"

namespace {

// The colour table has a single entry and every pixel holds index 0, so the whole picture shows
// that colour.
QPixmap Picture(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_Indexed8);
  image.setColorTable({colour.rgb()});
  image.fill(0);
  return QPixmap::fromImage(image);
}

class ImageTest : public testing::Test {
 protected:
  ImageTest() {
    window.setFixedSize(300, 200);
    // The window is the parent and deletes the image, so the plain pointer needs no cleanup.
    image = new ui::Image(&window);
    image->move(16, 67);
  }

  // Declared before the window because Qt needs an application object before any widget is built,
  // and members are built in this order.
  ui::Application app;
  QWidget window;
  ui::Image* image;
};

TEST_F(ImageTest, TakesTheSizeOfItsPictureWhileAutoSized) {
  EXPECT_EQ(image->size(), QSize(0, 0));
  image->SetPicture(Picture(149, 133, Qt::red));
  EXPECT_EQ(image->geometry(), QRect(16, 67, 149, 133));
  image->SetPicture(Picture(32, 20, Qt::red));
  EXPECT_EQ(image->size(), QSize(32, 20));

  image->SetAutoSize(false);
  image->resize(50, 50);
  image->SetPicture(Picture(149, 133, Qt::red));
  EXPECT_EQ(image->size(), QSize(50, 50));
}

TEST_F(ImageTest, PaintsItsPicture) {
  image->SetPicture(Picture(149, 133, QColor(10, 200, 30)));
  const QImage shown = image->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 200, 30));
  EXPECT_EQ(shown.pixelColor(148, 132), QColor(10, 200, 30));
}

TEST_F(ImageTest, PointerMovementsRunTheHandlerInsideTheGuard) {
  image->SetPicture(Picture(149, 133, Qt::red));
  int moves = 0;
  image->OnMouseMove = [&](ui::Image* sender) {
    EXPECT_EQ(sender, image);
    ++moves;
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The picture covers x 16 to 164 and y 67 to 199 of the window. This point lies outside it, the
  // next two inside.
  QTest::mouseMove(&window, QPoint(5, 5));
  EXPECT_EQ(moves, 0);
  QTest::mouseMove(&window, QPoint(20, 70));
  QTest::mouseMove(&window, QPoint(100, 150));
  EXPECT_EQ(moves, 2);
}

}  // namespace
