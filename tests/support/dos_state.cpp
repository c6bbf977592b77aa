/*
 * Restores before each test the drive table copied at construction, so the listener must exist
 * before tests change drives.
 */
#include "support/dos_state.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/params.h"
#include "platform/dos/stamp.h"

namespace test {

DosStateReset::DosStateReset() : startDrives_(dos::Drives()) {}

void DosStateReset::OnTestStart(const testing::TestInfo&) {
  dos::IOResult();
  dos::SetParams({});
  dos::InstallDrives(startDrives_);
  dos::ReadTimeZone();
}

}  // namespace test
