#pragma once

#include <memory>

namespace dos {
namespace detail {
class KeptFolders;
}  // namespace detail

// While one lives on a thread, host-folder drives list each folder once: the names of
// every folder they list or look in are kept, the layer's own creates, erases and folder
// changes keep them current, and a look-up answers from them without asking the host
// for a name that is not there. A folder listed again gives the entries listed before
// until the layer writes in it. A change that another program makes on the host is seen
// once it moves the folder's modification time away from the one the layer saw last (one
// made within the same tick of the file system's clock as the layer's own change in that
// folder, or a change of a file's content or attributes, is seen after the scope). The
// folders on the way are held open meanwhile, so a walk does not open them again. Scopes
// nest; the outermost one drops what was kept.
class KeepListings {
 public:
  KeepListings();
  ~KeepListings();
  KeepListings(const KeepListings&) = delete;
  KeepListings& operator=(const KeepListings&) = delete;

 private:
  std::unique_ptr<detail::KeptFolders> folders_;  // only in the outermost scope
};

}  // namespace dos
