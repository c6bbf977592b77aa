// Writing a full 1.44 MB floppy image of mixed files through the FAT12 drive, in the
// tree copy's 2048-byte blocks with each file's stamp, against `mformat` + `mcopy -s -m`
// of the same folder into a new image. Both run in every iteration; the reported time
// is the drive's, the counters give both and their ratio.
//
//   orv_floppy_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/fat12_drive.h"
#include "platform/dos/stamp.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 2048;
// What a 1.44 MB disk holds, less room for the folders.
constexpr std::int64_t kDiskBytes = 2847 * 512 - 8 * 512;

const fs::path& BenchRoot() {
  static const fs::path root = fs::temp_directory_path() / ("orv-floppy-bench-" + std::to_string(getpid()));
  return root;
}

std::int64_t Clusters(std::int64_t size) { return (size + 511) / 512; }

// Four large files and small ones (0..16 KiB) in three folders, until the disk is full.
fs::path SourceTree() {
  const fs::path source = BenchRoot() / "SRC";
  if (fs::exists(source)) return source;
  std::mt19937 random(1440);
  const auto write = [&](const fs::path& path, std::int64_t size) {
    fs::create_directories(path.parent_path());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  std::int64_t clusters = 0;
  for (const std::int64_t size : {300000, 250000, 200000, 100000}) {
    write(source / ("BIG" + std::to_string(clusters % 10) + ".BIN"), size);
    clusters += Clusters(size);
  }
  std::uniform_int_distribution<std::int64_t> smallSize(0, 16 << 10);
  for (int i = 0;; ++i) {
    const std::int64_t size = smallSize(random);
    if ((clusters + Clusters(size)) * 512 > kDiskBytes) break;
    char name[32];
    std::snprintf(name, sizeof name, "D%d/F%03d.DAT", i % 3, i);
    write(source / name, size);
    clusters += Clusters(size);
  }
  return source;
}

dos::DosNames DosPath(const fs::path& relative) {
  dos::DosNames names;
  for (const auto& part : relative) names.push_back(part.string());
  return names;
}

// The tree onto the drive, folders first, as the tree copy would write it.
void CopyThroughDrive(const fs::path& source, dos::Drive& drive) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (entry.is_directory()) {
      drive.MakeDir(DosPath(entry.path().lexically_relative(source)));
    } else {
      files.push_back(entry.path());
    }
  }
  std::vector<char> block(kBlock);
  for (const fs::path& path : files) {
    std::unique_ptr<dos::DriveFile> file;
    if (drive.Create(DosPath(path.lexically_relative(source)), file) != dos::kOk) std::abort();
    std::ifstream in(path, std::ios::binary);
    std::size_t done = 0;
    while (in.read(block.data(), kBlock), in.gcount() > 0) {
      if (file->Write(block.data(), static_cast<std::size_t>(in.gcount()), done) != dos::kOk) std::abort();
    }
    const auto mtime = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    file->SetStamp(dos::StampFromUnixTime(std::chrono::system_clock::to_time_t(mtime)));
    file->Close();
  }
  drive.CommandEnded();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FullFloppyAgainstMtools(benchmark::State& state) {
  const fs::path source = SourceTree();
  const fs::path ours = BenchRoot() / "OURS.IMG";
  const fs::path theirs = BenchRoot() / "THEIRS.IMG";
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 mformat -C -f 1440 -i '" + theirs.string() +
                             "' :: && MTOOLS_SKIP_CHECK=1 mcopy -s -m -i '" + theirs.string() + "' '" +
                             source.string() + "'/* ::/";
  double drive = 0;
  double tools = 0;
  for (auto _ : state) {
    fs::remove(ours);
    fs::remove(theirs);
    auto start = std::chrono::steady_clock::now();
    {
      if (dos::CreateBlankFloppy(ours.string(), "BENCH") != dos::kOk) std::abort();
      dos::ErrorCode error = dos::kOk;
      auto disk = dos::OpenFat12Drive(ours.string(), error);
      CopyThroughDrive(source, *disk);
    }
    const double mine = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (std::system(mtools.c_str()) != 0) std::abort();
    tools += Seconds(start);
    drive += mine;
    state.SetIterationTime(mine);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drive_ms"] = drive / n * 1000;
  state.counters["mtools_ms"] = tools / n * 1000;
  state.counters["drive/mtools"] = drive / tools;
}

BENCHMARK(BM_FullFloppyAgainstMtools)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(BenchRoot(), ignored);
  return 0;
}
