// What a crash leaves of a FAT12 image at any moment of a command.
//
// The model: at a crash the medium holds every write issued before the last completed
// sync, and of the writes issued after it any subset, in any order (the kernel writes
// pages back as it likes); a write is taken whole or not at all (an entry lies within
// one sector; a torn data write loses data, never structure). Every write and sync of
// the image is logged through host::ObserveImageFiles; for each stretch between two
// syncs (and after the last) the tests rebuild the image with none of the stretch, all
// of it, only its data and table writes, only its entry writes, and seeded random
// subsets, and run fsck.fat -n on each. It may find lost clusters (also those of a chain
// longer than its file), never cross-links, an entry whose chain is short of its size or
// runs into a free cluster, or a damaged folder. Two copies of the table that differ are
// fine as long as the first is sound: what only one of them holds belongs to no entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fat12_image/fat12_drive.h"
#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/host/image_file.h"
#include "platform/mapping/open_drive.h"
#include "support/floppy_tools.h"

namespace {

namespace fs = std::filesystem;

// Where the root begins on a 1.44 MB disk, after the boot sector and the tables.
constexpr std::uint64_t kRootBegin = std::uint64_t{19} * 512;

struct ImageEvent {
  enum Kind { Write, Resize, Sync, Rename } kind = Write;
  std::uint64_t offset = 0;  // of a write; the size of a resize
  std::string bytes;

  // A directory entry; a write of data or of the tables otherwise.
  bool IsEntry() const { return kind == Write && bytes.size() == 32 && offset % 32 == 0 && offset >= kRootBegin; }
};

// Every write, resize, sync and rename of image files while it lives.
class ImageLog : public host::ImageFileObserver {
 public:
  ImageLog() { host::ObserveImageFiles(this); }
  ~ImageLog() override { host::ObserveImageFiles(nullptr); }
  ImageLog(const ImageLog&) = delete;
  ImageLog& operator=(const ImageLog&) = delete;

  void Wrote(std::uint64_t offset, const void* data, std::size_t size) override {
    events.push_back({ImageEvent::Write, offset, std::string(static_cast<const char*>(data), size)});
  }
  void Resized(std::uint64_t size) override { events.push_back({ImageEvent::Resize, size, {}}); }
  void Synced() override { events.push_back({ImageEvent::Sync, 0, {}}); }
  void Renamed(const std::string&, const std::string&) override { events.push_back({ImageEvent::Rename, 0, {}}); }

  std::vector<ImageEvent> events;
};

void Apply(const ImageEvent& event, std::string& image) {
  if (event.kind == ImageEvent::Resize) image.resize(event.offset, '\0');
  if (event.kind != ImageEvent::Write) return;
  if (image.size() < event.offset + event.bytes.size()) image.resize(event.offset + event.bytes.size(), '\0');
  image.replace(event.offset, event.bytes.size(), event.bytes);
}

// fsck.fat -n finds at most lost clusters.
testing::AssertionResult AtMostLostClusters(const fs::path& image) {
  const test::ToolRun run = test::RunTool({"fsck.fat", "-n", image.string()});
  static const std::regex allowed(
      R"(fsck\.fat .*|Leaving filesystem unchanged\.|.*: \d+ files, \d+/\d+ clusters|)"
      // One copy of the table written and not the other: what only one of them holds is lost.
      R"(FATs differ but appear to be intact\.|  Using first FAT\.|)"
      R"(Reclaimed \d+ unused clusters? \(\d+ bytes\)( in \d+ chains?)?\.|)"
      R"(  Truncating file to \d+ bytes\.|\s*)");
  // A file's path, only before the report of a chain longer than the file.
  static const std::regex longer(R"(  File size is \d+ bytes, cluster chain length is > \d+ bytes\.)");
  std::vector<std::string> lines;
  std::istringstream text(run.output);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_match(lines[i], allowed)) continue;
    if (i + 1 < lines.size() && std::regex_match(lines[i + 1], longer)) {
      ++i;
      continue;
    }
    return testing::AssertionFailure() << lines[i] << "\n" << run.output;
  }
  return testing::AssertionSuccess();
}

// Every crash of the model between the log's syncs, from base on, passes fsck.
void ExpectEveryCrashSound(const std::string& base, const std::vector<ImageEvent>& events,
                           const fs::path& scratch) {
  std::string durable = base;
  std::size_t begin = 0;
  std::mt19937 random(18);
  while (begin <= events.size()) {
    std::size_t end = begin;
    while (end < events.size() && events[end].kind != ImageEvent::Sync) ++end;
    const std::vector<ImageEvent> stretch(events.begin() + static_cast<std::ptrdiff_t>(begin),
                                          events.begin() + static_cast<std::ptrdiff_t>(end));
    const auto crash = [&](const std::string& what, auto taken) {
      std::string image = durable;
      for (std::size_t i = 0; i < stretch.size(); ++i) {
        if (taken(i)) Apply(stretch[i], image);
      }
      test::WriteHostFile(scratch, image);
      EXPECT_TRUE(AtMostLostClusters(scratch)) << what << " of the writes from event " << begin;
    };
    crash("none", [](std::size_t) { return false; });
    crash("all", [](std::size_t) { return true; });
    crash("the data and tables", [&](std::size_t i) { return !stretch[i].IsEntry(); });
    crash("the entries", [&](std::size_t i) { return stretch[i].IsEntry(); });
    for (int subset = 0; subset < 3; ++subset) {
      std::vector<bool> taken(stretch.size());
      for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = (random() & 1) != 0;
      crash("a random subset", [&](std::size_t i) { return taken[i]; });
    }
    for (const ImageEvent& event : stretch) Apply(event, durable);
    begin = end + 1;
  }
}

dos::ErrorCode WriteFile(dos::Drive& drive, const dos::DosNames& path, const std::string& bytes) {
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Create(path, file)) return error;
  for (std::size_t at = 0; at < bytes.size(); at += 2048) {
    std::size_t done = 0;
    if (const dos::ErrorCode error =
            file->Write(bytes.data() + at, std::min<std::size_t>(2048, bytes.size() - at), done))
      return error;
  }
  if (const dos::ErrorCode error = file->SetStamp(0x2A210000)) return error;
  return file->Close();
}

dos::ErrorCode Append(dos::Drive& drive, const dos::DosNames& path, const std::string& bytes) {
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Open(path, dos::OpenMode::ReadWrite, file)) return error;
  std::string old(100000, '\0');
  std::size_t done = 0;
  if (const dos::ErrorCode error = file->Read(old.data(), old.size(), done)) return error;
  if (const dos::ErrorCode error = file->Write(bytes.data(), bytes.size(), done)) return error;
  return file->Close();
}

// "F7.DAT": appended, not joined with +, where GCC 12 warns of an overlap that is none
// (-Wrestrict, in a release build).
std::string Numbered(char letter, int number) {
  std::string name(1, letter);
  name.append(std::to_string(number)).append(".DAT");
  return name;
}

// One command's worth of changes of every kind: files in the root and in folders, a
// folder that grows past its first cluster, a file written over, one erased, one grown.
void WriteTree(dos::Drive& drive) {
  ASSERT_EQ(WriteFile(drive, {"ROOT.TXT"}, test::Pattern(3000)), dos::kOk);
  ASSERT_EQ(WriteFile(drive, {"GONE.TXT"}, test::Pattern(1500, 2)), dos::kOk);
  ASSERT_EQ(drive.MakeDir({"SUB"}), dos::kOk);
  // ".", "..", 29 files and DEEP fill the folder's two clusters.
  for (int i = 0; i < 29; ++i)
    ASSERT_EQ(WriteFile(drive, {"SUB", Numbered('F', i)}, test::Pattern(700 + 97 * i, i)), dos::kOk);
  ASSERT_EQ(drive.MakeDir({"SUB", "DEEP"}), dos::kOk);
  ASSERT_EQ(WriteFile(drive, {"SUB", "DEEP", "IN.BIN"}, test::Pattern(5000, 3)), dos::kOk);
  ASSERT_EQ(WriteFile(drive, {"ROOT.TXT"}, test::Pattern(1200, 4)), dos::kOk);
  ASSERT_EQ(drive.Erase({"GONE.TXT"}), dos::kOk);
  // The folder grows into a cluster that ROOT.TXT gave back, which holds its old bytes.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(WriteFile(drive, {"SUB", Numbered('G', i)}, test::Pattern(600, i)), dos::kOk);
  ASSERT_EQ(Append(drive, {"SUB", "F3.DAT"}, test::Pattern(2500, 5)), dos::kOk);
  drive.CommandEnded();
}

class Fat12CrashTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::HaveFloppyTools()) << "needs fsck.fat (dosfstools) and mtools"; }

  test::TempFolder folder;
  fs::path scratch = folder / "CRASH.IMG";
};

TEST_F(Fat12CrashTest, AUsersImageIsSoundAtEveryCrash) {
  const fs::path image = folder / "DISK.IMG";
  ASSERT_EQ(dos::CreateBlankFloppy(image.string(), "MINE"), dos::kOk);
  const std::string base = test::ReadHostFile(image);
  ImageLog log;
  {
    dos::ErrorCode error = dos::kOk;
    const std::shared_ptr<dos::Drive> drive = dos::OpenFat12Drive(image.string(), error);
    ASSERT_TRUE(drive);
    WriteTree(*drive);
    ASSERT_EQ(log.events.back().kind, ImageEvent::Sync);
  }
  ExpectEveryCrashSound(base, log.events, scratch);
  EXPECT_TRUE(test::FsckClean(image));
  EXPECT_EQ(test::MtoolsList(image, "::/SUB/DEEP"), (std::vector<std::string>{"::/SUB/DEEP/IN.BIN"}));
}

// A disk of the stack is trusted only under its name: it is made durable once, right
// before it takes the name; what is written to it under its name keeps it sound.
TEST_F(Fat12CrashTest, AStackDiskSyncsOnceBeforeItsNameAndIsSoundAfter) {
  ImageLog log;
  dos::ErrorCode error = dos::kOk;
  const std::shared_ptr<dos::Drive> stack =
      dos::OpenFloppyStack(folder.Path().string(), mapping::Fat12FloppyDisks(), error);
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->MediumChanged("ORV3 DISK1"), dos::kOk);
  log.events.clear();
  WriteTree(*stack);
  const auto rename = std::find_if(log.events.begin(), log.events.end(),
                                   [](const ImageEvent& event) { return event.kind == ImageEvent::Rename; });
  ASSERT_NE(rename, log.events.end());
  EXPECT_EQ(std::count_if(log.events.begin(), rename,
                          [](const ImageEvent& event) { return event.kind == ImageEvent::Sync; }),
            1);
  EXPECT_EQ(std::prev(rename)->kind, ImageEvent::Sync);
  const fs::path image = folder / "ORV3_DISK1.IMG";
  EXPECT_TRUE(test::FsckClean(image));

  const std::string named = test::ReadHostFile(image);
  log.events.clear();
  ASSERT_EQ(WriteFile(*stack, {"LATER.TXT"}, test::Pattern(4000, 6)), dos::kOk);
  ASSERT_EQ(stack->Erase({"ROOT.TXT"}), dos::kOk);
  stack->CommandEnded();
  EXPECT_GE(std::count_if(log.events.begin(), log.events.end(),
                          [](const ImageEvent& event) { return event.kind == ImageEvent::Sync; }),
            2);
  ExpectEveryCrashSound(named, log.events, scratch);
  EXPECT_TRUE(test::FsckClean(image));
}

}  // namespace
