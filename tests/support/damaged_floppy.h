#pragma once

#include <filesystem>
#include <string>

// Floppy images made by mtools, then damaged as a crafted medium is.
namespace test {

// A 1.44 MB image with the files and folders of a host tree (mformat, then mcopy -s);
// false when a tool fails.
bool MakeFloppyImage(const std::filesystem::path& tree, const std::filesystem::path& image);

// Every folder entry with this stored 8.3 name ("LOOP       ") in a 1.44 MB image is made
// to lead to the folder that holds it: that folder then holds itself. False when no
// folder entry has the name.
bool LeadFoldersToTheirParent(const std::filesystem::path& image, const std::string& storedName);

// What the boot sector of a 1.44 MB image may say that no FAT12 drive takes.
enum class BootDamage {
  ThreeFats,
  NoReservedSectors,
  SizePastTheEnd,  // one sector more than the file holds
  TooManySectors,  // more than FAT12 numbers
};
void DamageBootSector(const std::filesystem::path& image, BootDamage damage);

}  // namespace test
