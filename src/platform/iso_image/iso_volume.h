#pragma once

#include "platform/iso_image/iso_image.h"
#include "platform/iso_image/iso_records.h"

namespace dos {

// The tree of an image that gives the longest names: the primary tree when it carries
// Rock Ridge names, else the Joliet tree when there is one, else the primary tree with
// its ISO names.
struct IsoTree {
  IsoRecord root;
  IsoNameRule rule;
};

// False when the volume descriptors are damaged or hold no primary tree.
bool FindTree(const IsoImage& image, IsoTree& tree);

}  // namespace dos
