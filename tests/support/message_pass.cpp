#include "support/message_pass.h"

namespace test {

EveryMessagePass::EveryMessagePass(std::function<void()> reaction) : reaction_(std::move(reaction)) { Arm(); }

// A call posted while posted events are delivered waits for the next pass.
void EveryMessagePass::Arm() {
  QMetaObject::invokeMethod(
      &receiver_,
      [this] {
        Arm();
        reaction_();
      },
      Qt::QueuedConnection);
}

}  // namespace test
