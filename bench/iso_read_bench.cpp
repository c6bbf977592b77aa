// Reading every file of a 256 MB image of mixed sizes through the image drive in
// 2048-byte blocks, against extracting the same image with `bsdtar -xf` and with
// `xorriso -osirrox on -extract`. The image and the extracted trees lie in /dev/shm
// (else the temporary folder), so all three read from memory and the extractions
// write to a tmpfs. Each iteration runs all three; the reported time is the drive's.
//
//   iso_read_bench [--tree-mb=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench_support.h"
#include "platform/dos/find.h"
#include "platform/iso_image/iso_drive.h"

namespace {

namespace fs = std::filesystem;

std::int64_t treeBytes = 256LL << 20;

struct Image {
  fs::path root;  // holds the tree, the image and the extracted trees
  fs::path file;
  std::int64_t bytes = 0;
  int files = 0;
};

const fs::path& BenchRoot() {
  static const fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               ("orv-iso-bench-" + std::to_string(getpid()));
  return root;
}

// A quarter of the bytes each in files of 4 KiB..64 KiB, 64 KiB..1 MiB, 1..8 MiB and
// four large files, in 16 folders with long names; made once into a Rock Ridge image.
const Image& BenchImage() {
  static Image image;
  if (!image.file.empty()) return image;
  image.root = BenchRoot();
  const fs::path tree = image.root / "tree";
  bench::RandomFiles files(9660);
  const std::int64_t ranges[][2] = {{4 << 10, 64 << 10}, {64 << 10, 1 << 20}, {1 << 20, 8 << 20}};
  for (int range = 0; range < 3; ++range) {
    std::uniform_int_distribution<std::int64_t> size(ranges[range][0], ranges[range][1]);
    const std::int64_t until = files.Bytes() + treeBytes / 4;
    for (int i = 0; files.Bytes() < until; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "Folder number %02d/file %d-%05d.data", i % 16, range, i);
      files.Write(tree / name, size(files.Random()));
    }
  }
  const std::int64_t large = std::max<std::int64_t>(treeBytes - files.Bytes(), 0) / 4;
  for (int i = 0; i < 4; ++i) files.Write(tree / ("BIG" + std::to_string(i) + ".BIN"), large);
  image.bytes = files.Bytes();
  image.files = files.Files();
  image.file = image.root / "bench.iso";
  const std::string command =
      "xorriso -as mkisofs -quiet -R -J -o '" + image.file.string() + "' '" + tree.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xorriso could not make the image\n");
  fs::remove_all(tree);
  return image;
}

std::int64_t ReadFolder(dos::Drive& drive, const dos::DosNames& folder, std::string& buffer) {
  std::int64_t bytes = 0;
  std::vector<dos::DirEntry> entries;
  if (drive.List(folder, entries) != dos::kOk) std::fprintf(stderr, "List failed\n");
  for (const dos::DirEntry& entry : entries) {
    dos::DosNames path = folder;
    path.push_back(entry.dosName);
    if (entry.attr & dos::faDirectory) {
      bytes += ReadFolder(drive, path, buffer);
      continue;
    }
    std::unique_ptr<dos::DriveFile> file;
    if (drive.Open(path, dos::OpenMode::Read, file) != dos::kOk) std::fprintf(stderr, "Open failed\n");
    std::size_t done = 0;
    do {
      if (file->Read(buffer.data(), buffer.size(), done) != dos::kOk) std::fprintf(stderr, "Read failed\n");
      bytes += static_cast<std::int64_t>(done);
    } while (done == buffer.size());
  }
  return bytes;
}

// A fresh drive each time, so that its folders are read as well.
double TimeDrive(const Image& image, std::size_t block) {
  const auto start = std::chrono::steady_clock::now();
  dos::ErrorCode error = dos::kOk;
  const std::shared_ptr<dos::Drive> drive = dos::OpenIsoDrive(image.file.string(), error);
  if (!drive) {
    std::fprintf(stderr, "the image does not open: %d\n", error);
    return 0;
  }
  std::string buffer(block, '\0');
  const std::int64_t bytes = ReadFolder(*drive, {}, buffer);
  const double seconds = bench::SecondsSince(start);
  if (bytes != image.bytes)
    std::fprintf(stderr, "read %lld of %lld bytes\n", (long long)bytes, (long long)image.bytes);
  return seconds;
}

double TimeCommand(const Image& image, const std::string& name, const std::string& command) {
  const fs::path folder = image.root / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path log = image.root / (name + ".log");
  const std::string line = "cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int code = std::system(line.c_str());
  const double seconds = bench::SecondsSince(start);
  if (code != 0) {
    std::ifstream in(log);
    std::fprintf(stderr, "%s failed with %d:\n%s\n", command.c_str(), code,
                 std::string(std::istreambuf_iterator<char>(in), {}).c_str());
  }
  fs::remove_all(folder);
  return seconds;
}

void BM_ReadImageAgainstExtractors(benchmark::State& state) {
  const Image& image = BenchImage();
  const std::string file = std::string("'").append(image.file.string()).append("'");
  double drive = 0, bsdtar = 0, xorriso = 0;
  for (auto _ : state) {
    const double seconds = TimeDrive(image, static_cast<std::size_t>(state.range(0)));
    bsdtar += TimeCommand(image, "bsdtar", "bsdtar -xf " + file);
    xorriso += TimeCommand(image, "xorriso", "xorriso -osirrox on -indev stdio:" + file + " -extract / .");
    state.SetIterationTime(seconds);
    drive += seconds;
  }
  const double megabytes = static_cast<double>(image.bytes) / (1 << 20) * static_cast<double>(state.iterations());
  state.counters["files"] = image.files;
  state.counters["image_MB"] = static_cast<double>(fs::file_size(image.file)) / (1 << 20);
  state.counters["drive_MB/s"] = megabytes / drive;
  state.counters["bsdtar_MB/s"] = megabytes / bsdtar;
  state.counters["xorriso_MB/s"] = megabytes / xorriso;
}
BENCHMARK(BM_ReadImageAgainstExtractors)
    ->Arg(2048)
    ->Arg(64 << 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Opening the image and listing every folder: the cost before the first file is read.
void BM_OpenAndListEveryFolder(benchmark::State& state) {
  const Image& image = BenchImage();
  for (auto _ : state) {
    dos::ErrorCode error = dos::kOk;
    const std::shared_ptr<dos::Drive> drive = dos::OpenIsoDrive(image.file.string(), error);
    std::vector<dos::DirEntry> root, folder;
    drive->List({}, root);
    for (const dos::DirEntry& entry : root) {
      if (entry.attr & dos::faDirectory) drive->List({entry.dosName}, folder);
    }
    benchmark::DoNotOptimize(folder.size());
  }
}
BENCHMARK(BM_OpenAndListEveryFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree-mb=", 10) == 0) treeBytes = std::stoll(argv[i] + 10) << 20;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(BenchRoot());
  return 0;
}
