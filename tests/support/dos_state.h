#pragma once

#include <gtest/gtest.h>

#include "platform/dos/drive_table.h"

namespace test {

// Puts the DOS layer's program-wide state back as the program starts with it before
// every test, so that no test sees what an earlier one left behind, in any order: the
// pending I/O result, the parameters, the drive table and the time zone.
class DosStateReset : public testing::EmptyTestEventListener {
 public:
  DosStateReset();
  void OnTestStart(const testing::TestInfo& test) override;

 private:
  dos::DriveTable startDrives_;
};

}  // namespace test
