#pragma once

#include <string>

// A fresh folder below $TMPDIR (or /tmp), removed with all it holds when dropped.
namespace fuzz {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fuzz
