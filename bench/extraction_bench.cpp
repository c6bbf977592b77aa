// Preparing a CD image that holds one setup's folder: the first extraction through the tree copy
// with its progress window, against `xorriso -osirrox on -extract` and `bsdtar -xf` of
// the same folder, and the start that finds a complete copy. Image, caches and
// extracted trees lie in /dev/shm (else the temporary folder).
//
//   extraction_bench [--tree-mb=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_support.h"
#include "copy/cd_extraction.h"
#include "platform/dos/drive_table.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"

namespace {

namespace fs = std::filesystem;

std::int64_t treeBytes = 64LL << 20;

const fs::path& BenchRoot() {
  static const fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               ("orv-extraction-bench-" + std::to_string(getpid()));
  return root;
}

// Half of the bytes in files of 4 KiB..256 KiB in six disk folders, half in four large
// files, below ORV3; made once into a Rock Ridge image mapped as D:.
struct Image {
  fs::path file;
  std::int64_t bytes = 0;
  int files = 0;
};

const Image& BenchImage() {
  static Image image;
  if (!image.file.empty()) return image;
  const fs::path tree = BenchRoot() / "tree";
  bench::RandomFiles files(1996);
  std::uniform_int_distribution<std::int64_t> size(4 << 10, 256 << 10);
  for (int i = 0; files.Bytes() < treeBytes / 2; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "ORV3/DISK%d/ORV31.%03d", i % 6 + 1, i);
    files.Write(tree / name, size(files.Random()));
  }
  const std::int64_t large = std::max<std::int64_t>(treeBytes - files.Bytes(), 0) / 4;
  for (int i = 0; i < 4; ++i) files.Write(tree / ("ORV3/DISK7/BIG" + std::to_string(i) + ".BIN"), large);
  files.Write(tree / "ORV3/DISK1/SETUP.EXE", 4096);
  image.bytes = files.Bytes();
  image.files = files.Files();
  image.file = BenchRoot() / "orv.iso";
  const std::string command =
      "xorriso -as mkisofs -quiet -R -J -o '" + image.file.string() + "' '" + tree.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xorriso could not make the image\n");
  fs::remove_all(tree);
  std::string why;
  dos::Drives().Map('D', mapping::OpenDrive(image.file.string(), true, why), image.file.string());
  return image;
}

double TimeCommand(const std::string& name, const std::string& command) {
  const fs::path folder = BenchRoot() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string line = "cd '" + folder.string() + "' && " + command + " >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(line.c_str()) != 0) std::fprintf(stderr, "%s failed\n", command.c_str());
  const double seconds = bench::SecondsSince(start);
  fs::remove_all(folder);
  return seconds;
}

void BM_FirstExtractionAgainstExtractors(benchmark::State& state) {
  const Image& image = BenchImage();
  // Appended, not added: GCC 12 at -O3 takes "'" + std::string&& for an overlapping copy.
  const std::string file = std::string(1, '\'').append(image.file.string()).append(1, '\'');
  const fs::path cache = BenchRoot() / "cache";
  double launcher = 0, xorriso = 0, bsdtar = 0;
  for (auto _ : state) {
    fs::remove_all(cache);
    fs::create_directories(cache);
    const auto start = std::chrono::steady_clock::now();
    copy::CopySession session;
    const bool ready = copy::PreparedCd(session, "D:", cache.string()).Ready();
    const double seconds = bench::SecondsSince(start);
    if (!ready) std::fprintf(stderr, "the extraction did not complete\n");
    xorriso += TimeCommand("xorriso", "xorriso -osirrox on -indev stdio:" + file + " -extract /ORV3 ORV3");
    bsdtar += TimeCommand("bsdtar", "bsdtar -xf " + file + " ORV3");
    state.SetIterationTime(seconds);
    launcher += seconds;
  }
  const double megabytes = static_cast<double>(image.bytes) / (1 << 20) * static_cast<double>(state.iterations());
  state.counters["files"] = image.files;
  state.counters["launcher_MB/s"] = megabytes / launcher;
  state.counters["xorriso_MB/s"] = megabytes / xorriso;
  state.counters["bsdtar_MB/s"] = megabytes / bsdtar;
}
BENCHMARK(BM_FirstExtractionAgainstExtractors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A later start: the complete copy is found and used as it is.
void BM_StartThatReusesTheCopy(benchmark::State& state) {
  BenchImage();
  const fs::path cache = BenchRoot() / "cache";
  if (copy::CopySession session; !copy::PreparedCd(session, "D:", cache.string()).Ready()) {
    state.SkipWithError("no copy");
  }
  for (auto _ : state) {
    copy::CopySession session;
    benchmark::DoNotOptimize(copy::PreparedCd(session, "D:", cache.string()).Ready());
  }
}
BENCHMARK(BM_StartThatReusesTheCopy)->Unit(benchmark::kMicrosecond);

// A later start after the image file was touched (the same bytes, a new change time): the
// copy's files are compared with the image's before it is used.
void BM_StartAfterTheImageWasTouched(benchmark::State& state) {
  const Image& image = BenchImage();
  const fs::path cache = BenchRoot() / "cache";
  if (copy::CopySession session; !copy::PreparedCd(session, "D:", cache.string()).Ready()) {
    state.SkipWithError("no copy");
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::last_write_time(image.file, fs::last_write_time(image.file));
    state.ResumeTiming();
    copy::CopySession session;
    benchmark::DoNotOptimize(copy::PreparedCd(session, "D:", cache.string()).Ready());
  }
}
BENCHMARK(BM_StartAfterTheImageWasTouched)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree-mb=", 10) == 0) treeBytes = std::stoll(argv[i] + 10) << 20;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  ui::Application application;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(BenchRoot());
  return 0;
}
