#pragma once

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

// A picture control (TImage). With auto-size on, the control takes the size of its
// picture. It takes every pointer movement over it.
class Image : public Control {
 public:
  explicit Image(Control* parent);

  // Reads the picture from a file (a resource path of the program's too) in the format
  // named ("bmp", "png"); a file that does not read leaves no picture.
  void LoadPicture(const std::string& file, const std::string& format);
  void SetAutoSize(bool on);

  // Runs inside the application's guard.
  std::function<void(Image*)> OnMouseMove;
};

}  // namespace ui
