#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/iso_image/iso_image.h"
#include "platform/iso_image/iso_volume.h"

namespace dos {

// True when the file's content is an ISO 9660 image, whatever its name.
bool IsIsoImage(const std::string& hostFile);

// A read-only drive over an ISO 9660 image; error kFileNotFound when the file is
// missing, kReadFault when it is no image or its volume descriptors are damaged.
std::shared_ptr<Drive> OpenIsoDrive(const std::string& hostFile, ErrorCode& error);

// The entries of each folder are read once and kept while the drive lives. Damage met
// on the way (records, extents past the end, a folder that a second record leads to)
// gives kReadFault. A symbolic link of Rock Ridge stands for its target, found inside
// the image as the kernel finds it; a link that loops, climbs past the root or leads
// back onto the walk's own way is absent, and FIFOs, devices and sockets are never
// listed nor opened, as on a host folder.
class IsoDrive final : public Drive {
 public:
  IsoDrive(std::shared_ptr<const IsoImage> image, IsoTree tree);

  ErrorCode Resolve(const DosNames& path, Lookup& out) override;
  ErrorCode List(const DosNames& folder, std::vector<DirEntry>& entries) override;
  ErrorCode Open(const DosNames& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override;
  ErrorCode Create(const DosNames& path, std::unique_ptr<DriveFile>& file) override;
  ErrorCode MakeDir(const DosNames& path) override;
  ErrorCode RemoveDir(const DosNames& path) override;
  ErrorCode Erase(const DosNames& path) override;
  std::string VolumeLabel() override;
  bool ReadOnly() const override { return true; }
  const IsoImage& Image() const { return *image_; }

 private:
  struct Node {
    DirEntry entry;
    IsoRecord record;
  };
  struct Folder {
    std::vector<Node> nodes;                                 // in the byte order of the names
    std::unordered_map<std::string, std::size_t> byDosName;  // where each DOS name is in nodes
    std::unordered_map<std::string, std::size_t> byName;     // where each name of the medium is, for links
  };
  using Holders = std::vector<const Node*>;  // the folders that hold an entry, from the root down
  // What an entry of a folder stands for: itself, or a link's target.
  struct Target {
    enum class Found { Yes, Missing, Blocked } found = Found::Missing;
    const Node* node = nullptr;
    Holders holders;
  };
  // Where a walk stands, and the first sectors of the folders it passed (its own too).
  struct Place {
    Target target;
    std::vector<std::uint32_t> way;
  };

  ErrorCode Walk(const DosNames& path, Lookup& lookup, Place& place);
  ErrorCode Entries(const Node& folder, const Folder*& entries);
  ErrorCode Step(const Node& named, const Place& folder, Target& target);
  ErrorCode Follow(const Node& link, Holders holders, Target& target);
  ErrorCode FollowTarget(const Node& link, Holders holders, Target& target);
  Node MakeNode(IsoRecord record, std::string dosName) const;

  std::shared_ptr<const IsoImage> image_;
  IsoNameRule rule_;
  std::uint64_t volume_;
  Node root_;
  std::unordered_map<std::uint32_t, Folder> folders_;               // by the folder's first sector
  std::unordered_map<std::uint32_t, std::uint64_t> folderRecords_;  // each folder's first sector: its record
  std::unordered_map<std::uint64_t, Target> links_;                 // each link followed, by where its record is
};

}  // namespace dos
