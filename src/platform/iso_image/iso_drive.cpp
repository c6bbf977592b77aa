#include "platform/iso_image/iso_drive.h"

#include <algorithm>
#include <atomic>

#include "platform/dos/short_names.h"
#include "platform/host/files.h"
#include "platform/host/local_time.h"
#include "platform/iso_image/iso_file.h"

namespace dos {
namespace {

// Image drives number themselves apart from the device numbers of host folders.
std::uint64_t NextVolume() {
  static std::atomic<std::uint64_t> next{0};
  return (std::uint64_t{1} << 63) | ++next;
}

std::uint8_t AttributesOf(const IsoRecord& record) {
  std::uint8_t attr = record.Directory() ? faDirectory : faArchive;
  if (record.Hidden()) attr |= faHidden;
  return attr;
}

}  // namespace

bool IsIsoImage(const std::string& hostFile) { return IsoImage::Open(hostFile) != nullptr; }

std::shared_ptr<Drive> OpenIsoDrive(const std::string& hostFile, ErrorCode& error) {
  host::Info info;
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

IsoDrive::IsoDrive(std::shared_ptr<const IsoImage> image, IsoTree tree)
    : image_(std::move(image)),
      rule_(tree.rule),
      volume_(NextVolume()),
      root_(MakeNode(std::move(tree.root), {})) {
  folderRecords_.emplace(root_.record.extent, root_.record.position);
}

IsoDrive::Node IsoDrive::MakeNode(IsoRecord record, std::string dosName) const {
  Node node;
  node.entry.dosName = std::move(dosName);
  if (!node.entry.dosName.empty()) node.entry.longName = record.name;
  node.entry.attr = AttributesOf(record);
  node.entry.size = record.Directory() ? 0 : record.size;
  node.entry.stamp = host::StampOfHostTime(record.utcTime);
  node.entry.hostExecutable = !record.Directory() && record.OwnerExecutable();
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
    made.nodes.push_back(MakeNode(std::move(records[i]), std::move(dosNames[i])));
  }
  entries = &folders_.emplace(folder.record.extent, std::move(made)).first->second;
  return kOk;
}

// Finds the last component (nullptr when it is missing).
ErrorCode IsoDrive::Walk(const DosNames& path, const Node*& found, DosNames& dosNames) {
  const Node* node = &root_;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Folder* entries = nullptr;
    if (const ErrorCode error = Entries(*node, entries); error != kOk) return error;
    const auto match = entries->byDosName.find(UpperCase(path[i]));
    const bool last = i + 1 == path.size();
    if (match == entries->byDosName.end()) {
      if (!last) return kPathNotFound;
      found = nullptr;
      return kOk;
    }
    node = &entries->nodes[match->second];
    dosNames.push_back(node->entry.dosName);
    if (!node->record.Directory() && !last) return kPathNotFound;
  }
  found = node;
  return kOk;
}

ErrorCode IsoDrive::Resolve(const DosNames& path, Lookup& out) {
  out = Lookup();
  const Node* found = nullptr;
  if (const ErrorCode error = Walk(path, found, out.dosNames); error != kOk) return error;
  out.exists = found != nullptr;
  if (found) out.entry = found->entry;
  return kOk;
}

ErrorCode IsoDrive::List(const DosNames& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  DosNames dosNames;
  const Node* found = nullptr;
  if (const ErrorCode error = Walk(folder, found, dosNames); error != kOk) return error;
  if (found == nullptr || !found->record.Directory()) return kPathNotFound;
  const Folder* nodes = nullptr;
  if (const ErrorCode error = Entries(*found, nodes); error != kOk) return error;
  entries.reserve(nodes->nodes.size());
  for (const Node& node : nodes->nodes) entries.push_back(node.entry);
  return kOk;
}

ErrorCode IsoDrive::Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) {
  if (mode != OpenMode::Read) return kAccessDenied;
  DosNames dosNames;
  const Node* found = nullptr;
  if (const ErrorCode error = Walk(path, found, dosNames); error != kOk) return error;
  if (found == nullptr) return kFileNotFound;
  if (found->record.Directory()) return kAccessDenied;
  file = std::make_unique<IsoFile>(image_, found->record, found->entry);
  return kOk;
}

ErrorCode IsoDrive::Create(const DosNames&, std::unique_ptr<DriveFile>&) { return kAccessDenied; }

ErrorCode IsoDrive::MakeDir(const DosNames&) { return kAccessDenied; }

ErrorCode IsoDrive::RemoveDir(const DosNames&) { return kAccessDenied; }

ErrorCode IsoDrive::Erase(const DosNames&) { return kAccessDenied; }

std::string IsoDrive::VolumeLabel() {
  std::string label = image_->VolumeId().substr(0, 11);
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

}  // namespace dos
