#pragma once

#include "support/dos_state.h"

namespace test {

// Puts the program-wide state of the modules back as the program starts with it before
// every test: the DOS layer's, the CD root and the file helpers' latest result.
class ProgramStateReset : public DosStateReset {
 public:
  void OnTestStart(const testing::TestInfo& test) override;
};

}  // namespace test
