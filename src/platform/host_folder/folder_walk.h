#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/files.h"
#include "platform/host_folder/folder_listing.h"

namespace dos::detail {

using FolderId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode

inline FolderId IdOf(const host::Info& info) { return {info.device, info.inode}; }

inline std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Where a walk of a DOS path led on the host.
struct FolderWalk {
  enum class Found { Yes, Missing, Blocked };

  std::shared_ptr<const host::FileHandle> root;
  std::shared_ptr<const host::FileHandle> folder;  // the folder that holds the entry, when it is not the root
  std::string relative;       // host names below the root; for a missing entry where it would go
  std::string hostName;       // the last host name; empty for the root
  std::vector<FolderId> way;  // the folders from the root down, the entry too when it is one
  host::Info info;            // of the entry: from the host, or from facts (then without times)
  host::Info parent;          // the folder that holds the entry
  bool isLink = false;
  std::optional<ListedFacts> facts;  // of the entry, when a kept listing told what it is
  Lookup lookup;

  const host::FileHandle& Root() const { return *root; }
  const host::FileHandle& Holder() const { return folder ? *folder : *root; }

  // A link that leaves the drive, or a folder already on the way, is not followed.
  Found Judge(host::Error error, const host::Info& child) const {
    if (error == host::Error::Escapes) return Found::Blocked;
    if (error != host::Error::None) return Found::Missing;
    if (child.isDirectory && std::find(way.begin(), way.end(), IdOf(child)) != way.end()) return Found::Blocked;
    return Found::Yes;
  }

  // As Judge, for what a listing found; a folder on the way is judged anew, as the way may
  // be another than the lister's.
  Found Judge(const ListedFacts& listed) const {
    if ((listed.kind & ListedFacts::kBlocked) != 0) return Found::Blocked;
    if ((listed.kind & ListedFacts::kGone) != 0) return Found::Missing;
    const FolderId id{listed.id.volume, listed.id.entry};
    if ((listed.kind & ListedFacts::kFolder) != 0 && std::find(way.begin(), way.end(), id) != way.end()) {
      return Found::Blocked;
    }
    return Found::Yes;
  }

  // An entry of the folder the walk stands in; only a link needs the look-up beneath the root.
  Found Stat(const std::string& name, host::Info& child, bool& link) const {
    host::Error error = host::StatChild(Holder(), name, child, link);
    if (error == host::Error::None && link) error = host::StatBeneath(Root(), Join(relative, name), child);
    return Judge(error, child);
  }
};

}  // namespace dos::detail
