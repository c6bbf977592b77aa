// The tree copy against `cp -r`, `rsync -a` and `tar | tar` on 256 MB trees read from
// the page cache, and the time until the first progress window is painted. Every copier
// copies the tree in each iteration, in turn, so the ratios compare like with like; the
// counters are medians over the iterations, and each copy is checked once with diff -r.
// The argument is the share of the bytes, in percent, held by small files (0..32 KiB);
// four large files hold the rest: 25 is the mixed tree, 0 the large files, 100 the
// small files. Folders of 1,000 to 100,000 files of 0..2 KB show how the time of a
// file grows with its folder (--benchmark_filter=Flat/.*000/ for the smaller ones).
//
//   orv_copy_bench [--tree-mb=N] [--root=FOLDER] [benchmark options]
//
// The trees are made below FOLDER (default: the temporary folder), so that one run on
// tmpfs (/dev/shm) and one on a disk file system can be set side by side.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/keep_listings.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/gauge_widget.h"

namespace {

using ui::native::WidgetOf;

namespace fs = std::filesystem;

std::int64_t treeBytes = 256LL << 20;
fs::path benchParent = fs::temp_directory_path();

struct Tree {
  fs::path root;  // holds SRC, the tree, and the copies' folders
  std::int64_t bytes = 0;
  int files = 0;
};

const fs::path& BenchRoot() {
  static const fs::path root = benchParent / ("orv-bench-" + std::to_string(getpid()));
  return root;
}

// Writes the files of a tree below its SRC folder and reads them into the page cache.
class TreeMaker {
 public:
  explicit TreeMaker(fs::path root) : root_(std::move(root)), files_(2048) {}

  std::mt19937& Random() { return files_.Random(); }
  std::int64_t Bytes() const { return files_.Bytes(); }

  void Write(const std::string& relative, std::int64_t size) { files_.Write(root_ / "SRC" / relative, size); }

  Tree Finish() const {
    std::string block(std::size_t{1} << 20, '\0');
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "SRC")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      while (in.read(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    return Tree{root_, files_.Bytes(), files_.Files()};
  }

 private:
  fs::path root_;
  bench::RandomFiles files_;
};

// Small files in 64 folders, then the large ones, made once for each share.
const Tree& BenchTree(int smallPercent) {
  static std::map<int, Tree> trees;
  if (const auto found = trees.find(smallPercent); found != trees.end()) return found->second;
  TreeMaker maker(BenchRoot() / std::to_string(smallPercent));
  std::uniform_int_distribution<std::int64_t> smallSize(0, 32 << 10);
  for (int i = 0; maker.Bytes() < treeBytes * smallPercent / 100; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%02d/F%05d.DAT", i % 64, i);
    maker.Write(name, smallSize(maker.Random()));
  }
  const std::int64_t large = (treeBytes - maker.Bytes()) / 4;
  for (int i = 0; i < 4 && large > 0; ++i) maker.Write("BIG" + std::to_string(i) + ".BIN", large);
  return trees.emplace(smallPercent, maker.Finish()).first->second;
}

// Files of 0..2 KB in one folder: the cost of a file against the size of its folder.
const Tree& FlatTree(int files) {
  static std::map<int, Tree> trees;
  if (const auto found = trees.find(files); found != trees.end()) return found->second;
  TreeMaker maker(BenchRoot() / ("flat" + std::to_string(files)));
  std::uniform_int_distribution<std::int64_t> size(0, 2 << 10);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%06d.DAT", i);
    maker.Write(name, size(maker.Random()));
  }
  return trees.emplace(files, maker.Finish()).first->second;
}

fs::path FreshFolder(const Tree& tree, const std::string& name) {
  fs::path folder = tree.root / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

double TimeCopyTree(const Tree& tree) {
  mapping::MapFolder(dos::Drives(), 'S', (tree.root / "SRC").string(), true);
  mapping::MapFolder(dos::Drives(), 'T', FreshFolder(tree, "DEST").string());
  const auto start = std::chrono::steady_clock::now();
  copy::CopySession session;
  copy::ProgressWindow window(session);
  window->Label1->SetCaption("Creating Disk 1 ...");
  window->Show();
  ui::App().ProcessMessages();
  const copy::TargetRootScope target(session, "T:");
  const dos::KeepListings listings;
  window->StartGauge(fileutil::DirSize("S:", "*.*", true, session.CopyCancelled));
  copy::CopyTree(session, "S:", "T:");
  return bench::SecondsSince(start);
}

// Runs a host command and gives the seconds it took.
double TimeCommand(const QString& program, const QStringList& arguments) {
  const auto start = std::chrono::steady_clock::now();
  const int code = QProcess::execute(program, arguments);
  const double seconds = bench::SecondsSince(start);
  if (code != 0) std::fprintf(stderr, "%s failed with %d\n", program.toLocal8Bit().constData(), code);
  return seconds;
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

double TimeCpR(const Tree& tree) {
  return TimeCommand("cp", {"-r", Q(tree.root / "SRC"), Q(FreshFolder(tree, "CPDEST") / "SRC")});
}

double TimeRsync(const Tree& tree) {
  return TimeCommand("rsync", {"-a", Q(tree.root / "SRC") + "/", Q(FreshFolder(tree, "RSYNCDEST")) + "/"});
}

double TimeTarPipe(const Tree& tree) {
  const fs::path dest = FreshFolder(tree, "TARDEST");
  const QString pipe = QString("tar -C '%1' -cf - . | tar -C '%2' -xf -").arg(Q(tree.root / "SRC"), Q(dest));
  return TimeCommand("sh", {"-c", pipe});
}

struct Copier {
  const char* name;
  double (*time)(const Tree&);
  const char* copyOfSrc;  // below the tree's root: the folder that holds the copy of SRC
};

const Copier kCopiers[] = {{"orv", TimeCopyTree, "DEST"},
                           {"cp", TimeCpR, "CPDEST/SRC"},
                           {"rsync", TimeRsync, "RSYNCDEST"},
                           {"tar", TimeTarPipe, "TARDEST"}};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration copies the tree with every copier; the reported time is the tree copy's.
void BM_CopyTreeAgainstCp(benchmark::State& state) {
  const Tree& tree = BenchTree(static_cast<int>(state.range(0)));
  std::vector<std::vector<double>> seconds(std::size(kCopiers));
  bool checked = false;
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(kCopiers); ++i) seconds[i].push_back(kCopiers[i].time(tree));
    state.SetIterationTime(seconds[0].back());
    if (checked) continue;
    checked = true;
    for (const Copier& copier : kCopiers) {
      if (QProcess::execute("diff", {"-rq", Q(tree.root / "SRC"), Q(tree.root / copier.copyOfSrc)}) != 0) {
        state.SkipWithError((std::string(copier.name) + ": the copy differs from the tree").c_str());
      }
    }
  }
  const double megabytes = static_cast<double>(tree.bytes) / (1 << 20);
  const double cp = Median(seconds[1]);
  state.counters["files"] = tree.files;
  state.counters["tree_MB"] = megabytes;
  for (std::size_t i = 0; i < std::size(kCopiers); ++i) {
    const double median = Median(seconds[i]);
    state.counters[std::string(kCopiers[i].name) + "_MB/s"] = megabytes / median;
    if (i != 1) state.counters[std::string(kCopiers[i].name) + "/cp"] = cp / median;
  }
}
BENCHMARK(BM_CopyTreeAgainstCp)
    ->Arg(25)
    ->Arg(0)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One folder of many files, every copier: time per file, and how it grows with the
// folder.
void BM_FlatFolderAgainstCp(benchmark::State& state) {
  const Tree& tree = FlatTree(static_cast<int>(state.range(0)));
  std::vector<std::vector<double>> seconds(std::size(kCopiers));
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(kCopiers); ++i) seconds[i].push_back(kCopiers[i].time(tree));
    state.SetIterationTime(seconds[0].back());
  }
  const double cp = Median(seconds[1]);
  state.counters["files"] = tree.files;
  for (std::size_t i = 0; i < std::size(kCopiers); ++i) {
    const double median = Median(seconds[i]);
    state.counters[std::string(kCopiers[i].name) + "_us/file"] = median * 1e6 / tree.files;
    if (i != 1) state.counters[std::string(kCopiers[i].name) + "/cp"] = cp / median;
  }
}
BENCHMARK(BM_FlatFolderAgainstCp)
    ->Arg(1'000)
    ->Arg(3'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
    copy::CopySession session;
    copy::ProgressWindow window(session);
    FirstPaint paint(WidgetOf(window->Gauge1));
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
    if (std::strncmp(argv[i], "--root=", 7) == 0) benchParent = argv[i] + 7;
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
