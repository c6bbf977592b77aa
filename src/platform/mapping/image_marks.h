#pragma once

#include <string>

// What an image file says of itself where no drive reads it as it is.
namespace mapping {

// A UDF file system: the launcher reads ISO 9660 and FAT12 only.
bool IsUdfImage(const std::string& hostPath);

// A boot sector that calls itself FAT12 (the extended boot signature and the type field
// that the formatting tools write), whatever geometry it gives: such a file is a
// damaged floppy image where no drive takes that geometry, not some other file.
bool CallsItselfFat12(const std::string& hostPath);

}  // namespace mapping
