// The installed desktop file as the desktop's own launchers read it, outside a desktop
// session: xdg-open hands it a file, gio starts it from a menu without one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/orvcd_session.h"
#include "support/cd_image.h"
#include "support/menu_points.h"
#include "support/recording_program.h"
#include "support/shell_words.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using e2e::FindWindow;
using e2e::Finished;
using e2e::RunToEnd;
using e2e::Window;

// The desktop file installed into a data folder of its own with the default for CD images,
// and an "orvcd" on the search path that writes its arguments, one a line, runs the built
// program and writes its exit code.
class DesktopFileTest : public e2e::OrvcdWindow {
 protected:
  void SetUp() override {
    OrvcdWindow::SetUp();
    if (HasFatalFailure()) return;
    for (const char* tool : {"xdg-open", "gio", "file"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is not installed";
    }
    fs::create_directories(data_ / "applications");
    fs::create_directories(config_);
    fs::create_directories(home_);
    fs::create_directories(none_);
    fs::copy_file(ORVCD_DESKTOP_FILE, desktopFile_);
    std::ofstream(config_ / "mimeapps.list")
        << "[Default Applications]\napplication/x-iso9660-image=" << ORV_APP_ID ".desktop\n";
    fs::create_directories(bin_);
    const std::string q = test::ShellQuoted((root_ / "ran").string());
    std::ofstream(bin_ / "orvcd") << "#!/bin/sh\n"
                                  << "printf '%s\\n' \"$@\" > " << test::ShellQuoted((root_ / "argv").string())
                                  << "\n"
                                  << test::ShellQuoted(ORVCD_BINARY) << " \"$@\"\n"
                                  << "status=$?\necho $status > " << q << ".part\nmv " << q << ".part " << q
                                  << "\nexit $status\n";
    fs::permissions(bin_ / "orvcd", fs::perms::owner_all);
  }

  // No desktop session: none of the variables by which xdg-utils and GLib tell a desktop,
  // no session bus, and the data and configuration folders the test made.
  QProcessEnvironment Sessionless() const {
    QProcessEnvironment env = display_->Environment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
                             "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
      env.remove(name);
    }
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString("unix:path=" + (root_ / "no-bus").string()));
    env.insert("PATH", QString::fromStdString(bin_.string()) + ":/usr/bin:/bin");
    env.insert("HOME", QString::fromStdString(home_.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data_.string()));
    env.insert("XDG_DATA_DIRS", QString::fromStdString(none_.string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config_.string()));
    env.insert("XDG_CONFIG_DIRS", QString::fromStdString(none_.string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((root_ / "cache").string()));
    return env;
  }

  void StartTool(QProcess& tool, const QString& program, const QStringList& args) const {
    tool.setProcessEnvironment(Sessionless());
    tool.setWorkingDirectory(QString::fromStdString(home_.string()));
    tool.start(program, args);
    ASSERT_TRUE(tool.waitForStarted()) << program.toStdString();
  }

  // What the launcher was started with, and how it ended.
  std::string Arguments() const { return test::ReadHostFile(root_ / "argv"); }
  std::string ExitCode() const { return test::WaitForReport(root_ / "ran"); }

  fs::path root_ = drives_.Root() / "desktop";
  fs::path data_ = root_ / "data";
  fs::path config_ = root_ / "config";
  fs::path home_ = root_ / "home";
  fs::path none_ = root_ / "none";
  fs::path bin_ = root_ / "bin";
  fs::path desktopFile_ = data_ / "applications" / ORV_APP_ID ".desktop";
};

// xdg-utils' generic handler puts the file in place of a %f that is a whole argument.
TEST_F(DesktopFileTest, XdgOpenStartsTheLauncherWithTheImageAsTheCd) {
  if (!test::HaveXorriso()) GTEST_FAIL() << "xorriso is not installed (scripts/test installs it)";
  const fs::path image = root_ / "ORV CD 1996.iso";
  ASSERT_TRUE(test::MakeIsoImage(ORV_DEMOCD, image, "-R -J"));
  QProcess open;
  StartTool(open, "xdg-open", {QString::fromStdString(image.string())});
  // "Exit" is where the page "Everything" has it only when the demo CD was read.
  ClickAt("ORV CD", test::ItemPoint("Everything", "Exit"));
  const Finished opened = RunToEnd(open);
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_EQ(Arguments(), "--cd\n" + image.string() + "\n");
  EXPECT_EQ(ExitCode(), "0\n");
}

// Started from a menu, the desktop drops the %f: the launcher asks where the CD is.
TEST_F(DesktopFileTest, StartedWithoutAFileItAsksWhereTheCdIs) {
  QProcess launch;
  StartTool(launch, "gio", {"launch", QString::fromStdString(desktopFile_.string())});
  const Window dialog = FindWindow(*display_, "Where is the ORV CD\\?");
  display_->XDoTool({"windowfocus", "--sync", dialog.id});
  display_->XDoTool({"key", "Escape"});
  const Window box = FindWindow(*display_, "Error");
  display_->XDoTool({"windowfocus", "--sync", box.id});
  display_->XDoTool({"key", "Return"});
  EXPECT_EQ(ExitCode(), "0\n");
  EXPECT_EQ(Arguments(), "--cd\n");
  const Finished launched = RunToEnd(launch);
  EXPECT_EQ(launched.exitCode, 0) << launched.err;
}

}  // namespace
