// The menu without a mouse: a keyboard focus over the shown page's items, drawn by the
// hover code, so that a focused item looks exactly like one under the pointer.
#include <QKeyEvent>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "shell/layout.h"
#include "shell/main.h"

std::vector<ui::Label*> TMainForm::ShownItems() const {
  const ui::Page* page = Notebook1->PageAt(Notebook1->PageIndex());
  std::vector<ui::Label*> shown;
  std::ranges::copy_if(items_, std::back_inserter(shown),
                       [&](const ui::Label* item) { return item->parent() == page; });
  std::ranges::sort(shown, [](const ui::Label* a, const ui::Label* b) {
    return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
  });
  return shown;
}

ui::Label* TMainForm::KeyboardItem() const {
  const std::vector<ui::Label*> shown = ShownItems();
  const auto found = std::ranges::find(shown, focusWidget());
  return found == shown.end() ? nullptr : *found;
}

// The move starts from the focused item, else from the one under the pointer; with
// neither, forward goes to the first item and backward to the last. It wraps round.
void TMainForm::MoveKeyboardFocus(bool forward) {
  const std::vector<ui::Label*> shown = ShownItems();
  if (shown.empty()) return;
  const ui::Label* from = KeyboardItem();
  if (from == nullptr) {
    const auto lime = std::ranges::find(shown, layout::kLime, &ui::Label::FontColor);
    if (lime != shown.end()) from = *lime;
  }
  const auto count = static_cast<std::ptrdiff_t>(shown.size());
  std::ptrdiff_t next = forward ? 0 : count - 1;
  if (from != nullptr) {
    const std::ptrdiff_t at = std::ranges::find(shown, from) - shown.begin();
    next = (at + (forward ? 1 : count - 1)) % count;
  }
  ui::Label* item = shown[static_cast<std::size_t>(next)];
  item->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  LabelMouseMove(item);
}

void TMainForm::DropKeyboardFocus(const ui::Label* keep) {
  QWidget* focused = focusWidget();
  if (focused != nullptr && focused != keep) focused->clearFocus();
}

void TMainForm::PointerMove() {
  DropKeyboardFocus(nullptr);
  MouseMove();
}

bool TMainForm::focusNextPrevChild(bool next) {
  ui::App().Guard([&] { MoveKeyboardFocus(next); });
  return true;
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier) {
    ui::Form::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left: {
      const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
      ui::App().Guard([&] { MoveKeyboardFocus(forward); });
      break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Holding the key down runs the command once, as one click does.
      if (ui::Label* item = KeyboardItem(); item != nullptr && !event->isAutoRepeat()) item->Click();
      break;
    default:
      ui::Form::keyPressEvent(event);
      return;
  }
  event->accept();
}
