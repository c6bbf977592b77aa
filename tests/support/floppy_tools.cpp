/*
 * Examines FAT images from outside by running command-line tools on them and picking lines and
 * words out of the text they print, so the parsers depend on the tools' wording and column order.
 * A listing that fails comes back as a value, such as -1 or a single "mdir failed" line. PokeFat
 * is the exception: it edits the image bytes itself.
 */
#include "support/floppy_tools.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_drives.h"

namespace test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TempFolder::TempFolder() : path_(MakeTempFolder("orvfloppy-")) {}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool HaveFloppyTools() {
  for (const char* tool : {"fsck.fat", "mformat", "mdir", "mcopy", "mattrib", "mmd"}) {
    // A tool also counts as present when it is executable in either sbin folder, which a PATH may
    // leave out.
    if (RunTool(
            {"sh", "-c",
             std::string("command -v ") + tool + " || test -x /usr/sbin/" + tool + " || test -x /sbin/" + tool})
            .status != 0) {
      return false;
    }
  }
  return true;
}

testing::AssertionResult FsckClean(const std::filesystem::path& image) {
  const ToolRun run = RunTool({"fsck.fat", "-n", image.string()});
  if (run.status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "fsck.fat -n " << image << " exit " << run.status << ":\n" << run.output;
}

std::vector<std::string> MtoolsList(const std::filesystem::path& image, const std::string& folder) {
  const ToolRun run = RunTool({"mdir", "-a", "-b", "-i", image.string(), folder});
  // The failure becomes the only list entry, so a failed comparison shows the tool's message.
  return run.status == 0 ? Lines(run.output) : std::vector<std::string>{"mdir failed: " + run.output};
}

std::int64_t MtoolsFreeBytes(const std::filesystem::path& image) {
  for (const std::string& line : Lines(RunTool({"mdir", "-a", "-i", image.string(), "::/"}).output)) {
    if (line.find("bytes free") == std::string::npos) continue;
    // mdir prints the number in groups, so "1 457 664 bytes free" is joined to 1457664.
    std::string digits;
    for (const char c : line) {
      if (c >= '0' && c <= '9') digits += c;
    }
    return std::stoll(digits);
  }
  return -1;
}

std::string MtoolsLabel(const std::filesystem::path& image) {
  const std::string prefix = " Volume in drive : is ";
  for (const std::string& line : Lines(RunTool({"mdir", "-a", "-i", image.string(), "::/"}).output)) {
    if (!line.starts_with(prefix)) continue;
    std::string label = line.substr(prefix.size());
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
  }
  return {};
}

bool MtoolsCopyOut(const std::filesystem::path& image, const std::string& dosPath, std::string& bytes,
                   std::int64_t& mtime) {
  const std::filesystem::path out = image.string() + ".out";
  // A leftover copy must go first, so that the bytes read below come from this run.
  std::filesystem::remove(out);
  if (RunTool({"mcopy", "-n", "-m", "-i", image.string(), dosPath, out.string()}).status != 0) return false;
  bytes = ReadHostFile(out);
  mtime = std::chrono::system_clock::to_time_t(
      std::chrono::file_clock::to_sys(std::filesystem::last_write_time(out)));
  std::filesystem::remove(out);
  return true;
}

std::string MtoolsDateTime(const std::filesystem::path& image, const std::string& dosPath) {
  // The volume's header lines come before "Directory for"; the first line after it that is not
  // empty is the file's. Its last two words are taken as date and time, which needs an entry
  // without a long name behind them.
  bool listing = false;
  for (const std::string& line : Lines(RunTool({"mdir", "-a", "-i", image.string(), dosPath}).output)) {
    if (line.starts_with("Directory for")) {
      listing = true;
      continue;
    }
    if (!listing || line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    return tokens.size() >= 2 ? tokens[tokens.size() - 2] + " " + tokens.back() : line;
  }
  return {};
}

std::string MtoolsAttributes(const std::filesystem::path& image, const std::string& dosPath) {
  const ToolRun run = RunTool({"mattrib", "-i", image.string(), dosPath});
  std::string letters;
  // The letters stand before the "::" of the path. Without a "::" the whole output is kept, so a
  // tool's error message shows in the result.
  for (const char c : run.output.substr(0, run.output.find("::"))) {
    if (c != ' ') letters += c;
  }
  return letters;
}

void PokeFat(const std::filesystem::path& image, std::uint32_t cluster, std::uint32_t value) {
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  // The first FAT follows the boot sector at 512, the second starts nine sectors later at 5120.
  // Both get the same value, so the copies stay equal.
  for (const std::streamoff fat : {512, 512 + 9 * 512}) {
    // An entry takes one and a half bytes: cluster 2 starts at byte 3 of the FAT, cluster 3 at
    // byte 4.
    const std::streamoff at = fat + cluster + cluster / 2;
    unsigned char pair[2];
    file.seekg(at);
    file.read(reinterpret_cast<char*>(pair), 2);
    // Two neighbours share a byte, and the other one's half is kept. For 0xABC an odd cluster puts
    // C in the high half of the first byte and 0xAB in the second; an even one puts 0xBC in the
    // first and A in the low half of the second.
    if ((cluster & 1) != 0) {
      pair[0] = static_cast<unsigned char>((pair[0] & 0x0F) | ((value & 0x0F) << 4));
      pair[1] = static_cast<unsigned char>(value >> 4);
    } else {
      pair[0] = static_cast<unsigned char>(value);
      pair[1] = static_cast<unsigned char>((pair[1] & 0xF0) | ((value >> 8) & 0x0F));
    }
    file.seekp(at);
    file.write(reinterpret_cast<const char*>(pair), 2);
  }
}

std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (char& c : bytes) {
    // Unsigned overflow wraps, so the same size and seed give the same bytes everywhere. The byte
    // comes from bits 16 to 23, as the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

}  // namespace test
