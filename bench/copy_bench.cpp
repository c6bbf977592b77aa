// The tree copy against `cp -r` on 256 MB trees read from the page cache, and the time
// until the first progress window is painted. Both copies of a tree run in the same
// iteration, so the ratio compares like with like. The argument is the share of the
// bytes, in percent, held by small files (0..32 KiB); four large files hold the rest.
// 25 is the mixed tree; 0 and 100 show the cost per block and the cost per file.
//
//   orv_copy_bench [--tree-mb=N] [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include "copy/fcopy.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drives.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

namespace {

namespace fs = std::filesystem;

std::int64_t treeBytes = 256LL << 20;

struct Tree {
  fs::path root;  // holds SRC, the tree, and the copies' folders
  std::int64_t bytes = 0;
  int files = 0;
};

const fs::path& BenchRoot() {
  static const fs::path root = fs::temp_directory_path() / ("orv-bench-" + std::to_string(getpid()));
  return root;
}

// Small files in 64 folders, then the large ones, made once for each share.
const Tree& BenchTree(int smallPercent) {
  static std::map<int, Tree> trees;
  if (const auto found = trees.find(smallPercent); found != trees.end()) return found->second;
  {
    Tree made;
    made.root = BenchRoot() / std::to_string(smallPercent);
    const fs::path source = made.root / "SRC";
    std::mt19937 random(2048);
    std::string block(1 << 20, '\0');
    for (char& c : block) c = static_cast<char>(random());
    const auto write = [&](const fs::path& path, std::int64_t size) {
      fs::create_directories(path.parent_path());
      std::ofstream out(path, std::ios::binary);
      for (std::int64_t left = size; left > 0; left -= static_cast<std::int64_t>(block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(std::min<std::int64_t>(left, block.size())));
      }
      made.bytes += size;
      ++made.files;
    };
    std::uniform_int_distribution<std::int64_t> smallSize(0, 32 << 10);
    for (int i = 0; made.bytes < treeBytes * smallPercent / 100; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "D%02d/F%05d.DAT", i % 64, i);
      write(source / name, smallSize(random));
    }
    const std::int64_t large = (treeBytes - made.bytes) / 4;
    for (int i = 0; i < 4 && large > 0; ++i) write(source / ("BIG" + std::to_string(i) + ".BIN"), large);
    // Into the page cache.
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      while (in.read(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    return trees.emplace(smallPercent, std::move(made)).first->second;
  }
}

fs::path FreshFolder(const Tree& tree, const std::string& name) {
  const fs::path folder = tree.root / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

double ToSeconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

double TimeCopyTree(const Tree& tree) {
  dos::Drives().Map('S', (tree.root / "SRC").string(), true);
  dos::Drives().Map('T', FreshFolder(tree, "DEST").string());
  const auto start = std::chrono::steady_clock::now();
  fcopy::ProgressWindow window;
  window->Label1->SetCaption("Creating Disk 1 ...");
  window->Show();
  ui::App().ProcessMessages();
  fcopy::TargetRoot = "T:";
  window->Gauge1->SetMaxValue(fileutil::DirSize("S:", "*.*", true));
  window->Gauge1->SetProgress(0);
  fcopy::CopyTree("S:", "T:");
  return ToSeconds(std::chrono::steady_clock::now() - start);
}

double TimeCpR(const Tree& tree) {
  const fs::path dest = FreshFolder(tree, "CPDEST");
  const auto start = std::chrono::steady_clock::now();
  const int code = QProcess::execute("cp", {"-r", QString::fromStdString((tree.root / "SRC").string()),
                                            QString::fromStdString((dest / "SRC").string())});
  const double seconds = ToSeconds(std::chrono::steady_clock::now() - start);
  if (code != 0) std::fprintf(stderr, "cp -r failed with %d\n", code);
  return seconds;
}

// Each iteration copies the tree both ways; the reported time is the tree copy's.
void BM_CopyTreeAgainstCp(benchmark::State& state) {
  const Tree& tree = BenchTree(static_cast<int>(state.range(0)));
  double copySeconds = 0;
  double cpSeconds = 0;
  for (auto _ : state) {
    const double copy = TimeCopyTree(tree);
    const double cp = TimeCpR(tree);
    state.SetIterationTime(copy);
    copySeconds += copy;
    cpSeconds += cp;
  }
  const double megabytes = static_cast<double>(tree.bytes) / (1 << 20) * static_cast<double>(state.iterations());
  state.counters["files"] = tree.files;
  state.counters["tree_MB"] = static_cast<double>(tree.bytes) / (1 << 20);
  state.counters["copy_MB/s"] = megabytes / copySeconds;
  state.counters["cp_MB/s"] = megabytes / cpSeconds;
  state.counters["copy/cp"] = cpSeconds / copySeconds;
}
BENCHMARK(BM_CopyTreeAgainstCp)->Arg(25)->Arg(0)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Sees the first paint of a widget.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// From the creation of the window to its gauge's first paint, as a copy command shows it.
void BM_FirstPaintedProgressWindow(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    fcopy::ProgressWindow window;
    FirstPaint paint(window->Gauge1);
    window->Label1->SetCaption("Creating Disk 1 ...");
    window->Show();
    while (!paint.painted) ui::App().ProcessMessages();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
  }
}
BENCHMARK(BM_FirstPaintedProgressWindow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree-mb=", 10) == 0) treeBytes = std::stoll(argv[i] + 10) << 20;
  }
  QApplication qt(argc, argv);
  ui::Application app;
  app.SetTitle("ORV CD");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(BenchRoot());
  return 0;
}
