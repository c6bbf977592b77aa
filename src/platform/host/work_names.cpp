// Work files: their names, and what a work file holds on every host.
#include <cctype>
#include <utility>

#include "platform/host/environment.h"
#include "platform/host/work_files.h"

namespace host {
namespace {

// <pid>-<16 lower-case hex digits>, as UniqueTag gives it.
bool IsTag(const std::string& tag) {
  const std::size_t dash = tag.find('-');
  if (dash == 0 || dash == std::string::npos || tag.size() - dash - 1 != 16) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    const auto c = static_cast<unsigned char>(tag[i]);
    if (i == dash) continue;
    if (i < dash ? std::isdigit(c) == 0 : std::isxdigit(c) == 0 || std::isupper(c) != 0) return false;
  }
  return true;
}

}  // namespace

std::string WorkName(const std::string& base, const std::string& suffix) {
  return base + "." + UniqueTag() + suffix;
}

bool IsWorkName(const std::string& name, const std::string& suffix) {
  if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
  const std::string stem = name.substr(0, name.size() - suffix.size());
  const std::size_t dot = stem.rfind('.');
  return dot != std::string::npos && dot > 0 && IsTag(stem.substr(dot + 1));
}

// What a work file holds is alike on every host; only how it is held and dropped differs.
WorkFile::~WorkFile() { Drop(); }

WorkFile::WorkFile(WorkFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      folder_(std::move(other.folder_)),
      finalPath_(std::move(other.finalPath_)),
      workName_(std::exchange(other.workName_, {})),
      device_(other.device_),
      inode_(other.inode_),
      published_(other.published_) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    Drop();
    fd_ = std::exchange(other.fd_, -1);
    folder_ = std::move(other.folder_);
    finalPath_ = std::move(other.finalPath_);
    workName_ = std::exchange(other.workName_, {});
    device_ = other.device_;
    inode_ = other.inode_;
    published_ = other.published_;
  }
  return *this;
}

}  // namespace host
