#include <gtest/gtest.h>

#include "support/program_state.h"

// The main of the windowless test programs of the modules above the DOS layer (the
// Windows build's).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new test::ProgramStateReset);
  return RUN_ALL_TESTS();
}
