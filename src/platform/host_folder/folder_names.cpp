#include "platform/host_folder/folder_names.h"

#include "platform/dos/short_names.h"

namespace dos {

FolderNames::FolderNames(const std::vector<std::string>& hostNames)
    : hostNames_(hostNames.begin(), hostNames.end()) {
  for (const std::string& name : hostNames_) nameBytes_ += name.size();
  Rename();
}

const std::string* FolderNames::Owner(const std::string& dosName) const {
  const auto owner = owners_.find(dosName);
  return owner == owners_.end() ? nullptr : &owner->second;
}

// A free 8.3 name moves no other entry's DOS name: every alias was the first free
// candidate of its basis, and a name that was free is no earlier candidate of any.
void FolderNames::Added(const std::string& hostName) {
  if (!hostNames_.insert(hostName).second) return;
  nameBytes_ += hostName.size();
  std::string upper = UpperCase(hostName);
  if (IsValidShortName(upper) && !owners_.contains(upper)) {
    owners_.emplace(std::move(upper), hostName);
    return;
  }
  Rename();
}

// Without aliases there are no twins and no numbers, so a removal moves nothing else.
void FolderNames::Removed(const std::string& hostName) {
  if (hostNames_.erase(hostName) == 0) return;
  nameBytes_ -= hostName.size();
  if (aliases_ == 0) {
    owners_.erase(UpperCase(hostName));
    return;
  }
  Rename();
}

void FolderNames::Rename() {
  const std::vector<std::string> sorted(hostNames_.begin(), hostNames_.end());
  const std::vector<std::string> dosNames = ShortNames(sorted);
  owners_.clear();
  aliases_ = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (dosNames[i] != UpperCase(sorted[i])) ++aliases_;
    owners_.emplace(dosNames[i], sorted[i]);
  }
}

}  // namespace dos
