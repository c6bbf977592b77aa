// Writing a full 1.44 MB floppy image of mixed files against `mformat` + `mcopy -s -m` of
// the same folder into a new image: once straight through the FAT12 drive, in the tree
// copy's 2048-byte blocks with each file's stamp, and once through the tree copy itself
// with its progress window, the folder as S: and the image as A:, as the disk creation
// writes a disk; each onto a user's own image (sound at every moment) and onto a disk of
// the floppy stack (durable once, before it takes its name). Both sides run in every iteration; the reported time
// is ours, the counters give both and their ratio.
//
//   QT_QPA_PLATFORM=offscreen orv_floppy_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "copy/progress_window.h"
#include "copy/tree_copy.h"
#include "fileutil/fileutil.h"
#include "platform/dos/drive_table.h"
#include "platform/fat12_image/fat12_drive.h"
#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/host/local_time.h"
#include "platform/mapping/open_drive.h"
#include "platform/ui/application.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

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
  fs::path source = BenchRoot() / "SRC";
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
    file->SetStamp(host::StampOfHostTime(std::chrono::system_clock::to_time_t(mtime)));
    file->Close();
  }
  drive.CommandEnded();
}

// A user's own image: made blank, then mapped.
std::shared_ptr<dos::Drive> UserImage(const fs::path& image) {
  if (dos::CreateBlankFloppy(image.string(), "BENCH") != dos::kOk) std::abort();
  dos::ErrorCode error = dos::kOk;
  return dos::OpenFat12Drive(image.string(), error);
}

// A disk of the floppy stack in the image's folder, which takes the image's name when the
// command ends.
std::shared_ptr<dos::Drive> StackDisk(const fs::path& image) {
  dos::ErrorCode error = dos::kOk;
  std::shared_ptr<dos::Drive> stack =
      dos::OpenFloppyStack(image.parent_path().string(), mapping::Fat12FloppyDisks(), error);
  if (!stack || stack->MediumChanged("BENCH") != dos::kOk) std::abort();
  return stack;
}

using Disk = std::shared_ptr<dos::Drive> (*)(const fs::path& image);

// The tree onto a fresh image through the tree copy, as one disk of the disk creation.
void CopyThroughTreeCopy(const fs::path& source, const fs::path& image, Disk disk) {
  dos::DriveTable table;
  mapping::MapFolder(table, 'S', source.string(), true);
  table.Map('A', disk(image), image.string());
  const dos::DriveTable saved = dos::InstallDrives(std::move(table));
  {
    copy::CopySession session;
    copy::ProgressWindow window(session);
    window->Label1->SetCaption("Creating Disk 1 ...");
    window->Show();
    ui::App().ProcessMessages();
    session.TargetRoot = "A:";
    window->Gauge1->SetMaxValue(fileutil::DirSize("S:", "*.*", true, session.CopyCancelled));
    window->Gauge1->SetProgress(0);
    copy::CopyTree(session, "S:", "A:");
  }
  dos::CommandEnded();
  dos::InstallDrives(saved);
}

void CopyThroughDriveOnto(const fs::path& source, const fs::path& image, Disk disk) {
  CopyThroughDrive(source, *disk(image));
}

using Writer = std::function<void(const fs::path& source, const fs::path& image)>;

void AgainstMtools(benchmark::State& state, const Writer& write) {
  const fs::path source = SourceTree();
  const fs::path ours = BenchRoot() / "BENCH.IMG";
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
    write(source, ours);
    const double mine = bench::SecondsSince(start);
    start = std::chrono::steady_clock::now();
    if (std::system(mtools.c_str()) != 0) std::abort();
    tools += bench::SecondsSince(start);
    drive += mine;
    state.SetIterationTime(mine);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = drive / n * 1000;
  state.counters["mtools_ms"] = tools / n * 1000;
  state.counters["ours/mtools"] = drive / tools;
}

void BM_FullFloppyAgainstMtools(benchmark::State& state) {
  AgainstMtools(state, [](const fs::path& source, const fs::path& image) {
    CopyThroughDriveOnto(source, image, UserImage);
  });
}
void BM_FullFloppyByTheTreeCopyAgainstMtools(benchmark::State& state) {
  AgainstMtools(state, [](const fs::path& source, const fs::path& image) {
    CopyThroughTreeCopy(source, image, UserImage);
  });
}
void BM_StackDiskAgainstMtools(benchmark::State& state) {
  AgainstMtools(state, [](const fs::path& source, const fs::path& image) {
    CopyThroughDriveOnto(source, image, StackDisk);
  });
}
void BM_StackDiskByTheTreeCopyAgainstMtools(benchmark::State& state) {
  AgainstMtools(state, [](const fs::path& source, const fs::path& image) {
    CopyThroughTreeCopy(source, image, StackDisk);
  });
}

BENCHMARK(BM_FullFloppyAgainstMtools)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FullFloppyByTheTreeCopyAgainstMtools)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_StackDiskAgainstMtools)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StackDiskByTheTreeCopyAgainstMtools)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  ui::Application app;
  app.SetTitle("ORV CD");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(BenchRoot(), ignored);
  return 0;
}
