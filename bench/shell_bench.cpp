// The menu window: the time from creating it to its first painted frame, the repaints
// that one pointer movement causes within an item and from one item to the next, and
// those of one Tab from item to item.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "platform/dos/drives.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "shell/main.h"

namespace {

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
    table.Map('D', root_.string(), true);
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
    ++(dynamic_cast<ui::Label*>(widget) != nullptr ? labels : others);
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
    paints.window = form;
    form->show();
    while (!paints.windowPainted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Flush();
    state.PauseTiming();
    ui::App().FreeForm(form);
    Flush();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateToFirstFrame)->Unit(benchmark::kMillisecond);

// Moves the pointer back and forth between two points of the window; counts per move.
void MovePointer(benchmark::State& state, const char* from, QPoint fromOffset, const char* to, QPoint toOffset) {
  DemoCd cd;
  TMainForm* form = ui::App().CreateForm<TMainForm>();
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) state.SkipWithError("the window was not exposed");
  const auto at = [form](const char* label, QPoint offset) { return form->FindLabel(label)->mapTo(form, offset); };
  const QPoint points[] = {at(from, fromOffset), at(to, toOffset)};
  // Qt drops a movement to where the pointer already is: start from the picture.
  QTest::mouseMove(form, QPoint(50, 100));
  QTest::mouseMove(form, points[0]);
  QTest::qWait(50);  // the first frame and the highlight are drawn before counting
  PaintCounter paints;
  paints.window = form;
  long moves = 0;
  for (auto _ : state) {
    QTest::mouseMove(form, points[++moves % 2]);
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
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) state.SkipWithError("the window was not exposed");
  QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
  QTest::qWait(50);
  PaintCounter paints;
  paints.window = form;
  long keys = 0;
  for (auto _ : state) {
    const bool forward = ++keys % 2 == 1;
    QTest::keyClick(form->windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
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
