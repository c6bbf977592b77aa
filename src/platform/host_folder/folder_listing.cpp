/*
 * Packs the entries of one folder into a character buffer with index tables over it, and answers
 * look-ups by binary search. Add gathers names as they arrive; Finish sorts them and derives the
 * DOS names, so the searches hold only from then on. The tables refer to entries by their position
 * in byte order, which is why a later name may join only at the end, through Append.
 */
#include "platform/host_folder/folder_listing.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos/short_names.h"

namespace dos::detail {

void FolderListing::Builder::Add(std::string_view hostName) {
  FolderListing& listing = *listing_;
  listing.entries_.push_back({static_cast<std::uint32_t>(listing.names_.size()), kNoFacts,
                              static_cast<std::uint16_t>(hostName.size()), false});
  listing.names_.append(hostName);
}

void FolderListing::Builder::Add(std::string_view hostName, const ListedFacts& facts) {
  Add(hostName);
  listing_->entries_.back().facts = static_cast<std::uint32_t>(listing_->facts_.size());
  listing_->facts_.push_back(listing_->Pack(facts));
}

std::shared_ptr<FolderListing> FolderListing::Builder::Finish() {
  FolderListing& listing = *listing_;
  listing.withFacts_ = withFacts_;
  // Only the entries move: each carries its offset into names_ and its index into facts_, so both
  // of those stay in the order of arrival.
  std::sort(listing.entries_.begin(), listing.entries_.end(), [&](const Entry& a, const Entry& b) {
    return std::string_view(listing.names_.data() + a.name, a.size) <
           std::string_view(listing.names_.data() + b.name, b.size);
  });
  // Shrinking may move the characters, so it has to come before hostNames takes views into them.
  listing.names_.shrink_to_fit();
  listing.entries_.shrink_to_fit();
  listing.facts_.shrink_to_fit();
  std::vector<std::string_view> hostNames;
  hostNames.reserve(listing.entries_.size());
  for (std::size_t i = 0; i < listing.entries_.size(); ++i) hostNames.push_back(listing.HostName(i));
  ShortNameTable table = ShortNamesOf(hostNames);
  listing.byDosName_ = std::move(table.kept);
  listing.byDosName_.shrink_to_fit();
  // The aliases come by ascending entry, the order in which DosName searches aliases_; byAlias_
  // orders the same pairs by text for Find without moving them.
  for (auto& [index, alias] : table.aliases) {
    listing.entries_[index].alias = true;
    listing.byAlias_.push_back(static_cast<std::uint32_t>(listing.aliases_.size()));
    listing.aliases_.emplace_back(static_cast<std::uint32_t>(index), std::move(alias));
  }
  std::sort(listing.byAlias_.begin(), listing.byAlias_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return listing.aliases_[a].second < listing.aliases_[b].second;
  });
  // The builder is left without a listing, so neither Add nor a second Finish may follow.
  return std::move(listing_);
}

// The volume becomes its position in devices_, added when first met: volumes 7, 9, 7 pack as 0, 1,
// 0. The iterator is taken from insert, as growth would invalidate the old one.
FolderListing::Packed FolderListing::Pack(const ListedFacts& facts) {
  auto device = std::find(devices_.begin(), devices_.end(), facts.id.volume);
  if (device == devices_.end()) device = devices_.insert(device, facts.id.volume);
  return {facts.id.entry, facts.size, facts.stamp, static_cast<std::uint16_t>(device - devices_.begin()),
          facts.attr,     facts.kind};
}

ListedFacts FolderListing::Facts(std::size_t i) const {
  ListedFacts facts;
  if (entries_[i].facts == kNoFacts) return facts;
  const Packed& packed = facts_[entries_[i].facts];
  facts.id = {devices_[packed.device], packed.entry};
  facts.size = packed.size;
  facts.stamp = packed.stamp;
  facts.attr = packed.attr;
  facts.kind = packed.kind;
  return facts;
}

// Both order checks come before the first change, so a refusal leaves the listing as it was. After
// a.txt the name B.TXT is refused: upper-cased it sorts later, but as bytes B (66) comes before a
// (97).
bool FolderListing::Append(std::string_view hostName, std::string_view upper) {
  if (!entries_.empty() && !(HostName(entries_.size() - 1) < hostName)) return false;
  if (!byDosName_.empty() && !UpperLess(HostName(byDosName_.back()), upper)) return false;
  byDosName_.push_back(static_cast<std::uint32_t>(entries_.size()));
  entries_.push_back(
      {static_cast<std::uint32_t>(names_.size()), kNoFacts, static_cast<std::uint16_t>(hostName.size()), false});
  names_.append(hostName);
  return true;
}

void FolderListing::SetFacts(std::size_t i, const ListedFacts& facts) {
  if (entries_[i].facts == kNoFacts) {
    entries_[i].facts = static_cast<std::uint32_t>(facts_.size());
    facts_.push_back(Pack(facts));
  } else {
    facts_[entries_[i].facts] = Pack(facts);
  }
}

std::string FolderListing::DosName(std::size_t i) const {
  if (!entries_[i].alias) return UpperCase(HostName(i));
  // In the order of the entries, as ShortNamesOf gives them.
  const auto found = std::lower_bound(aliases_.begin(), aliases_.end(), i,
                                      [](const auto& alias, std::size_t entry) { return alias.first < entry; });
  return found->second;
}

namespace {

// Only the host name is upper-cased here, so dosName must be already. The sizes are compared first
// because std::equal reads as many characters of dosName as hostName has.
bool Owns(std::string_view hostName, std::string_view dosName) {
  return hostName.size() == dosName.size() && std::equal(hostName.begin(), hostName.end(), dosName.begin(),
                                                         [](char a, char b) { return UpperCase(a) == b; });
}

}  // namespace

// A copy looks its names up in their order, and a folder it fills gets names after all
// the others: the entry after the latest found, and the end, are tried first.
std::size_t FolderListing::Find(std::string_view dosName) const {
  // With A, B and C kept, finding B leaves next_ at 2, so asking for C next matches at once
  // without a search.
  if (next_ < byDosName_.size() && Owns(HostName(byDosName_[next_]), dosName)) return byDosName_[next_++];
  // A name after the last kept one can only be an alias. Ruling it out first also means that
  // lower_bound stops at an entry, so kept can be dereferenced.
  if (!byDosName_.empty() && !UpperLess(HostName(byDosName_.back()), dosName)) {
    const auto kept =
        std::lower_bound(byDosName_.begin(), byDosName_.end(), dosName,
                         [this](std::uint32_t i, std::string_view name) { return UpperLess(HostName(i), name); });
    if (Owns(HostName(*kept), dosName)) {
      next_ = static_cast<std::size_t>(kept - byDosName_.begin()) + 1;
      return *kept;
    }
  }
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

// Capacities count rather than sizes, since Append may leave spare room.
std::size_t FolderListing::Bytes() const {
  return sizeof(FolderListing) + names_.capacity() + entries_.capacity() * sizeof(Entry) +
         facts_.capacity() * sizeof(Packed) + devices_.capacity() * sizeof(std::uint64_t) +
         byDosName_.capacity() * sizeof(std::uint32_t) + aliases_.capacity() * sizeof(aliases_[0]) +
         byAlias_.capacity() * sizeof(std::uint32_t);
}

}  // namespace dos::detail
