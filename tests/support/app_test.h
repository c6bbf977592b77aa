#pragma once

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace test {

// The set-up of most window tests: the application object titled as the launcher's,
// temporary folders mapped as drives, and scripted message boxes.
class AppTest : public testing::Test {
 protected:
  AppTest() { app.SetTitle("ORV CD"); }

  ui::Application app;
  TempDrives drives;
  ScriptedUi boxes;
};

}  // namespace test
