#include "support/pointer_state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace test {
namespace {

class ReleaseSink : public QWidget {
 protected:
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// Qt Test's double-click on a widget presses a button without releasing it, in Qt Test's
// state and the application's, so the next test's pointer moves would arrive as drags.
void ReleaseMouseButtons() {
  ReleaseSink sink;
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if ((QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons) & button) {
      QTest::mouseRelease(&sink, button);
    }
  }
}

// The pointer goes to the screen's bottom right corner, where no test puts a window: left
// where the next test moves it, a move would send no event, and left over the next
// test's window, its showing would send it one.
void ParkPointer() { QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight()); }

}  // namespace

void PointerReset::OnTestStart(const testing::TestInfo&) {
  ReleaseMouseButtons();
  ParkPointer();
}

}  // namespace test
