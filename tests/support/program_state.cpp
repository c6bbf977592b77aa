/*
 * Runs the DOS layer's reset first, then clears two globals of the modules above.
 */
#include "support/program_state.h"

#include "fileutil/cd_root.h"
#include "fileutil/fileutil.h"

namespace test {

void ProgramStateReset::OnTestStart(const testing::TestInfo& test) {
  DosStateReset::OnTestStart(test);
  CdRoot.clear();
  fileutil::DosResult = 0;
}

}  // namespace test
