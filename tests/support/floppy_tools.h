#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_drives.h"

// Two independent FAT implementations as oracles for the images the tests write:
// fsck.fat of dosfstools and mtools.
namespace test {

// A fresh temporary folder, removed with all it holds when it goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// fsck.fat and the mtools commands are on the PATH.
bool HaveFloppyTools();

struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr
};
// Runs the words as one command, each word quoted for the shell, with MTOOLS_SKIP_CHECK=1.
// Under Wine the tools are the host's Linux programs: a word that is a Windows path is
// handed over as the Linux path Wine maps it to.
ToolRun RunTool(const std::vector<std::string>& words);
// A host path as an outside tool names it, for a path within a word ("mount c PATH").
std::string ToolPath(const std::filesystem::path& path);

// fsck.fat -n found nothing to mend; otherwise its report.
testing::AssertionResult FsckClean(const std::filesystem::path& image);

// mdir -a -b of a folder ("::/" or "::/SUB"): the entries' paths, folders with a trailing "/".
std::vector<std::string> MtoolsList(const std::filesystem::path& image, const std::string& folder);
// The free bytes that mdir reports.
std::int64_t MtoolsFreeBytes(const std::filesystem::path& image);
// The label that mdir reports, without trailing blanks; empty when there is none.
std::string MtoolsLabel(const std::filesystem::path& image);
// mcopy -n -m: the file's bytes, and its DOS stamp as the host modification time.
bool MtoolsCopyOut(const std::filesystem::path& image, const std::string& dosPath, std::string& bytes,
                   std::int64_t& mtime);
// The date and time of a file that mdir lists: "2107-12-31 23:59" (it shows no seconds).
std::string MtoolsDateTime(const std::filesystem::path& image, const std::string& dosPath);
// mattrib's letters of a file: "A", "SHR", ... in that order, without blanks.
std::string MtoolsAttributes(const std::filesystem::path& image, const std::string& dosPath);

// Sets a cluster's 12-bit entry in both FATs of a 1.44 MB image.
void PokeFat(const std::filesystem::path& image, std::uint32_t cluster, std::uint32_t value);
// Bytes that differ from block to block, so that misplaced clusters show.
std::string Pattern(std::size_t size, unsigned seed = 1);

}  // namespace test
