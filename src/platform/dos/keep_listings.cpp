/*
 * Publishes the first scope built on a thread, so that State calls in nested scopes share its
 * states_ map.
 */
#include "platform/dos/keep_listings.h"

namespace dos {
namespace {
thread_local KeepListings* outermost = nullptr;
}  // namespace

KeepListings::KeepListings() {
  if (outermost != nullptr) return;
  outermost_ = true;
  outermost = this;
}

KeepListings::~KeepListings() {
  if (outermost_) outermost = nullptr;
}

KeepListings* KeepListings::Outermost() { return outermost; }

}  // namespace dos
