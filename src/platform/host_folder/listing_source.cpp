#include "platform/host_folder/listing_source.h"

#include "platform/dos/keep_listings.h"
#include "platform/host_folder/direct_listings.h"
#include "platform/host_folder/kept_listings.h"

namespace dos::detail {

ListingSource& Listings() {
  static DirectListings direct;  // holds nothing: one serves every drive and thread
  if (KeptListings* kept = KeepListings::State<KeptListings>()) return *kept;
  return direct;
}

}  // namespace dos::detail
