#include "platform/ui/label.h"

#include <utility>

#include "platform/ui/application.h"
#include "windowless_ui/native.h"

namespace ui {

Label::Label(Control* parent) : Control(parent, new native::Widget(*this, parent)) { FitToCaption(); }

void Label::SetCaption(std::string caption) { caption_ = std::move(caption); }

void Label::SetFont(const Font& font) { Control::SetFont(font); }

void Label::SetFontColor(Color color) { color_ = color; }

void Label::SetCellHeight(int height) {
  cellHeight_ = height;
  FitToCaption();
}

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  FitToCaption();
}

// Without a font to measure the caption by, only the height follows the cell.
void Label::FitToCaption() {
  if (autoSize_ && cellHeight_ > 0) SetBounds(Left(), Top(), Width(), cellHeight_);
}

void Label::Click() {
  if (OnClick) App().Guard([this] { OnClick(this); });
}

}  // namespace ui
