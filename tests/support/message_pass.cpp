#include "support/message_pass.h"

#include <QObject>

namespace test {

struct EveryMessagePass::Receiver {
  QObject object;
};

EveryMessagePass::EveryMessagePass(std::function<void()> reaction)
    : receiver_(std::make_unique<Receiver>()), reaction_(std::move(reaction)) {
  Arm();
}

EveryMessagePass::~EveryMessagePass() = default;

// A call posted while posted events are delivered waits for the next pass.
void EveryMessagePass::Arm() {
  QMetaObject::invokeMethod(
      &receiver_->object,
      [this] {
        Arm();
        reaction_();
      },
      Qt::QueuedConnection);
}

}  // namespace test
