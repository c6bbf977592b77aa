#pragma once

#include <QObject>
#include <functional>

namespace test {

// Runs a reaction once in every pass of message processing, as a user who acts while
// a command lets messages through. Stops when it goes.
class EveryMessagePass {
 public:
  explicit EveryMessagePass(std::function<void()> reaction);
  EveryMessagePass(const EveryMessagePass&) = delete;
  EveryMessagePass& operator=(const EveryMessagePass&) = delete;

 private:
  void Arm();

  QObject receiver_;
  std::function<void()> reaction_;
};

}  // namespace test
