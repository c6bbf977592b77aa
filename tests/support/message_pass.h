#pragma once

#include <functional>
#include <memory>

namespace test {

// Runs a reaction once in every pass of message processing, as a user who acts while
// a command lets messages through. Stops when it goes.
class EveryMessagePass {
 public:
  explicit EveryMessagePass(std::function<void()> reaction);
  ~EveryMessagePass();
  EveryMessagePass(const EveryMessagePass&) = delete;
  EveryMessagePass& operator=(const EveryMessagePass&) = delete;

 private:
  void Arm();

  struct Receiver;  // what the ui's backend posts the reaction to

  std::unique_ptr<Receiver> receiver_;
  std::function<void()> reaction_;
};

}  // namespace test
