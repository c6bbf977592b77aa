/*
 * Builds floppy images in memory whose FAT12 structures are deliberately broken or odd, each
 * paired with a file name. Every case starts from a blank floppy, then writes directory entries
 * and cluster links straight into its bytes. The two kinds of write are independent: an entry
 * names a first cluster without claiming it in the FAT, and a link needs no entry, which is what
 * lets a case contradict itself.
 */
#include "crafted_fat12.h"

#include <algorithm>

#include "platform/fat12_image/fat12_directory.h"
#include "platform/fat12_image/fat12_geometry.h"

namespace fuzz {
namespace {

constexpr std::uint8_t kFolder = 0x10;
constexpr std::uint8_t kFile = 0x20;
// The highest of the FAT12 end-of-chain marks, 0xFF8 to 0xFFF.
constexpr std::uint32_t kEnd = 0xFFF;

}  // namespace

CraftedFat12::CraftedFat12() : bytes_(dos::BlankFloppy("CRAFTED", 0x12345678, 0x5A210000)) {}

// Two 12-bit links share three bytes, so a cluster's link starts at one and a half times its
// number. Link(2, 3) then Link(3, 4) leave 03 40 00 in bytes 3 to 5 of each FAT. Bits of next
// above the twelfth are dropped.
void CraftedFat12::Link(std::uint32_t cluster, std::uint32_t next) {
  const dos::Fat12Geometry g;
  for (std::uint32_t copy = 0; copy < g.fatCount; ++copy) {
    std::uint8_t* p = &bytes_[g.FatOffset(copy) + cluster + cluster / 2];
    if (cluster % 2 == 0) {
      p[0] = static_cast<std::uint8_t>(next);
      // The high four bits belong to the next, odd cluster and must survive.
      p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | ((next >> 8) & 0x0F));
    } else {
      p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | ((next & 0x0F) << 4));
      p[1] = static_cast<std::uint8_t>(next >> 4);
    }
  }
}

// Folder cluster 0 means the root, which lies outside the numbered clusters. A slot already
// written is overwritten, and neither slot nor cluster is checked.
void CraftedFat12::Entry(std::uint32_t folderCluster, std::uint32_t slot, const std::string& storedName,
                         std::uint8_t attr, std::uint32_t firstCluster, std::uint32_t size) {
  const dos::Fat12Geometry g;
  const std::uint64_t folder = folderCluster == 0 ? g.RootOffset() : g.ClusterOffset(folderCluster);
  dos::Fat12Entry entry;
  std::string name = storedName;
  // Pads with blanks to the 8+3 stored form, so an extension must start at the ninth character.
  name.resize(11, ' ');
  std::copy(name.begin(), name.end(), entry.name.begin());
  entry.attr = attr;
  entry.stamp = 0x5A210000;
  entry.firstCluster = firstCluster;
  entry.size = size;
  entry.Encode(&bytes_[folder + std::uint64_t{slot} * dos::kDirEntryBytes]);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CraftedFat12Images() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> images;

  CraftedFat12 endOfChain;
  endOfChain.Entry(0, 1, "FONTS", kFolder, kEnd);
  // The lowest end mark, so both ends of that range serve as a first cluster.
  endOfChain.Entry(0, 2, "ORV3", kFolder, 0xFF8);
  images.emplace_back("folder_at_end_of_chain.img", endOfChain.Bytes());

  // LOOP at cluster 2 holds itself as SELF; TWIN at 3 holds LOOP again.
  CraftedFat12 loop;
  loop.Entry(0, 1, "LOOP", kFolder, 2);
  loop.Entry(0, 2, "TWIN", kFolder, 3);
  loop.Link(2, kEnd);
  loop.Link(3, kEnd);
  loop.Entry(2, 0, ".", kFolder, 2);
  loop.Entry(2, 1, "..", kFolder, 0);
  loop.Entry(2, 2, "SELF", kFolder, 2);
  loop.Entry(2, 3, "F0      DAT", kFile, 4, 10);
  loop.Link(4, kEnd);
  loop.Entry(3, 0, ".", kFolder, 3);
  loop.Entry(3, 1, "..", kFolder, 0);
  loop.Entry(3, 2, "LOOP", kFolder, 2);
  images.emplace_back("folder_in_itself.img", loop.Bytes());

  // In ORV3: an entry named A\..\.. and an all-blank one, both ORV3 again, and lower case.
  CraftedFat12 names;
  names.Entry(0, 1, "ORV3", kFolder, 2);
  names.Link(2, kEnd);
  names.Entry(2, 0, ".", kFolder, 2);
  names.Entry(2, 1, "..", kFolder, 0);
  names.Entry(2, 2, "SETUP   INF", kFile, 3, 5);
  names.Link(3, kEnd);
  names.Entry(2, 3, "A\\..\\..", kFolder, 2);
  names.Entry(2, 4, "", kFolder, 2);
  names.Entry(2, 5, "setup   inf", kFile, 3, 5);
  names.Entry(0, 2, "A/B     C:D", kFile, 0, 0);
  images.emplace_back("names_no_8_3.img", names.Bytes());

  // F0.DAT's chain runs 2, 3 then into free cluster 4; F1.DAT and F2 share cluster 6.
  CraftedFat12 chains;
  chains.Entry(0, 1, "F0      DAT", kFile, 2, 2000);
  chains.Link(2, 3);
  chains.Link(3, 4);
  chains.Entry(0, 2, "F1      DAT", kFile, 6, 100);
  chains.Entry(0, 3, "F2", kFile, 6, 100);
  chains.Link(6, kEnd);
  chains.Entry(0, 4, "D0", kFolder, 7);
  // 0xFF7 marks a bad cluster, so this folder's chain never reaches an end mark.
  chains.Link(7, 0xFF7);
  images.emplace_back("broken_chains.img", chains.Bytes());

  // DISK1 holds ORV22.001 twice: its name opens the first, of no bytes, not the second
  // of 5500. README.TXT promises 5500 bytes and has no cluster.
  CraftedFat12 twins;
  twins.Entry(0, 1, "DISK1", kFolder, 2);
  twins.Link(2, kEnd);
  twins.Entry(2, 0, ".", kFolder, 2);
  twins.Entry(2, 1, "..", kFolder, 0);
  twins.Entry(2, 2, "ORV22   001", kFile, 0, 0);
  twins.Entry(2, 3, "ORV22   001", kFile, 3, 5500);
  // At 512 bytes a cluster, 5500 bytes need 11 clusters: 3 to 13.
  for (std::uint32_t cluster = 3; cluster < 13; ++cluster) twins.Link(cluster, cluster + 1);
  twins.Link(13, kEnd);
  twins.Entry(0, 2, "README  TXT", kFile, 0, 5500);
  images.emplace_back("twin_names.img", twins.Bytes());
  return images;
}

}  // namespace fuzz
