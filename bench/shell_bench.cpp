// The menu window: the time from creating it to its first painted frame, the start from
// the command line to the first frame on the demo CD as a folder and as an image made of
// it (and the part of it that reads the CD), the repaints that one pointer movement
// causes within an item and from one item to the next, and those of one Tab from item to
// item.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/command_line.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/form_widget.h"
#include "platform/ui/qt/label_widget.h"
#include "shell/main_form.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

// A CD with all four products, mapped as the current drive D:.
class DemoCd {
 public:
  DemoCd() {
    std::string pattern = (fs::temp_directory_path() / "orvbench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const char* setup : {"ORV3/DISK1", "ORVQUILL", "ORVVANT", "ORVMARL"}) {
      fs::create_directories(root_ / setup);
      std::ofstream(root_ / setup / "SETUP.EXE") << "setup\n";
    }
    dos::DriveTable table;
    mapping::MapFolder(table, 'D', root_.string(), true);
    table.SetCurrentDrive('D');
    dos::InstallDrives(table);
  }
  ~DemoCd() { fs::remove_all(root_); }
  DemoCd(const DemoCd&) = delete;
  DemoCd& operator=(const DemoCd&) = delete;

 private:
  fs::path root_;
};

// Counts the paint events of one window's widgets: labels and the rest.
class PaintCounter : public QObject {
 public:
  PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

  QWidget* window = nullptr;
  long labels = 0;
  long others = 0;
  bool windowPainted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window) return false;
    if (widget == window) windowPainted = true;
    ++(dynamic_cast<ui::native::LabelWidget*>(widget) != nullptr ? labels : others);
    return false;
  }
};

void Flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void BM_CreateToFirstFrame(benchmark::State& state) {
  DemoCd cd;
  PaintCounter paints;
  for (auto _ : state) {
    paints.windowPainted = false;
    TMainForm* form = ui::App().CreateForm<TMainForm>();
    paints.window = WidgetOf(form);
    WidgetOf(form)->show();
    while (!paints.windowPainted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Flush();
    state.PauseTiming();
    ui::App().FreeForm(form);
    Flush();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateToFirstFrame)->Unit(benchmark::kMillisecond);

// The demo CD as a path for --cd: its folder, or an image of it made by xorriso.
class DemoCdOnMedium {
 public:
  explicit DemoCdOnMedium(bool image) {
    std::string pattern = (fs::temp_directory_path() / "orvbench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    if (!image) {
      path_ = ORV_DEMOCD;
      return;
    }
    const fs::path iso = root_ / "orv.iso";
    const std::string command = "xorriso -as mkisofs -quiet -R -J -V ORV_CD -o '" + iso.string() + "' '" +
                                std::string(ORV_DEMOCD) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) path_ = iso.string();
  }
  ~DemoCdOnMedium() { fs::remove_all(root_); }
  DemoCdOnMedium(const DemoCdOnMedium&) = delete;
  DemoCdOnMedium& operator=(const DemoCdOnMedium&) = delete;

  const std::string& Path() const { return path_; }  // empty when the image could not be made

 private:
  fs::path root_;
  std::string path_;
};

// From the command line's --cd to the menu's first frame: the drive is opened (an image
// reads its descriptors), the page is chosen from the setup programs found, the window
// painted.
void BM_StartToFirstFrame(benchmark::State& state) {
  const DemoCdOnMedium cd(state.range(0) == 1);
  if (cd.Path().empty()) {
    state.SkipWithError("xorriso could not make the image");
    return;
  }
  PaintCounter paints;
  for (auto _ : state) {
    mapping::CommandLine line =
        mapping::ParseCommandLine({"--cd", cd.Path()}, "/", fs::temp_directory_path().string());
    dos::InstallDrives(std::move(line.drives));
    paints.windowPainted = false;
    TMainForm* form = ui::App().CreateForm<TMainForm>();
    paints.window = WidgetOf(form);
    WidgetOf(form)->show();
    while (!paints.windowPainted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Flush();
    state.PauseTiming();
    ui::App().FreeForm(form);
    Flush();
    dos::InstallDrives(dos::DriveTable{});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->ArgName("image")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part of that start that reads the CD: the drive opened from --cd and the four
// setup programs looked for, as the start-up's page choice does.
void BM_OpenCdAndProbeProducts(benchmark::State& state) {
  const DemoCdOnMedium cd(state.range(0) == 1);
  if (cd.Path().empty()) {
    state.SkipWithError("xorriso could not make the image");
    return;
  }
  for (auto _ : state) {
    mapping::CommandLine line =
        mapping::ParseCommandLine({"--cd", cd.Path()}, "/", fs::temp_directory_path().string());
    dos::InstallDrives(std::move(line.drives));
    int found = 0;
    for (const char* setup :
         {"\\ORV3\\DISK1\\SETUP.EXE", "\\ORVQUILL\\SETUP.EXE", "\\ORVVANT\\SETUP.EXE", "\\ORVMARL\\SETUP.EXE"}) {
      found += fileutil::FileCheck(dos::GetDir(0).substr(0, 2) + setup) == 0 ? 1 : 0;
    }
    if (found != 4) state.SkipWithError("the products were not found");
    dos::InstallDrives(dos::DriveTable{});
  }
}
BENCHMARK(BM_OpenCdAndProbeProducts)->ArgName("image")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Moves the pointer back and forth between two points of the window; counts per move.
void MovePointer(benchmark::State& state, const char* from, QPoint fromOffset, const char* to, QPoint toOffset) {
  DemoCd cd;
  TMainForm* form = ui::App().CreateForm<TMainForm>();
  WidgetOf(form)->show();
  if (!QTest::qWaitForWindowExposed(WidgetOf(form))) state.SkipWithError("the window was not exposed");
  const auto at = [form](const char* label, QPoint offset) {
    return WidgetOf(form->FindLabel(label))->mapTo(WidgetOf(form), offset);
  };
  const QPoint points[] = {at(from, fromOffset), at(to, toOffset)};
  // Qt drops a movement to where the pointer already is: start from the picture.
  QTest::mouseMove(WidgetOf(form), QPoint(50, 100));
  QTest::mouseMove(WidgetOf(form), points[0]);
  QTest::qWait(50);  // the first frame and the highlight are drawn before counting
  PaintCounter paints;
  paints.window = WidgetOf(form);
  long moves = 0;
  for (auto _ : state) {
    QTest::mouseMove(WidgetOf(form), points[++moves % 2]);
    Flush();
  }
  state.counters["label_paints_per_move"] = static_cast<double>(paints.labels) / static_cast<double>(moves);
  state.counters["other_paints_per_move"] = static_cast<double>(paints.others) / static_cast<double>(moves);
  ui::App().FreeForm(form);
}

void BM_MoveWithinOneItem(benchmark::State& state) {
  MovePointer(state, "Label50", QPoint(2, 3), "Label50", QPoint(40, 15));
}
BENCHMARK(BM_MoveWithinOneItem);

void BM_MoveFromItemToItem(benchmark::State& state) {
  MovePointer(state, "Label50", QPoint(20, 10), "Label52", QPoint(20, 10));
}
BENCHMARK(BM_MoveFromItemToItem);

// Tab and Shift+Tab in turn between the first two items of the page.
void BM_TabFromItemToItem(benchmark::State& state) {
  DemoCd cd;
  TMainForm* form = ui::App().CreateForm<TMainForm>();
  WidgetOf(form)->show();
  if (!QTest::qWaitForWindowExposed(WidgetOf(form))) state.SkipWithError("the window was not exposed");
  QTest::keyClick(WidgetOf(form)->windowHandle(), Qt::Key_Tab);
  QTest::qWait(50);
  PaintCounter paints;
  paints.window = WidgetOf(form);
  long keys = 0;
  for (auto _ : state) {
    const bool forward = ++keys % 2 == 1;
    QTest::keyClick(WidgetOf(form)->windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    Flush();
  }
  state.counters["label_paints_per_key"] = static_cast<double>(paints.labels) / static_cast<double>(keys);
  state.counters["other_paints_per_key"] = static_cast<double>(paints.others) / static_cast<double>(keys);
  ui::App().FreeForm(form);
}
BENCHMARK(BM_TabFromItemToItem);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  ui::Application application;
  application.SetTitle(kAppTitle);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
