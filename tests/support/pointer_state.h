#pragma once

#include <gtest/gtest.h>

namespace test {

// Puts the pointer back before every test: its buttons released, its position where no
// window is.
class PointerReset : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& test) override;
};

}  // namespace test
