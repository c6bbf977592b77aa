#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/short_names.h"
#include "platform/host_folder/folder_listing.h"

namespace {

using dos::detail::FolderListing;
using dos::detail::ListedFacts;

// Twins in case, long names, aliases taken on the host, names that sort apart once
// upper-cased: in no order, as a folder hands them out.
const std::vector<std::string> kNames = {
    "readme.txt", "README.TXT", "ReadMe.Txt", "A long name.text", "LONGFI~1.TXT", "longfilename.txt",
    "b.dat",      "C.DAT",      "a.dat",      "Program Files",    "program data", "Z",
    "_x.bin",     ".profile",   "setup.exe",
};

std::shared_ptr<FolderListing> ListingOf(const std::vector<std::string>& names, bool withFacts) {
  FolderListing::Builder builder(withFacts);
  for (std::size_t i = 0; i < names.size(); ++i) {
    ListedFacts facts;
    facts.id = {7, 100 + i};
    facts.size = static_cast<std::uint32_t>(i);
    facts.kind = ListedFacts::kRegular;
    if (withFacts) {
      builder.Add(names[i], facts);
    } else {
      builder.Add(names[i]);
    }
  }
  return builder.Finish();
}

// The DOS names are those ShortNames gives the sorted host names, and each one finds its
// entry, in whatever order they are asked for.
TEST(FolderListing, EveryDosNameFindsItsEntryInAnyOrder) {
  std::vector<std::string> sorted = kNames;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::string> dosNames = dos::ShortNames(sorted);
  for (const bool withFacts : {false, true}) {
    const std::shared_ptr<const FolderListing> listing = ListingOf(kNames, withFacts);
    ASSERT_EQ(listing->Size(), sorted.size());
    std::vector<std::size_t> order(sorted.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 random(5);
    for (int pass = 0; pass < 4; ++pass) {
      for (const std::size_t i : order) {
        EXPECT_EQ(listing->HostName(i), sorted[i]);
        EXPECT_EQ(listing->DosName(i), dosNames[i]) << sorted[i];
        EXPECT_EQ(listing->Find(dosNames[i]), i) << dosNames[i];
        EXPECT_EQ(listing->FindHost(sorted[i]), i) << sorted[i];
      }
      if (pass == 0) std::reverse(order.begin(), order.end());
      if (pass > 0) std::shuffle(order.begin(), order.end(), random);
    }
    for (const char* absent : {"MISSING.TXT", "README~9.TXT", "A", "ZZZZZZZZ.ZZZ"}) {
      EXPECT_EQ(listing->Find(absent), FolderListing::kNone) << absent;
    }
    EXPECT_EQ(listing->FindHost("missing"), FolderListing::kNone);
    if (withFacts) {
      const std::size_t i = listing->FindHost("b.dat");
      EXPECT_EQ(listing->Facts(i).id, (dos::EntryId{7, 106})) << "the facts stay with their entry";
      EXPECT_EQ(listing->Facts(i).size, 6u);
    }
  }
}

// A name that sorts after all the others joins at the end, facts unknown until told;
// one that does not is refused and changes nothing.
TEST(FolderListing, AppendTakesOnlyANameThatSortsLast) {
  const std::shared_ptr<FolderListing> listing = ListingOf({"A.DAT", "B.DAT"}, true);
  EXPECT_FALSE(listing->Append("AA.DAT", "AA.DAT"));
  EXPECT_FALSE(listing->Append("B.DAT", "B.DAT"));
  EXPECT_TRUE(listing->Append("C.DAT", "C.DAT"));
  EXPECT_FALSE(listing->Append("c.dat", "C.DAT")) << "its upper-cased form is taken";
  EXPECT_TRUE(listing->Append("d.dat", "D.DAT"));
  ASSERT_EQ(listing->Size(), 4u);
  EXPECT_EQ(listing->Find("C.DAT"), 2u);
  EXPECT_EQ(listing->Find("D.DAT"), 3u);
  EXPECT_EQ(listing->HostName(3), "d.dat");
  EXPECT_EQ(listing->Facts(2).kind, 0) << "nothing known of it yet";
  ListedFacts folder;
  folder.kind = ListedFacts::kFolder;
  folder.id = {9, 42};
  listing->SetFacts(2, folder);
  EXPECT_EQ(listing->Facts(2).id, (dos::EntryId{9, 42}));
  EXPECT_EQ(listing->Facts(0).id, (dos::EntryId{7, 100}));
}

}  // namespace
