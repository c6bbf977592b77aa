/*
 * Keeps a tree of nodes in nested maps, keyed by upper-case names, and serves the drive interface
 * from it. Paths are walked from the root by Find, and calls that add or remove an entry go
 * through ParentOf to reach the map that holds it. An open File works directly on its node, so its
 * writes show at once in listings and in the space used. That space is summed afresh from the tree
 * for each write and not kept as a counter.
 */
#include "support/memory_drive.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace test {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Holds references to the drive and the node, so both must outlive it. Adding or erasing other
// entries is harmless, as std::map does not move its elements; erasing this one leaves the
// reference dangling.
class MemoryDrive::File : public dos::DriveFile {
 public:
  File(MemoryDrive& drive, Node& node) : drive_(drive), node_(node) {}
  dos::ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override {
    // The test is needed because string::copy throws when the position is past the end, which
    // happens when Create empties the node under an open file.
    done = position_ < node_.data.size() ? node_.data.copy(static_cast<char*>(buffer), size, position_) : 0;
    position_ += done;
    return dos::kOk;
  }
  dos::ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) override {
    // Only bytes past the present end need room; overwriting is free. With capacity 100, 90 used,
    // a 10-byte file and position 5, writing 20 bytes grows it by 15 with room for 10, so done is
    // 20 - 5 = 15 and the file ends at 20 bytes.
    const std::size_t grows = position_ + size > node_.data.size() ? position_ + size - node_.data.size() : 0;
    const std::size_t room = drive_.capacity_ - std::min(drive_.capacity_, drive_.Used());
    done = grows <= room ? size : size - (grows - room);
    node_.data.resize(std::max(node_.data.size(), position_ + done));
    node_.data.replace(position_, done, static_cast<const char*>(buffer), done);
    position_ += done;
    return done == size ? dos::kOk : dos::kDiskFull;
  }
  dos::ErrorCode GetStamp(std::uint32_t& stamp) override {
    stamp = node_.stamp;
    return dos::kOk;
  }
  dos::ErrorCode SetStamp(std::uint32_t stamp) override {
    node_.stamp = stamp;
    return dos::kOk;
  }
  dos::ErrorCode Close() override { return dos::kOk; }
  dos::EntryId Id() const override { return {99, node_.id}; }

 private:
  MemoryDrive& drive_;
  Node& node_;
  std::size_t position_ = 0;
};

dos::ErrorCode MemoryDrive::Resolve(const dos::DosNames& path, dos::Lookup& out) {
  out = dos::Lookup();
  Node* node = &root_;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!node->folder) return dos::kPathNotFound;
    const auto child = node->children.find(Upper(path[i]));
    if (child == node->children.end()) {
      // A missing last name is no error: exists stays false and dosNames holds the folders found
      // on the way. A missing folder before it is one.
      if (i + 1 < path.size()) return dos::kPathNotFound;
      return dos::kOk;
    }
    out.dosNames.push_back(child->first);
    node = &child->second;
  }
  out.exists = true;
  out.entry = EntryOf(out.dosNames.empty() ? std::string() : out.dosNames.back(), *node);
  return dos::kOk;
}

dos::ErrorCode MemoryDrive::List(const dos::DosNames& folder, std::vector<dos::DirEntry>& entries) {
  Node* node = Find(folder);
  if (node == nullptr || !node->folder) return dos::kPathNotFound;
  // Entries are appended in name order; what the caller's vector already holds stays.
  for (const auto& [name, child] : node->children) entries.push_back(EntryOf(name, child));
  return dos::kOk;
}

dos::ErrorCode MemoryDrive::Open(const dos::DosNames& path, dos::OpenMode,
                                 std::unique_ptr<dos::DriveFile>& file) {
  Node* node = Find(path);
  if (node == nullptr) return dos::kFileNotFound;
  if (node->folder) return dos::kAccessDenied;
  file = std::make_unique<File>(*this, *node);
  return dos::kOk;
}

dos::ErrorCode MemoryDrive::Create(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) {
  Node* parent = ParentOf(path);
  if (parent == nullptr || path.empty()) return dos::kAccessDenied;
  Node& node = parent->children[Upper(path.back())];
  // An existing entry is overwritten in place: its data, stamp and attributes are reset and it
  // gets a new id, so it no longer counts as the same file.
  node = Node{false, {}, {}, ++lastId_, 0, dos::faArchive};
  file = std::make_unique<File>(*this, node);
  return dos::kOk;
}

dos::ErrorCode MemoryDrive::MakeDir(const dos::DosNames& path) {
  Node* parent = ParentOf(path);
  if (parent == nullptr || path.empty()) return dos::kAccessDenied;
  parent->children[Upper(path.back())] = Node{true, {}, {}, ++lastId_, 0, dos::faDirectory};
  return dos::kOk;
}

dos::ErrorCode MemoryDrive::RemoveDir(const dos::DosNames& path) {
  const Node* node = Find(path);
  if (node == nullptr) return dos::kPathNotFound;
  // Erasing a map element takes its whole subtree along, so a folder that still has entries must
  // be refused here.
  if (!node->children.empty()) return dos::kAccessDenied;
  return Erase(path);
}

dos::ErrorCode MemoryDrive::Erase(const dos::DosNames& path) {
  Node* parent = ParentOf(path);
  if (parent == nullptr || path.empty()) return dos::kFileNotFound;
  return parent->children.erase(Upper(path.back())) == 1 ? dos::kOk : dos::kFileNotFound;
}

void MemoryDrive::SetAttributes(const dos::DosNames& path, std::uint8_t attr) {
  if (Node* node = Find(path))
    node->attr = static_cast<std::uint8_t>((attr & ~dos::faDirectory) | (node->attr & dos::faDirectory));
}

dos::DirEntry MemoryDrive::EntryOf(const std::string& name, const Node& node) {
  dos::DirEntry entry;
  entry.dosName = name;
  entry.attr = node.folder ? std::uint8_t{dos::faDirectory} : node.attr;
  entry.size = static_cast<std::uint32_t>(node.data.size());
  entry.stamp = node.stamp;
  entry.id = {99, node.id};
  return entry;
}

MemoryDrive::Node* MemoryDrive::Find(const dos::DosNames& path) {
  Node* node = &root_;
  for (const std::string& name : path) {
    if (!node->folder) return nullptr;
    const auto child = node->children.find(Upper(name));
    if (child == node->children.end()) return nullptr;
    node = &child->second;
  }
  return node;
}

MemoryDrive::Node* MemoryDrive::ParentOf(const dos::DosNames& path) {
  // The root has no parent; this also guards the end() - 1 below, which is invalid for an empty
  // path.
  if (path.empty()) return nullptr;
  Node* parent = Find(dos::DosNames(path.begin(), path.end() - 1));
  return parent != nullptr && parent->folder ? parent : nullptr;
}

std::size_t MemoryDrive::Used() const {
  std::size_t used = 0;
  const std::function<void(const Node&)> add = [&](const Node& node) {
    used += node.data.size();
    for (const auto& [name, child] : node.children) add(child);
  };
  add(root_);
  return used;
}

}  // namespace test
