#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "shell/layout.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace {

using namespace std::chrono_literals;

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end, killing it after the timeout.
Finished RunToEnd(QProcess& process, std::chrono::milliseconds timeout = 30s) {
  Finished result;
  if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << process.program().toStdString() << " did not end in time";
  }
  if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

Finished RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
  QProcess process;
  if (!env.isEmpty()) process.setProcessEnvironment(env);
  process.start(program, args);
  return RunToEnd(process);
}

TEST(OrvcdOptions, HelpAndVersionPrintAndEndWithZero) {
  const Finished help = RunProgram(ORVCD_BINARY, {"--help", "--cd", "/nonexistent"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: orvcd ")) << help.out;
  EXPECT_NE(help.out.find("--drive X=PATH"), std::string::npos);
  const Finished version = RunProgram(ORVCD_BINARY, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "orvcd 1.0.0\n");
}

TEST(OrvcdOptions, AnUnknownOptionPrintsTheUsageToStderrAndEndsWithTwo) {
  const Finished bad = RunProgram(ORVCD_BINARY, {"-x", "/y", "--frobnicate", "D:\\"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("Usage: orvcd "), std::string::npos) << bad.err;
}

// An X server of its own on a free display, for as long as it lives.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    server_.setProgram("Xvfb");
    server_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    server_.start();
    if (!server_.waitForStarted()) return;
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!number.ends_with('\n') && std::chrono::steady_clock::now() < deadline) {
      server_.waitForReadyRead(200);
      number += server_.readAllStandardOutput().toStdString();
    }
    if (number.ends_with('\n')) display_ = ":" + QString::fromStdString(number).trimmed();
  }
  ~VirtualDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished();
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const QString& Display() const { return display_; }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    return env;
  }

  // xdotool on this display; its standard output.
  std::string XDoTool(const QStringList& args) const {
    const Finished done = Tool(args);
    EXPECT_EQ(done.exitCode, 0) << "xdotool " << args.join(' ').toStdString() << ": " << done.err;
    return done.out;
  }
  Finished Tool(const QStringList& args) const {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start("xdotool", args);
    return RunToEnd(tool, 20s);
  }

 private:
  QProcess server_;
  QString display_;
};

// The window's id and the screen position of its client area.
struct Window {
  QString id;
  int x = 0;
  int y = 0;
};

Window FindWindow(const VirtualDisplay& display, const QString& title) {
  Window window;
  window.id = QString::fromStdString(display.XDoTool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}))
                  .split('\n', Qt::SkipEmptyParts)
                  .value(0);
  for (const QString& line :
       QString::fromStdString(display.XDoTool({"getwindowgeometry", "--shell", window.id})).split('\n')) {
    if (line.startsWith("X=")) window.x = line.mid(2).toInt();
    if (line.startsWith("Y=")) window.y = line.mid(2).toInt();
  }
  return window;
}

// A point inside the front label of a menu item, in the menu's client area, from the
// layout table: the notebook is aligned to the window's right edge.
QPoint ItemPoint(std::string_view page, std::string_view item) {
  for (const layout::PageLayout& layoutPage : layout::kPages) {
    if (layoutPage.caption != page) continue;
    for (const layout::Row& row : layoutPage.rows) {
      if (row.caption != item) continue;
      return {layout::kClientWidth - layout::kNotebookWidth + row.left + 10, row.top + layout::kLabelHeight / 2};
    }
  }
  throw std::logic_error("no item " + std::string(item) + " on the page " + std::string(page));
}

class OrvcdWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    }
    display_.emplace();
    ASSERT_FALSE(display_->Display().isEmpty()) << "Xvfb did not start";
    cd_ = drives_.Map('D');
    floppy_ = drives_.Map('A');
  }

  void AddProducts(bool all) {
    test::WriteRecordingScript(cd_ / "ORV3/DISK1/SETUP.EXE", report_);
    if (!all) return;
    for (const char* product : {"ORVQUILL/SETUP.EXE", "ORVVANT/SETUP.EXE", "ORVMARL/SETUP.EXE"}) {
      drives_.Write('D', product, "#!/bin/sh\n");
    }
  }

  void Start() {
    menu_.setProcessEnvironment(display_->Environment());
    menu_.start(ORVCD_BINARY, {"--cd", QString::fromStdString(cd_.string()), "--drive",
                               "A=" + QString::fromStdString(floppy_.string())});
    ASSERT_TRUE(menu_.waitForStarted());
  }

  // Clicks at a point of the client area of the window with this title.
  void ClickAt(const QString& title, QPoint point) {
    const Window window = FindWindow(*display_, title);
    display_->XDoTool(
        {"mousemove", "--sync", QString::number(window.x + point.x()), QString::number(window.y + point.y())});
    display_->XDoTool({"click", "1"});
  }

  test::TempDrives drives_;
  std::optional<VirtualDisplay> display_;
  std::filesystem::path cd_;
  std::filesystem::path floppy_;
  std::filesystem::path report_ = drives_.Root() / "setup.report";
  QProcess menu_;
};

TEST_F(OrvcdWindow, Install31StartsTheSetupProgramInItsDirectoryAndEnds) {
  AddProducts(true);
  Start();
  ClickAt("ORV CD", ItemPoint("Everything", "Install 3.1"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(test::WaitForReport(report_), (cd_ / "ORV3/DISK1").string() + "\n");
}

TEST_F(OrvcdWindow, ExitEndsWithZero) {
  AddProducts(false);
  Start();
  ClickAt("ORV CD", ItemPoint("Bramble", "Exit"));
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_FALSE(std::filesystem::exists(report_));
}

TEST_F(OrvcdWindow, ACdWithoutProductsShowsTheBoxAndEndsWithZero) {
  Start();
  const Window box = FindWindow(*display_, "Error");
  EXPECT_EQ(display_->Tool({"search", "--onlyvisible", "--name", "^ORV CD$"}).out, "") << "the menu stays hidden";
  display_->XDoTool({"windowfocus", "--sync", box.id});
  display_->XDoTool({"key", "Return"});
  const Finished menu = RunToEnd(menu_);
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
}

}  // namespace
