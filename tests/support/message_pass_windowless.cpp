#include "support/message_pass.h"

#include "windowless_ui/native.h"

namespace test {

// The posted calls of the windowless ui go with their receiver, as Qt's do.
struct EveryMessagePass::Receiver {
  Receiver() = default;
  ~Receiver() { ui::native::ForgetPosted(this); }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
};

EveryMessagePass::EveryMessagePass(std::function<void()> reaction)
    : receiver_(std::make_unique<Receiver>()), reaction_(std::move(reaction)) {
  Arm();
}

EveryMessagePass::~EveryMessagePass() = default;

void EveryMessagePass::Arm() {
  ui::native::Post(receiver_.get(), [this] {
    Arm();
    reaction_();
  });
}

}  // namespace test
