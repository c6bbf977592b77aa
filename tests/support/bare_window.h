#pragma once

#include <QWidget>

#include "platform/ui/control.h"
#include "platform/ui/qt/widget.h"

namespace test {

// A plain top-level window to place controls in, for a test that needs no form around
// them; Surface is the Qt widget it is, a QWidget or a test's own subclass of one.
template <class Surface = QWidget>
class BareWindow : public ui::Control {
 public:
  BareWindow() : Control(nullptr, new Tied(*this)) {}

  Surface& widget() const { return static_cast<Surface&>(*ui::native::WidgetOf(this)); }

 private:
  class Tied : public Surface, public ui::native::Widget {
   public:
    explicit Tied(BareWindow& window) : ui::native::Widget(window, *this) {}
  };
};

}  // namespace test
