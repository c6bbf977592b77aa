#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_drives.h"

// CD images made at run time by an outside tool, xorriso, so that no image is kept in
// the source tree and the tool is the oracle of the format.
namespace test {

// True when xorriso, which makes the test images, is installed.
bool HaveXorriso();

// An ISO 9660 image of a host folder, with Rock Ridge and Joliet names, as a CD of that
// volume ID is made.
void MakeCdImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                 const std::string& volumeId = "ORV_CD");

// Makes an ISO 9660 image of a host folder with `xorriso -as mkisofs` and these options
// ("-R -J", "--norock", ...), keeping the files' times; false when the tool fails.
bool MakeIsoImage(const std::filesystem::path& folder, const std::filesystem::path& image,
                  const std::string& options, const std::string& volumeId = "ORV_CD");

// What a test does to every directory record that names an entry, in each tree of the
// image. False when no record names it.
enum class RecordDamage {
  TooShort,          // a length below a record's fixed part: the folder that holds it cannot be read
  ExtentPastTheEnd,  // its data lies past the end of the image: a read of the file fails
};
bool DamageRecordsOf(const std::filesystem::path& image, const std::string& isoName, RecordDamage damage);
// The first sector of the entry's data; 0 when no record names it.
std::uint32_t ExtentOf(const std::filesystem::path& image, const std::string& isoName);

// Maps an image read-only into the process's drive table, through the drive factory as
// the command line does. False when it does not open.
bool MapImage(char letter, const std::filesystem::path& image);

// How a CD is mapped: as the host folder itself, or as an image made of it.
enum class CdMedium { Folder, Image };
std::string MediumName(CdMedium medium);
inline void PrintTo(CdMedium medium, std::ostream* out) { *out << MediumName(medium); }

// Maps a host folder as the read-only CD drive, on its medium: an image of the folder
// (Rock Ridge and Joliet, made below the drives' root) is mapped through the drive
// factory, as the command line does. False when the image cannot be made or opened.
bool MapCd(TempDrives& drives, char letter, const std::filesystem::path& folder, CdMedium medium);

}  // namespace test
