#pragma once

#include "platform/ui/message_box.h"

// What each backend of the ui gives the message boxes where no test answers them.
namespace ui::native {

// Shows the real box and returns the button's result.
int ShowBox(const MessageBoxCall& call);
// The default system beep.
void Beep(unsigned type);

}  // namespace ui::native
