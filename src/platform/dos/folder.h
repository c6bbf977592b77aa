#pragma once

#include <memory>
#include <string>

#include "platform/dos/drive.h"

namespace dos {

// A folder held for the files opened in it by name (File's constructor with a Folder):
// their look-ups start where the folder is, not from the path's drive and root. A path
// that names no folder holds nothing, and its files go by their paths, which tell why.
class Folder {
 public:
  explicit Folder(std::string path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& Path() const { return path_; }
  bool Held() const { return held_ != nullptr; }

 private:
  friend class File;

  std::string path_;
  std::shared_ptr<Drive> drive_;  // outlives held_
  bool readOnlyDrive_ = false;
  std::unique_ptr<DriveFolder> held_;
};

}  // namespace dos
