#include "platform/host_folder/folder_listing.h"

#include <algorithm>

#include "platform/dos/short_names.h"

namespace dos::detail {

void FolderListing::Builder::Add(std::string_view hostName) {
  FolderListing& listing = *listing_;
  const auto facts = static_cast<std::uint32_t>(listing.facts_.size());
  listing.entries_.push_back({static_cast<std::uint32_t>(listing.names_.size()), facts,
                              static_cast<std::uint16_t>(hostName.size()), false});
  listing.names_.append(hostName);
}

void FolderListing::Builder::Add(std::string_view hostName, const ListedFacts& facts) {
  Add(hostName);
  listing_->facts_.push_back(facts);
}

std::shared_ptr<const FolderListing> FolderListing::Builder::Finish() {
  FolderListing& listing = *listing_;
  listing.withFacts_ = withFacts_;
  std::sort(listing.entries_.begin(), listing.entries_.end(), [&](const Entry& a, const Entry& b) {
    return std::string_view(listing.names_.data() + a.name, a.size) <
           std::string_view(listing.names_.data() + b.name, b.size);
  });
  listing.names_.shrink_to_fit();
  listing.entries_.shrink_to_fit();
  listing.facts_.shrink_to_fit();
  std::vector<std::string_view> hostNames;
  hostNames.reserve(listing.entries_.size());
  for (std::size_t i = 0; i < listing.entries_.size(); ++i) hostNames.push_back(listing.HostName(i));
  ShortNameTable table = ShortNamesOf(hostNames);
  listing.byDosName_ = std::move(table.kept);
  listing.byDosName_.shrink_to_fit();
  for (auto& [index, alias] : table.aliases) {
    listing.entries_[index].alias = true;
    listing.byAlias_.push_back(static_cast<std::uint32_t>(listing.aliases_.size()));
    listing.aliases_.emplace_back(static_cast<std::uint32_t>(index), std::move(alias));
  }
  std::sort(listing.byAlias_.begin(), listing.byAlias_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return listing.aliases_[a].second < listing.aliases_[b].second;
  });
  return std::move(listing_);
}

std::string FolderListing::DosName(std::size_t i) const {
  if (!entries_[i].alias) return UpperCase(HostName(i));
  // In the order of the entries, as ShortNamesOf gives them.
  const auto found = std::lower_bound(aliases_.begin(), aliases_.end(), i,
                                      [](const auto& alias, std::size_t entry) { return alias.first < entry; });
  return found->second;
}

std::size_t FolderListing::Find(std::string_view dosName) const {
  const auto kept =
      std::lower_bound(byDosName_.begin(), byDosName_.end(), dosName,
                       [this](std::uint32_t i, std::string_view name) { return UpperLess(HostName(i), name); });
  if (kept != byDosName_.end() && !UpperLess(dosName, HostName(*kept))) return *kept;
  const auto alias =
      std::lower_bound(byAlias_.begin(), byAlias_.end(), dosName,
                       [this](std::uint32_t a, std::string_view name) { return aliases_[a].second < name; });
  return alias != byAlias_.end() && aliases_[*alias].second == dosName ? aliases_[*alias].first : kNone;
}

std::size_t FolderListing::FindHost(std::string_view hostName) const {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), hostName,
                                   [this](const Entry& entry, std::string_view name) {
                                     return std::string_view(names_.data() + entry.name, entry.size) < name;
                                   });
  if (at == entries_.end() || std::string_view(names_.data() + at->name, at->size) != hostName) return kNone;
  return static_cast<std::size_t>(at - entries_.begin());
}

std::size_t FolderListing::Bytes() const {
  return sizeof(FolderListing) + names_.capacity() + entries_.capacity() * sizeof(Entry) +
         facts_.capacity() * sizeof(ListedFacts) + byDosName_.capacity() * sizeof(std::uint32_t) +
         aliases_.capacity() * sizeof(aliases_[0]) + byAlias_.capacity() * sizeof(std::uint32_t);
}

}  // namespace dos::detail
