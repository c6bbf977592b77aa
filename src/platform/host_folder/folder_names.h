#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dos {

// The host names of one folder and the DOS name each of them has there (ShortNames),
// kept current through the changes that the DOS layer itself makes in the folder.
class FolderNames {
 public:
  explicit FolderNames(const std::vector<std::string>& hostNames);

  // The host name of the entry that has this DOS name; null when none has it.
  const std::string* Owner(const std::string& dosName) const;
  void Added(const std::string& hostName);
  void Removed(const std::string& hostName);
  std::size_t Size() const { return hostNames_.size(); }
  // About what the names take in memory, their nodes included.
  std::size_t Bytes() const { return hostNames_.size() * kNodeBytes + 2 * nameBytes_; }

 private:
  static constexpr std::size_t kNodeBytes = 192;  // a set node and a map node, two names' heads

  void Rename();

  std::set<std::string> hostNames_;  // in byte order, as the names are numbered
  std::unordered_map<std::string, std::string> owners_;
  std::size_t nameBytes_ = 0;  // the host names' characters
  std::size_t aliases_ = 0;    // entries whose DOS name is not their upper-cased host name
};

}  // namespace dos
