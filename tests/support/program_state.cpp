#include "support/program_state.h"

#include "copy/fcopy.h"
#include "copy/tree_copy.h"
#include "fileutil/cd_root.h"
#include "fileutil/fileutil.h"
#include "manual/inpdir.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/params.h"

namespace test {

ProgramStateReset::ProgramStateReset() : startDrives_(dos::Drives()) {}

void ProgramStateReset::OnTestStart(const testing::TestInfo&) {
  fcopy::FileCopyForm = nullptr;
  fcopy::CopyCancelled = false;
  fcopy::TargetRoot.clear();
  inpdir::InpDirectory = nullptr;
  inpdir::DirDialogResult = 1;
  CdRoot.clear();
  fileutil::DosResult = 0;
  dos::IOResult();
  dos::SetParams({});
  dos::InstallDrives(startDrives_);
}

}  // namespace test
