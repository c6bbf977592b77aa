#pragma once

#include <functional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

// A transparent label (TLabel) that sizes itself to its caption. Its whole rectangle
// takes the pointer: a label without a mouse-move handler swallows the movement.
class Label : public Control {
 public:
  explicit Label(Control* parent);

  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetFont(const Font& font) override;
  // Repaints only when the colour really changes.
  void SetFontColor(Color color);
  Color FontColor() const { return color_; }
  // The auto-sized height; 0 takes the font's own line height.
  void SetCellHeight(int height);
  void SetAutoSize(bool on);

  // How assistive technology sees the label: as text (the default), as a push button
  // whose press action is a click, or not at all (a copy that only decorates another).
  enum class Access { Text, Button, Hidden };
  void SetAccess(Access access) { access_ = access; }
  Access GetAccess() const { return access_; }

  // Runs OnClick inside the application's guard, as a click does.
  void Click();

  // Handlers run inside the application's guard. A click is a press and release of
  // the left button over the label.
  std::function<void(Label*)> OnClick;
  std::function<void(Label*)> OnMouseMove;

 private:
  void FitToCaption();

  std::string caption_;
  Color color_ = clBlack;
  int cellHeight_ = 0;
  bool autoSize_ = true;
  Access access_ = Access::Text;
};

}  // namespace ui
