// The menu without a mouse: a keyboard focus over the shown page's items, drawn by the
// hover code, so that a focused item looks exactly like one under the pointer.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/notebook.h"
#include "shell/layout.h"
#include "shell/main_form.h"

std::vector<ui::Label*> TMainForm::ShownItems() const {
  const ui::Page* page = Notebook1->PageAt(Notebook1->PageIndex());
  std::vector<ui::Label*> shown;
  std::ranges::copy_if(items_, std::back_inserter(shown),
                       [&](const ui::Label* item) { return item->Parent() == page; });
  std::ranges::sort(shown, [](const ui::Label* a, const ui::Label* b) {
    return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
  });
  return shown;
}

ui::Label* TMainForm::KeyboardItem() const {
  const std::vector<ui::Label*> shown = ShownItems();
  const auto found = std::ranges::find(shown, FocusedControl());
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
  item->SetFocus(forward ? ui::FocusReason::Forward : ui::FocusReason::Backward);
  LabelMouseMove(item);
}

void TMainForm::DropKeyboardFocus(const ui::Label* keep) {
  ui::Control* focused = FocusedControl();
  if (focused != nullptr && focused != keep) focused->ClearFocus();
}

void TMainForm::PointerMove() {
  DropKeyboardFocus(nullptr);
  MouseMove();
}

bool TMainForm::KeyDown(const ui::KeyEvent& key) {
  if (!key.Plain()) return false;
  switch (key.key) {
    case ui::Key::Down:
    case ui::Key::Right:
    case ui::Key::Up:
    case ui::Key::Left: {
      const bool forward = key.key == ui::Key::Down || key.key == ui::Key::Right;
      ui::App().Guard([&] { MoveKeyboardFocus(forward); });
      return true;
    }
    case ui::Key::Return:
    case ui::Key::Enter:
    case ui::Key::Space:
      // Holding the key down runs the command once, as one click does.
      if (ui::Label* item = KeyboardItem(); item != nullptr && !key.autoRepeat) item->Click();
      return true;
    case ui::Key::Other:
      return false;
  }
  return false;
}
