#pragma once

// The built program run as a user runs it: to its end, or in an X server of its own
// (Xvfb) driven with xdotool.
#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/menu_points.h"
#include "support/recording_program.h"
#include "support/temp_drives.h"

namespace e2e {

using namespace std::chrono_literals;

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end, killing it after the timeout.
inline Finished RunToEnd(QProcess& process, std::chrono::milliseconds timeout = 30s) {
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

inline Finished RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
  QProcess process;
  if (!env.isEmpty()) process.setProcessEnvironment(env);
  process.start(program, args);
  return RunToEnd(process);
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

inline Window FindWindow(const VirtualDisplay& display, const QString& title) {
  Window window;
  window.id =
      QString::fromStdString(display.XDoTool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}))
          .split('\n', Qt::SkipEmptyParts)
          .value(0);
  for (const QString& line :
       QString::fromStdString(display.XDoTool({"getwindowgeometry", "--shell", window.id})).split('\n')) {
    if (line.startsWith("X=")) window.x = line.mid(2).toInt();
    if (line.startsWith("Y=")) window.y = line.mid(2).toInt();
  }
  return window;
}

class OrvcdWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is not installed";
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

  void Start() { Start(cd_); }
  // The CD, and A: as the given options map it, else the test's floppy folder.
  void Start(const std::filesystem::path& cd, const QStringList& driveA = {}) {
    menu_.setProcessEnvironment(display_->Environment());
    QStringList args = {"--cd", QString::fromStdString(cd.string())};
    args += driveA.isEmpty() ? QStringList{"--drive", "A=" + QString::fromStdString(floppy_.string())} : driveA;
    menu_.start(ORVCD_BINARY, args);
    ASSERT_TRUE(menu_.waitForStarted());
  }

  // Answers the next box with this title with Return: a window other than the one of the
  // last answer, which may not be gone yet. Returns the box's window id.
  QString Answer(const QString& title, const QString& last) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      const Finished found = display_->Tool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
      for (const QString& id : QString::fromStdString(found.out).split('\n', Qt::SkipEmptyParts)) {
        if (id == last) continue;
        display_->XDoTool({"windowfocus", "--sync", id});
        display_->XDoTool({"key", "Return"});
        return id;
      }
    }
    ADD_FAILURE() << "no new box " << title.toStdString();
    return {};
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

}  // namespace e2e
