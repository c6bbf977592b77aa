// The windowless stand-in's boxes: none can show, so a box that no test answers is a
// fault of the test that made it, and the beep is not heard.
#include <stdexcept>

#include "platform/ui/native_boxes.h"

namespace ui {

int native::ShowBox(const MessageBoxCall& call) {
  throw std::logic_error("a message box with no answerer installed: " + call.caption + "|" + call.text);
}

void native::Beep(unsigned) {}

}  // namespace ui
