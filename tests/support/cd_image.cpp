/*
 * Makes CD images with xorriso, alters directory records in the finished files and maps folders or
 * images as drives. MapCd joins the steps for a test: it maps the folder itself, or makes an image
 * and hands it to MapImage. DamageRecordsOf and ExtentOf work on the raw bytes and share one
 * search for the records of a name.
 */
#include "support/cd_image.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/dos/drive_table.h"
#include "platform/mapping/open_drive.h"
#include "support/floppy_tools.h"

namespace test {
namespace {

// Joliet stores names as two bytes a character, high byte first: "A" becomes 00 41. The zero high
// byte is right for ASCII only.
std::string Ucs2(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) wide.append(1, '\0').append(1, c);
  return wide;
}

// A record is its length byte, 32 bytes of fixed fields (the extent at 2, in both byte
// orders), the name's length and the name.
constexpr std::size_t kExtent = 2;
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kFixedPart = 33;
constexpr std::size_t kSector = 2048;

// Where the records that name an entry lie, in every tree of the image: its ISO name
// with or without version, or its Joliet name.
std::vector<std::size_t> RecordsOf(const std::string& bytes, const std::string& isoName) {
  std::vector<std::size_t> records;
  for (const std::string& id : {isoName + ";1", isoName, Ucs2(isoName + ";1"), Ucs2(isoName)}) {
    // Starting at the fixed part's size keeps the subtraction below from going under zero.
    for (std::size_t hit = bytes.find(id, kFixedPart); hit != std::string::npos; hit = bytes.find(id, hit + 1)) {
      const std::size_t at = hit - kFixedPart;
      // The length byte sorts out chance hits in file data and double ones: in a record for
      // "BROKEN.TXT;1" it is 12, so the search for the 10 bytes of "BROKEN.TXT" passes it over.
      // The casts matter where char is signed.
      if (static_cast<std::uint8_t>(bytes[at + kNameLength]) == id.size() &&
          static_cast<std::uint8_t>(bytes[at]) >= kFixedPart + id.size()) {
        records.push_back(at);
      }
    }
  }
  return records;
}

}  // namespace

bool HaveXorriso() { return RunTool({"xorriso", "-version"}).status == 0; }

void MakeCdImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                 const std::string& volumeId) {
  if (!MakeIsoImage(tree, image, "-R -J", volumeId))
    throw std::runtime_error("cannot make the image of " + tree.string());
}

bool MakeIsoImage(const std::filesystem::path& folder, const std::filesystem::path& image,
                  const std::string& options, const std::string& volumeId) {
  std::vector<std::string> words = {"xorriso",        "-as",   "mkisofs", "-quiet",
                                    "-input-charset", "utf-8", "-V",      volumeId};
  // Split at blanks without regard to quotes, so no single option can contain one.
  std::istringstream split(options);
  for (std::string option; split >> option;) words.push_back(option);
  words.insert(words.end(), {"-o", image.string(), folder.string()});
  return RunTool(words).status == 0;
}

bool DamageRecordsOf(const std::filesystem::path& image, const std::string& isoName, RecordDamage damage) {
  std::string bytes = ReadHostFile(image);
  const std::vector<std::size_t> records = RecordsOf(bytes, isoName);
  for (const std::size_t at : records) {
    if (damage == RecordDamage::TooShort) {
      // 20 is below the fixed 33 bytes, so RecordsOf no longer finds the record either: a second
      // call returns false.
      bytes[at] = 20;
    } else {
      // For an image of 400 sectors this is 416, or 0x1A0: the loop writes A0 01 00 00 at bytes 2
      // to 5 and 00 00 01 A0 at 6 to 9.
      const std::uint32_t past = static_cast<std::uint32_t>(bytes.size() / kSector + 16);
      for (int i = 0; i < 4; ++i) {
        bytes[at + kExtent + i] = static_cast<char>(past >> (8 * i));
        bytes[at + kExtent + 7 - i] = static_cast<char>(past >> (8 * i));
      }
    }
  }
  std::ofstream(image, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return !records.empty();
}

std::uint32_t ExtentOf(const std::filesystem::path& image, const std::string& isoName) {
  const std::string bytes = ReadHostFile(image);
  const std::vector<std::size_t> records = RecordsOf(bytes, isoName);
  if (records.empty()) return 0;
  std::uint32_t extent = 0;
  for (int i = 3; i >= 0; --i) extent = extent << 8 | static_cast<std::uint8_t>(bytes[records[0] + kExtent + i]);
  return extent;
}

bool MapImage(char letter, const std::filesystem::path& image) {
  std::string why;
  std::shared_ptr<dos::Drive> drive = mapping::OpenDrive(image.string(), true, why);
  if (!drive) return false;
  dos::Drives().Map(letter, std::move(drive), image.string());
  return true;
}

std::string MediumName(CdMedium medium) { return medium == CdMedium::Folder ? "Folder" : "Image"; }

bool MapCd(TempDrives& drives, char letter, const std::filesystem::path& folder, CdMedium medium) {
  if (medium == CdMedium::Folder) {
    drives.MapTo(letter, folder, /*readOnly=*/true);
    return true;
  }
  // Named after the letter, so that images for two drives under one root do not overwrite each
  // other.
  const std::filesystem::path image = drives.Root() / (std::string(1, letter) + ".iso");
  return MakeIsoImage(folder, image, "-R -J") && MapImage(letter, image);
}

}  // namespace test
