#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/drive.h"

namespace dos::detail {

// What a listing with details knows of an entry besides its name: for a link that stays
// inside the drive, of its target.
struct ListedFacts {
  enum Kind : std::uint8_t {
    kFolder = 1,
    kRegular = 2,
    kLink = 4,
    kExecutable = 8,  // its owner may execute it
    kBlocked = 16,    // a link that leaves the drive or leads back onto the lister's way
    kGone = 32,       // nothing to look at: gone since the listing read its name, or a link to nothing
  };

  EntryId id;
  std::uint32_t size = 0;   // 0 for a folder
  std::uint32_t stamp = 0;  // DOS
  std::uint8_t attr = 0;    // DOS
  std::uint8_t kind = 0;

  // A file or a folder that a find shows.
  bool Listed() const { return (kind & (kBlocked | kGone)) == 0 && (kind & (kFolder | kRegular)) != 0; }
};

// The entries of one folder as listed once: the host names in byte order, the DOS name
// of each (its upper-cased form or an alias, as ShortNames gives them) and, for a
// listing with details, their facts. A find walks it while the folder goes on changing,
// so it changes only while nothing else holds it. About 12 bytes an entry besides its
// name, 24 more with facts.
class FolderListing {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Takes the entries in any order.
  class Builder {
   public:
    explicit Builder(bool withFacts) : withFacts_(withFacts) {}
    void Add(std::string_view hostName);
    void Add(std::string_view hostName, const ListedFacts& facts);
    std::shared_ptr<FolderListing> Finish();

   private:
    bool withFacts_;
    std::unique_ptr<FolderListing> listing_ = std::make_unique<FolderListing>();
  };

  std::size_t Size() const { return entries_.size(); }
  std::string_view HostName(std::size_t i) const { return {names_.data() + entries_[i].name, entries_[i].size}; }
  std::string DosName(std::size_t i) const;
  bool HasFacts() const { return withFacts_; }
  // Nothing (kind 0) for an entry appended since the listing was made, until it is told.
  ListedFacts Facts(std::size_t i) const;
  // The entry that has the DOS name (upper case); kNone when none has it.
  std::size_t Find(std::string_view dosName) const;
  std::size_t FindHost(std::string_view hostName) const;
  bool HasAliases() const { return !aliases_.empty(); }
  // About what it takes in memory.
  std::size_t Bytes() const;

  // For a listing that nothing else holds. A name that sorts after every other, both as
  // it is and upper-cased (upper, a valid 8.3 name that no entry has, not even as an
  // alias), joins at the end; false when it does not sort there.
  bool Append(std::string_view hostName, std::string_view upper);
  void SetFacts(std::size_t i, const ListedFacts& facts);

 private:
  static constexpr std::uint32_t kNoFacts = UINT32_MAX;
  struct Entry {
    std::uint32_t name;   // offset in names_
    std::uint32_t facts;  // index in facts_, which stay in the order the entries came in; or kNoFacts
    std::uint16_t size;   // of the name
    bool alias;
  };
  // ListedFacts with the volume as an index into devices_: most folders hold one.
  struct Packed {
    std::uint64_t entry;
    std::uint32_t size;
    std::uint32_t stamp;
    std::uint16_t device;
    std::uint8_t attr;
    std::uint8_t kind;
  };
  Packed Pack(const ListedFacts& facts);

  std::string names_;
  std::vector<Entry> entries_;  // in the byte order of the host names
  std::vector<Packed> facts_;
  std::vector<std::uint64_t> devices_;
  std::vector<std::uint32_t> byDosName_;                        // the entries that keep their upper-cased form
  std::vector<std::pair<std::uint32_t, std::string>> aliases_;  // the others' aliases, by entry
  std::vector<std::uint32_t> byAlias_;                          // of aliases_, in the order of the aliases
  bool withFacts_ = false;
  mutable std::size_t next_ = 0;  // in byDosName_, after the latest entry Find found: one thread asks
};

}  // namespace dos::detail
