#include "platform/iso_image/iso_drive.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string_view>

#include "platform/dos/short_names.h"
#include "platform/host/files.h"
#include "platform/host/local_time.h"
#include "platform/iso_image/iso_file.h"

namespace dos {
namespace {

// Image drives number themselves apart from the device numbers of host folders.
std::uint64_t NextVolume() {
  static std::atomic<std::uint64_t> next{0};
  // The top bit is the mark that sets image volumes apart, and the counter fills the bits below:
  // the first drive gets 0x8000000000000001, the second 0x8000000000000002.
  return (std::uint64_t{1} << 63) | ++next;
}

// As the host's kernel limits the links one look-up follows.
constexpr int kMaxLinks = 40;

std::uint8_t AttributesOf(const IsoRecord& record) {
  std::uint8_t attr = record.Directory() ? faDirectory : faArchive;
  if (record.Hidden()) attr |= faHidden;
  return attr;
}

// A link shows its own name and what its target is; its record's existence bit hides it.
DirEntry EntryOf(const DirEntry& named, const DirEntry& target) {
  DirEntry entry = target;
  entry.dosName = named.dosName;
  entry.longName = named.longName;
  entry.attr |= named.attr & faHidden;
  return entry;
}

// The names of a link's target in order, without the separators.
std::vector<std::string> NamesOf(std::string_view target) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t end = std::min(target.find('/', at), target.size());
    if (end > at) names.emplace_back(target.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

}  // namespace

bool IsIsoImage(const std::string& hostFile) { return IsoImage::Open(hostFile) != nullptr; }

std::shared_ptr<Drive> OpenIsoDrive(const std::string& hostFile, ErrorCode& error) {
  host::Info info;
  // Only a missing file is told apart here; any other stat failure goes on to the open below and
  // ends as kReadFault if that fails too.
  if (host::StatPath(hostFile, info) == host::Error::NoEntry) {
    error = kFileNotFound;
    return nullptr;
  }
  std::shared_ptr<const IsoImage> image = IsoImage::Open(hostFile);
  IsoTree tree;
  if (!image || !FindTree(*image, tree)) {
    error = kReadFault;
    return nullptr;
  }
  error = kOk;
  return std::make_shared<IsoDrive>(std::move(image), std::move(tree));
}

// The members are set in the order of their declaration, and volume_ must come before root_
// because MakeNode puts it into the entry's id.
IsoDrive::IsoDrive(std::shared_ptr<const IsoImage> image, IsoTree tree)
    : image_(std::move(image)),
      rule_(tree.rule),
      volume_(NextVolume()),
      root_(MakeNode(std::move(tree.root), {})) {
  // The root is registered like any other folder, so a record deeper in the tree that leads back
  // to its sector is caught in Entries.
  folderRecords_.emplace(root_.record.extent, root_.record.position);
}

IsoDrive::Node IsoDrive::MakeNode(IsoRecord record, std::string dosName) const {
  Node node;
  node.entry.dosName = std::move(dosName);
  if (!node.entry.dosName.empty()) node.entry.longName = record.name;
  node.entry.attr = AttributesOf(record);
  node.entry.size = record.Regular() ? record.size : 0;
  node.entry.stamp = host::StampOfHostTime(record.utcTime);
  node.entry.hostExecutable = record.Regular() && record.OwnerExecutable();
  node.entry.special = record.Special();
  node.entry.id = {volume_, record.position};
  node.record = std::move(record);
  return node;
}

ErrorCode IsoDrive::Entries(const Node& folder, const Folder*& entries) {
  const auto known = folders_.find(folder.record.extent);
  if (known != folders_.end()) {
    entries = &known->second;
    return kOk;
  }
  std::vector<IsoRecord> records;
  if (!ReadFolder(*image_, folder.record, rule_, records)) return kReadFault;
  // A folder belongs to the one record that first led to it: a second record leading there,
  // onto its own way or beside it, is damage (files may share their data, folders not).
  for (const IsoRecord& record : records) {
    if (!record.Directory()) continue;
    const auto [known, added] = folderRecords_.try_emplace(record.extent, record.position);
    if (!added && known->second != record.position) return kReadFault;
  }
  std::sort(records.begin(), records.end(),
            [](const IsoRecord& a, const IsoRecord& b) { return a.name < b.name; });
  std::vector<std::string> names;
  names.reserve(records.size());
  for (const IsoRecord& record : records) names.push_back(record.name);
  std::vector<std::string> dosNames = ShortNames(names);
  Folder made;
  made.nodes.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    made.byDosName.emplace(dosNames[i], i);
    made.byName.emplace(names[i], i);
    made.nodes.push_back(MakeNode(std::move(records[i]), std::move(dosNames[i])));
  }
  entries = &folders_.emplace(folder.record.extent, std::move(made)).first->second;
  return kOk;
}

// A link's target does not change, whatever way led to the link: it is found once.
ErrorCode IsoDrive::Follow(const Node& link, Holders holders, Target& target) {
  if (const auto known = links_.find(link.record.position); known != links_.end()) {
    target = known->second;
    return kOk;
  }
  if (const ErrorCode error = FollowTarget(link, std::move(holders), target); error != kOk) return error;
  links_.emplace(link.record.position, target);
  return kOk;
}

// Walks the names of the target from the folder that holds the link, or from the root
// for a target that begins with "/"; ".." is the folder that holds the one walked into,
// and a link met on the way goes on with its own target, as the kernel counts links.
ErrorCode IsoDrive::FollowTarget(const Node& link, Holders holders, Target& target) {
  using Found = Target::Found;
  target = Target();
  std::deque<std::string> rest;
  const auto enter = [&](const Node& next) {
    if (next.record.link.starts_with('/')) holders.resize(1);
    const std::vector<std::string> names = NamesOf(next.record.link);
    rest.insert(rest.begin(), names.begin(), names.end());
  };
  if (link.record.link.empty()) return kOk;
  enter(link);
  int links = 1;
  const Node* file = nullptr;  // a file reached: no name may follow it
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (file != nullptr) return kOk;
    if (name == ".") continue;
    if (name == "..") {
      if (holders.size() == 1) {
        target.found = Found::Blocked;
        return kOk;
      }
      holders.pop_back();
      continue;
    }
    const Folder* entries = nullptr;
    if (const ErrorCode error = Entries(*holders.back(), entries); error != kOk) return error;
    const auto match = entries->byName.find(name);
    if (match == entries->byName.end()) return kOk;
    const Node& next = entries->nodes[match->second];
    if (next.record.Link()) {
      if (++links > kMaxLinks) {
        target.found = Found::Blocked;
        return kOk;
      }
      if (next.record.link.empty()) return kOk;
      enter(next);
    } else if (next.record.Directory()) {
      holders.push_back(&next);
    } else {
      file = &next;
    }
  }
  target.found = Found::Yes;
  target.node = file != nullptr ? file : holders.back();
  if (file == nullptr) holders.pop_back();
  target.holders = std::move(holders);
  return kOk;
}

// What an entry of the folder where the walk stands leads to. A folder that is already
// on the walk's way is not entered again, so that no walk goes round.
ErrorCode IsoDrive::Step(const Node& named, const Place& folder, Target& target) {
  Holders holders = folder.target.holders;
  holders.push_back(folder.target.node);
  if (named.record.Link()) {
    if (const ErrorCode error = Follow(named, std::move(holders), target); error != kOk) return error;
  } else {
    target = {Target::Found::Yes, &named, std::move(holders)};
  }
  if (target.found == Target::Found::Yes && target.node->record.Directory() &&
      std::find(folder.way.begin(), folder.way.end(), target.node->record.extent) != folder.way.end()) {
    target.found = Target::Found::Blocked;
  }
  return kOk;
}

// A missing last component leaves lookup.exists false and place at the folder that would hold it.
ErrorCode IsoDrive::Walk(const DosNames& path, Lookup& lookup, Place& place) {
  lookup = Lookup();
  lookup.exists = true;
  lookup.entry = root_.entry;
  place = Place{{Target::Found::Yes, &root_, {}}, {root_.record.extent}};
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Node& folder = *place.target.node;
    if (!folder.record.Directory()) return kPathNotFound;
    const Folder* entries = nullptr;
    if (const ErrorCode error = Entries(folder, entries); error != kOk) return error;
    const auto match = entries->byDosName.find(UpperCase(path[i]));
    Target next;
    if (match != entries->byDosName.end()) {
      if (const ErrorCode error = Step(entries->nodes[match->second], place, next); error != kOk) return error;
    }
    if (next.found != Target::Found::Yes) {
      if (i + 1 < path.size()) return kPathNotFound;
      lookup.exists = false;
      lookup.blocked = next.found == Target::Found::Blocked;
      lookup.entry = DirEntry();
      return kOk;
    }
    const Node& named = entries->nodes[match->second];
    lookup.entry = EntryOf(named.entry, next.node->entry);
    lookup.dosNames.push_back(named.entry.dosName);
    if (next.node->record.Directory()) place.way.push_back(next.node->record.extent);
    place.target = std::move(next);
  }
  return kOk;
}

ErrorCode IsoDrive::Resolve(const DosNames& path, Lookup& out) {
  Place place;
  return Walk(path, out, place);
}

ErrorCode IsoDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  Lookup lookup;
  Place place;
  if (const ErrorCode error = Walk(folder, lookup, place); error != kOk) return error;
  if (!lookup.exists || !place.target.node->record.Directory()) return kPathNotFound;
  const Folder* nodes = nullptr;
  if (const ErrorCode error = Entries(*place.target.node, nodes); error != kOk) return error;
  std::vector<DirEntry> listed;
  listed.reserve(nodes->nodes.size());
  for (const Node& node : nodes->nodes) {
    Target target;
    if (const ErrorCode error = Step(node, place, target); error != kOk) return error;
    if (target.found != Target::Found::Yes || target.node->record.Special()) continue;
    listed.push_back(EntryOf(node.entry, target.node->entry));
  }
  entries = std::move(listed);
  return kOk;
}

ErrorCode IsoDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  if (mode != OpenMode::Read) return kAccessDenied;
  Lookup lookup;
  Place place;
  if (const ErrorCode error = Walk(path, lookup, place); error != kOk) return error;
  if (!lookup.exists) return lookup.blocked ? kAccessDenied : kFileNotFound;
  const IsoRecord& record = place.target.node->record;
  if (!record.Regular()) return kAccessDenied;
  file = std::make_unique<IsoFile>(image_, record, lookup.entry);
  return kOk;
}

ErrorCode IsoDrive::Create(const DosNames&, std::unique_ptr<DriveFile>&) { return kAccessDenied; }

ErrorCode IsoDrive::MakeDir(const DosNames&) { return kAccessDenied; }

ErrorCode IsoDrive::RemoveDir(const DosNames&) { return kAccessDenied; }

ErrorCode IsoDrive::Erase(const DosNames&) { return kAccessDenied; }

std::string IsoDrive::VolumeLabel() {
  std::string label = image_->VolumeId().substr(0, 11);
  // The cut to 11 characters comes first, so blanks it exposes go too: "MY DISC    TOOLS" becomes
  // "MY DISC". For an all-blank label the search gives npos, which plus 1 wraps to 0 and erases
  // everything.
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

}  // namespace dos
