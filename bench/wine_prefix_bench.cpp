// What the CD's drive in the Wine prefix adds to a setup's start: the link and the edit
// of system.reg in a prefix that Wine made (about 3 MB of registry), and a start that
// finds them in place, against the way through Wine itself, `wine reg add` and the wait
// until its wineserver has ended (the mark counts only from a server's start on). The
// prefix is made once by `wine wineboot -i`, below /dev/shm (else the temporary folder),
// with a home of its own.
//
//   wine_prefix_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/programs/wine_prefix.h"

namespace {

namespace fs = std::filesystem;

const fs::path& BenchRoot() {
  static const fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               ("orv-wine-prefix-bench-" + std::to_string(getpid()));
  return root;
}

// A prefix as Wine makes it, and the registry file it wrote, kept to start each run from.
const fs::path& Prefix() {
  static const fs::path prefix = [] {
    fs::path made = BenchRoot() / "prefix";
    fs::create_directories(BenchRoot() / "home");
    fs::create_directories(BenchRoot() / "cd");
    setenv("WINEPREFIX", made.c_str(), 1);
    setenv("HOME", (BenchRoot() / "home").c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (std::system("wine wineboot -i >/dev/null 2>&1 && wineserver -w") != 0)
      std::fprintf(stderr, "wine could not make the prefix\n");
    fs::copy_file(made / "system.reg", BenchRoot() / "system.reg");
    return made;
  }();
  return prefix;
}

void Restore() {
  fs::remove(Prefix() / "dosdevices/d:");
  fs::copy_file(BenchRoot() / "system.reg", Prefix() / "system.reg", fs::copy_options::overwrite_existing);
}

void BM_FirstShowingOfTheCd(benchmark::State& state) {
  const std::string cd = (BenchRoot() / "cd").string();
  state.counters["registry_MB"] = static_cast<double>(fs::file_size(Prefix() / "system.reg")) / (1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    state.ResumeTiming();
    if (programs::ShowCdInPrefix(Prefix().string(), 'D', cd, programs::WineArch::Win64).letter != 'D')
      state.SkipWithError("the drive was not shown");
  }
}
BENCHMARK(BM_FirstShowingOfTheCd)->Unit(benchmark::kMillisecond);

void BM_StartThatFindsTheDrive(benchmark::State& state) {
  const std::string cd = (BenchRoot() / "cd").string();
  Restore();
  programs::ShowCdInPrefix(Prefix().string(), 'D', cd, programs::WineArch::Win64);
  for (auto _ : state) {
    benchmark::DoNotOptimize(programs::ShowCdInPrefix(Prefix().string(), 'D', cd, programs::WineArch::Win64));
  }
}
BENCHMARK(BM_StartThatFindsTheDrive)->Unit(benchmark::kMicrosecond);

void BM_MarkThroughWine(benchmark::State& state) {
  const std::string link = "ln -s '" + (BenchRoot() / "cd").string() + "' '" +
                           (Prefix() / "dosdevices/d:").string() +
                           "' && wine reg add 'HKLM\\Software\\Wine\\Drives' /v d: /d cdrom /f >/dev/null 2>&1"
                           " && wineserver -w";
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    state.ResumeTiming();
    if (std::system(link.c_str()) != 0) state.SkipWithError("wine reg add failed");
  }
}
BENCHMARK(BM_MarkThroughWine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(BenchRoot());
  return 0;
}
