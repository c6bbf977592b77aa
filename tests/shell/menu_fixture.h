#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "shell/main.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace test {

// The setup programs that the menu looks for, below the CD's root.
inline constexpr const char* kBramble = "ORV3/DISK1/SETUP.EXE";
inline constexpr const char* kQuillon = "ORVQUILL/SETUP.EXE";
inline constexpr const char* kVantor = "ORVVANT/SETUP.EXE";
inline constexpr const char* kMarlo = "ORVMARL/SETUP.EXE";

// A CD mapped read-only as D: (the current drive, at its root), a writable E:, an empty
// mount table, scripted boxes and dialogs and an application object titled as the
// launcher's.
class MenuTest : public testing::Test {
 protected:
  MenuTest();
  ~MenuTest() override;

  // Plain files standing in for the products' setup programs.
  void AddProducts(char letter, const std::vector<const char*>& products, const std::string& below = {});
  // Creates the main window as the program does, with these launcher arguments.
  TMainForm* CreateMenu(const std::vector<std::string>& arguments = {});
  // Shows it and waits until it can take the pointer.
  void Show(TMainForm* form);
  // The centre of a label of the layout, in the coordinates of the window.
  QPoint CentreOf(TMainForm* form, const std::string& label) const;

  TempDrives drives;
  // No mounted disc unless a test writes this mount table.
  std::filesystem::path mountTable = drives.Root() / "mountinfo";
  std::string savedMountTable;
  ScriptedUi scripted;
  std::unique_ptr<ui::Application> app;
};

}  // namespace test
