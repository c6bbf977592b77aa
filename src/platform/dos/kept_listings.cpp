/*
 * The first scope built on a thread owns the folder store and publishes it through a thread-local
 * pointer; nested scopes leave folders_ empty, so their end clears nothing.
 */
#include "platform/dos/kept_listings.h"

#include "platform/dos/kept_folders.h"

namespace dos {
namespace {
thread_local detail::KeptFolders* keptFolders = nullptr;
}  // namespace

KeepListings::KeepListings() {
  if (keptFolders != nullptr) return;
  folders_ = std::make_unique<detail::KeptFolders>();
  keptFolders = folders_.get();
}

KeepListings::~KeepListings() {
  if (folders_) keptFolders = nullptr;
}

namespace detail {

KeptFolders* Kept() { return keptFolders; }

}  // namespace detail
}  // namespace dos
