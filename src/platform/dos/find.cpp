#include "platform/dos/find.h"

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/names.h"
#include "platform/dos/resolver.h"
#include "platform/dos/stamp.h"

namespace dos {

struct SearchState {
  std::vector<SearchRec> entries;
  std::size_t next = 0;
};

SearchRec::SearchRec() = default;
SearchRec::~SearchRec() = default;
SearchRec::SearchRec(SearchRec&&) noexcept = default;
SearchRec& SearchRec::operator=(SearchRec&&) noexcept = default;

namespace {

// The DOS rule: ordinary files always match; hidden, system and directory entries only
// when the mask holds their bit; the volume label only when the mask holds 0x08.
bool MaskAdmits(std::uint8_t mask, std::uint8_t attr) {
  if (attr & faVolumeID) return (mask & faVolumeID) != 0;
  const std::uint8_t special = attr & (faHidden | faSysFile | faDirectory);
  return (special & mask) == special;
}

SearchRec EntryOf(std::string dosName, std::string hostName, std::uint8_t attr, const host::Info& info) {
  SearchRec entry;
  entry.Attr = attr;
  entry.Time = StampFromUnixTime(info.mtimeSeconds);
  entry.Size = info.isDirectory ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(info.size));
  entry.Name = std::move(dosName);
  entry.LongName = std::move(hostName);
  return entry;
}

// The volume label is named after the drive's folder, in the 8.3 shape DOS shows it.
std::string VolumeLabel(const DriveMapping& drive) {
  std::string label;
  for (char c : UpperCase(drive.hostRoot.substr(drive.hostRoot.rfind('/') + 1))) {
    if (label.size() < 11 && IsValidShortName(std::string_view(&c, 1))) label += c;
  }
  if (label.empty()) label = std::string("DRIVE_") + drive.letter;
  return label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
}

struct Search {
  std::string pattern;  // upper case
  std::uint8_t mask;
  std::vector<SearchRec>& found;

  void Offer(std::string dosName, std::string hostName, std::uint8_t attr, const host::Info& info) {
    if (MaskAdmits(mask, attr) && MatchesPattern(pattern, dosName)) {
      found.push_back(EntryOf(std::move(dosName), std::move(hostName), attr, info));
    }
  }

  // The pattern is tried first: it costs no host call.
  void OfferHost(const std::string& folder, const std::string& hostName, const std::string& dosName,
                 const host::Info* known = nullptr) {
    if (!MatchesPattern(pattern, dosName)) return;
    const std::string hostPath = detail::JoinHost(folder, hostName);
    host::Info info;
    if (known != nullptr) {
      info = *known;
    } else if (host::StatPath(hostPath, info) != host::Error::None) {
      return;
    }
    Offer(dosName, hostName, detail::AttributesOf(hostPath, hostName, info), info);
  }

  // 0, or 5 for a folder that is there but cannot be listed.
  int Folder(const detail::Resolved& folder) {
    if (!HasWildcards(pattern) && !(folder.IsRoot() && (mask & faVolumeID))) {
      detail::Child child;
      if (detail::FindChild(folder.hostPath, pattern, child)) {
        OfferHost(folder.hostPath, child.hostName, child.dosName, &child.info);
      }
      return kOk;
    }
    if (folder.IsRoot()) {
      Offer(VolumeLabel(*folder.drive), {}, faVolumeID, folder.info);
    } else {
      Offer(".", ".", faDirectory, folder.info);
      Offer("..", "..", faDirectory, folder.info);
    }
    std::vector<std::string> names;
    if (const host::Error error = host::ListFolder(folder.hostPath, names); error != host::Error::None) {
      return error == host::Error::NoEntry ? kOk : kAccessDenied;
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> shortNames = ShortNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) OfferHost(folder.hostPath, names[i], shortNames[i]);
    return kOk;
  }
};

void SplitPattern(const std::string& pattern, std::string& folder, std::string& name) {
  std::size_t cut = pattern.rfind('\\');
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

int FindFirst(const std::string& pattern, std::uint8_t attr, SearchRec& rec) {
  FindClose(rec);
  std::string folderPart;
  std::string name;
  SplitPattern(pattern, folderPart, name);
  detail::Resolved folder;
  int code = detail::Resolve(folderPart, folder);
  if (code == kOk && (!folder.exists || !folder.info.isDirectory)) code = kPathNotFound;
  if (code != kOk) return -code;
  if (name.empty()) return -kFileNotFound;

  auto state = std::make_unique<SearchState>();
  const int listed = Search{UpperCase(name), attr, state->entries}.Folder(folder);
  if (listed != kOk) return -listed;
  if (state->entries.empty()) return HasWildcards(name) ? -kNoMoreFiles : -kFileNotFound;
  rec.state_ = std::move(state);
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  if (!rec.state_ || rec.state_->next >= rec.state_->entries.size()) return -kNoMoreFiles;
  std::unique_ptr<SearchState> state = std::move(rec.state_);
  rec = std::move(state->entries[state->next++]);
  rec.state_ = std::move(state);
  return kOk;
}

void FindClose(SearchRec& rec) { rec.state_.reset(); }

int GetFAttr(const std::string& path, std::uint8_t& attr) {
  detail::Resolved entry;
  if (const int code = detail::Resolve(path, entry); code != kOk) return code;
  if (!entry.exists) return kFileNotFound;
  const std::string hostName = entry.IsRoot() ? std::string() : entry.hostPath.substr(entry.hostPath.rfind('/') + 1);
  attr = detail::AttributesOf(entry.hostPath, hostName, entry.info);
  return kOk;
}

}  // namespace dos
