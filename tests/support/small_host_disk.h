#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/floppy_tools.h"

namespace test {

// A tmpfs of its own of the given size (the tests run as root), mounted while it lives:
// a host disk that fills up for real under the images written to it.
class SmallHostDisk {
 public:
  explicit SmallHostDisk(const std::string& size = "1m") {
    const ToolRun mounted =
        RunTool({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder_.Path().string()});
    mounted_ = mounted.status == 0;
    EXPECT_TRUE(mounted_) << "mount -t tmpfs (needs root): " << mounted.output;
  }
  ~SmallHostDisk() {
    // Lazily: a drive that a failed test left open on it does not keep it mounted.
    if (mounted_) RunTool({"umount", "--lazy", folder_.Path().string()});
  }
  SmallHostDisk(const SmallHostDisk&) = delete;
  SmallHostDisk& operator=(const SmallHostDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::filesystem::path operator/(const std::string& name) const { return folder_.Path() / name; }

  // Takes what room is left, in whole pages.
  void Fill() const {
    std::ofstream filler(folder_.Path() / "filler", std::ios::binary);
    const std::string page(4096, 'F');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
    }
  }

 private:
  TempFolder folder_;
  bool mounted_ = false;
};

}  // namespace test
