#include <gtest/gtest.h>

#include "support/dos_state.h"

// The main of the test programs that need no window (the Windows build's).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new test::DosStateReset);
  return RUN_ALL_TESTS();
}
