#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace test {

// Counts the paints of a widget, so a test can tell whether a change repainted it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace test
