#pragma once

#include "platform/ui/control.h"
#ifdef ORV_WINDOWLESS_UI
#include "windowless_ui/native.h"
#else
#include "platform/ui/qt/widget.h"
#endif

namespace test {

// Whether the window of a control is shown, whichever backend stands behind the ui.
inline bool Shown(const ui::Control* control) {
#ifdef ORV_WINDOWLESS_UI
  return ui::native::WidgetOf(control)->visible;
#else
  return ui::native::WidgetOf(control)->isVisible();
#endif
}

}  // namespace test
