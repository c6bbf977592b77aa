#pragma once

#include "support/dos_state.h"

namespace test {

// Puts the program-wide state of the modules back as the program starts with it before
// every test: the DOS layer's, the CD root, the file helpers' latest result, and the
// pointer: its buttons and its position.
class ProgramStateReset : public DosStateReset {
 public:
  void OnTestStart(const testing::TestInfo& test) override;
};

}  // namespace test
