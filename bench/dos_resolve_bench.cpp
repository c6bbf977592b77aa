// Resolving a DOS path to an existing entry, in folders of 100 and of 10,000 entries.
// A name found by a direct look-up must cost the same in both; an alias needs a scan.
// Lower-case host names need the folder's DOS names: kept for a folder that has been
// still for a while, listed anew for one that has just changed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/drive_table.h"
#include "platform/mapping/host_paths.h"
#include "platform/mapping/open_drive.h"

namespace {

namespace fs = std::filesystem;

// Makes an empty file.
void Touch(const fs::path& path) { const std::ofstream created(path); }

// A folder D:\DIR of n files F0, F1 ... (or f0, f1 ...) and one long name, mapped as
// drive D.
class Folder {
 public:
  explicit Folder(int entries, char first = 'F', bool still = false) {
    std::string pattern = (fs::temp_directory_path() / "orvbench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "DIR");
    for (int i = 0; i < entries; ++i) Touch(root_ / "DIR" / std::string(1, first).append(std::to_string(i)));
    Touch(root_ / "DIR" / "a long file name.data");
    if (still) fs::last_write_time(root_ / "DIR", fs::last_write_time(root_ / "DIR") - std::chrono::hours(1));
    dos::DriveTable table;
    mapping::MapFolder(table, 'D', root_.string());
    table.SetCurrentDrive('D');
    dos::InstallDrives(table);
  }
  ~Folder() { fs::remove_all(root_); }

 private:
  fs::path root_;
};

void Resolve(benchmark::State& state, const std::string& path, char first = 'F', bool still = false) {
  Folder folder(static_cast<int>(state.range(0)), first, still);
  std::string host;
  for (auto _ : state) {
    if (mapping::HostPath(path, host) != 0) state.SkipWithError("not found");
    benchmark::DoNotOptimize(host);
  }
}

void DirectUpperCase(benchmark::State& state) { Resolve(state, "D:\\DIR\\F7"); }
void DirectLowerCase(benchmark::State& state) { Resolve(state, "d:\\dir\\f7"); }
void AliasByScan(benchmark::State& state) { Resolve(state, "D:\\DIR\\ALONGF~1.DAT"); }
void LowerCaseHostNameStillFolder(benchmark::State& state) { Resolve(state, "D:\\DIR\\F7", 'f', true); }
void LowerCaseHostNameChangedFolder(benchmark::State& state) { Resolve(state, "D:\\DIR\\F7", 'f'); }

BENCHMARK(DirectUpperCase)->Arg(100)->Arg(10000);
BENCHMARK(DirectLowerCase)->Arg(100)->Arg(10000);
BENCHMARK(AliasByScan)->Arg(100)->Arg(10000);
BENCHMARK(LowerCaseHostNameStillFolder)->Arg(100)->Arg(10000);
BENCHMARK(LowerCaseHostNameChangedFolder)->Arg(100)->Arg(10000);

}  // namespace
