// Resolving a DOS path to an existing entry, in folders of 100 and of 10,000 entries.
// A name found by a direct look-up must cost the same in both; an alias needs a scan.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/resolve.h"

namespace {

namespace fs = std::filesystem;

// A folder D:\DIR of n files F0, F1 ... and one long name, mapped as drive D.
class Folder {
 public:
  explicit Folder(int entries) {
    std::string pattern = (fs::temp_directory_path() / "orvbench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "DIR");
    for (int i = 0; i < entries; ++i) std::ofstream(root_ / "DIR" / std::string(1, 'F').append(std::to_string(i)));
    std::ofstream(root_ / "DIR" / "a long file name.data");
    dos::DriveTable table;
    table.Map('D', root_.string());
    table.SetCurrentDrive('D');
    dos::InstallDrives(table);
  }
  ~Folder() { fs::remove_all(root_); }

 private:
  fs::path root_;
};

void Resolve(benchmark::State& state, const std::string& path) {
  Folder folder(static_cast<int>(state.range(0)));
  std::string host;
  for (auto _ : state) {
    if (dos::HostPath(path, host) != 0) state.SkipWithError("not found");
    benchmark::DoNotOptimize(host);
  }
}

void DirectUpperCase(benchmark::State& state) { Resolve(state, "D:\\DIR\\F7"); }
void DirectLowerCase(benchmark::State& state) { Resolve(state, "d:\\dir\\f7"); }
void AliasByScan(benchmark::State& state) { Resolve(state, "D:\\DIR\\ALONGF~1.DAT"); }

BENCHMARK(DirectUpperCase)->Arg(100)->Arg(10000);
BENCHMARK(DirectLowerCase)->Arg(100)->Arg(10000);
BENCHMARK(AliasByScan)->Arg(100)->Arg(10000);

}  // namespace
