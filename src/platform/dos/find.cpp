#include "platform/dos/find.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_lookup.h"
#include "platform/dos/short_names.h"

namespace dos {
namespace {

// The DOS rule: ordinary files always match; hidden, system and directory entries only
// when the mask holds their bit; the volume label only when the mask holds 0x08.
bool MaskAdmits(std::uint8_t mask, std::uint8_t attr) {
  if (attr & faVolumeID) return (mask & faVolumeID) != 0;
  const std::uint8_t special = attr & (faHidden | faSysFile | faDirectory);
  // Each special bit of the entry has to be in the mask, so a hidden directory is not found with
  // faDirectory alone. Read-only and archive bits play no part.
  return (special & mask) == special;
}

// Into the record in place, so that its names keep their storage from entry to entry.
void Fill(SearchRec& found, DirEntry& entry) {
  found.Attr = entry.attr;
  found.Time = entry.stamp;
  found.Size = static_cast<std::int32_t>(entry.size);
  found.Name.swap(entry.dosName);
  found.LongName.swap(entry.longName);
}

// The drive's label in the 8.3 shape that DOS shows it in; a drive without one is named
// after its letter.
std::string VolumeLabel(Drive& drive, char letter) {
  std::string label;
  for (char c : UpperCase(drive.VolumeLabel())) {
    // Each character is tested as a one-letter name, and those that fail are dropped without
    // counting towards the 11.
    if (label.size() < 11 && IsValidShortName(std::string_view(&c, 1))) label += c;
  }
  if (label.empty()) label = std::string("DRIVE_") + letter;
  // ABCDEFGHIJK becomes ABCDEFGH.IJK; a label of up to 8 characters gets no dot.
  return label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
}

void SplitPattern(const std::string& pattern, std::string& folder, std::string& name) {
  std::size_t cut = pattern.rfind('\\');
  // In C:*.TXT the colon is the cut, giving "C:" and "*.TXT". With a backslash, as in C:\A\*.TXT,
  // the folder part keeps it: "C:\A\".
  if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  if (cut == std::string::npos) {
    folder.clear();
    name = pattern;
    return;
  }
  folder = pattern.substr(0, cut + 1);
  name = pattern.substr(cut + 1);
}

}  // namespace

// What a search hands out: first the entries of its own (the label, "." and "..", or the
// one name looked up), then those of the folder's stream that match, as the stream gives
// them, so that a huge folder is never copied.
struct SearchState {
  std::string pattern;  // upper case
  std::uint8_t mask = 0;
  bool everyName = false;
  std::vector<DirEntry> first;  // with the names and attributes the search gives them
  std::size_t next = 0;
  std::unique_ptr<EntryStream> entries;
  DirEntry scratch;  // the stream's entry, its names' storage used again

  bool Admits(const std::string& dosName, std::uint8_t attr) const {
    return MaskAdmits(mask, attr) && (everyName || MatchesPattern(pattern, dosName));
  }

  void Offer(std::string dosName, std::string longName, std::uint8_t attr, const DirEntry& entry) {
    if (!Admits(dosName, attr)) return;
    DirEntry& own = first.emplace_back(entry);
    own.dosName = std::move(dosName);
    own.longName = std::move(longName);
    own.attr = attr;
  }

  ErrorCode Open(const detail::Resolved& folder) {
    Drive& drive = *folder.drive;
    if (!HasWildcards(pattern) && !(folder.IsRoot() && (mask & faVolumeID))) {
      // One name needs no listing: the drive looks it up.
      DosNames path = folder.path;
      path.push_back(pattern);
      Lookup entry;
      // A folder that cannot be read fails the find, as its listing would.
      if (const ErrorCode code = drive.ResolveForFind(path, entry); code != kOk) return code;
      if (entry.exists && !entry.entry.special) {
        Offer(std::move(entry.entry.dosName), std::move(entry.entry.longName), entry.entry.attr, entry.entry);
      }
      return kOk;
    }
    const DirEntry& self = folder.lookup.entry;
    if (folder.IsRoot()) {
      Offer(VolumeLabel(drive, folder.letter), {}, faVolumeID, self);
    } else {
      Offer(".", ".", faDirectory, self);
      Offer("..", "..", faDirectory, self);
    }
    return drive.Stream(folder.path, entries);
  }

  // Sets the record's entry, not its state; leaves it as it was at the end.
  bool Next(SearchRec& found) {
    if (next < first.size()) {
      Fill(found, first[next++]);
      return true;
    }
    if (!entries) return false;
    while (entries->Next(scratch)) {
      if (scratch.special || !Admits(scratch.dosName, scratch.attr)) continue;
      Fill(found, scratch);
      return true;
    }
    entries.reset();
    return false;
  }
};

// These are defaulted here because SearchState is complete at this point; the unique_ptr in the
// record cannot delete it where it is only declared.
SearchRec::SearchRec() = default;
SearchRec::~SearchRec() = default;
SearchRec::SearchRec(SearchRec&&) noexcept = default;
SearchRec& SearchRec::operator=(SearchRec&&) noexcept = default;

ErrorCode FindFirst(const std::string& pattern, std::uint8_t attr, SearchRec& rec) {
  FindClose(rec);
  std::string folderPart;
  std::string name;
  SplitPattern(pattern, folderPart, name);
  detail::Resolved folder;
  ErrorCode code = detail::Resolve(folderPart, folder);
  if (code == kOk && !folder.IsDirectory()) code = kPathNotFound;
  if (code != kOk) return code;
  if (name.empty()) return kFileNotFound;

  auto state = std::make_unique<SearchState>();
  state->pattern = UpperCase(name);
  state->mask = attr;
  state->everyName = MatchesAnyName(state->pattern);
  if (const ErrorCode opened = state->Open(folder); opened != kOk) return opened;
  if (!state->Next(rec)) return HasWildcards(name) ? kNoMoreFiles : kFileNotFound;
  rec.state_ = std::move(state);
  return kOk;
}

ErrorCode FindNext(SearchRec& rec) {
  if (!rec.state_) return kNoMoreFiles;
  return rec.state_->Next(rec) ? kOk : kNoMoreFiles;
}

void FindClose(SearchRec& rec) { rec.state_.reset(); }

ErrorCode GetFAttr(const std::string& path, std::uint8_t& attr) {
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(path, entry); code != kOk) return code;
  if (!entry.Exists()) return kFileNotFound;
  // Set only on success; on an error the caller's value stays as it was.
  attr = entry.lookup.entry.attr;
  return kOk;
}

}  // namespace dos
