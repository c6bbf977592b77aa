#pragma once

#include <string>

#include "platform/dos/dos_error.h"

namespace dos {

// The host folder that keeps copies of one CD's folders for programs that need real
// files: $XDG_CACHE_HOME/orvcd/<label>-<key>/ (~/.cache/orvcd/ when the variable is unset
// or not absolute), named from the drive's volume label and a key of the size and
// modification time of what the drive was mapped from. The base must be the user's and
// not writable by others; orvcd and the CD's folder are made private (0700) and entered
// without following links: a link or file in their place is removed as an entry, and a
// folder there of another user's, or one that others may write to, is refused. Empty,
// with why in a sentence for the user, when the drive is not mapped or the folder cannot
// be made or is refused.
std::string CdCacheFolder(char letter, std::string& why);

// The copies in a cache folder, each under a name that tells which content it holds. A
// copy is prepared in a private folder of its own beside them and takes its name only
// when complete, so a copy under its name is always whole.

// A new private folder in the cache folder to prepare the copy named finalName in: its
// name, or empty with the DOS code in error.
std::string NewPreparationFolder(const std::string& cacheFolder, const std::string& finalName, ErrorCode& error);
// Whether a complete copy of that name is there.
bool HasPreparedFolder(const std::string& cacheFolder, const std::string& finalName);
// Gives a prepared folder its final name. kAlreadyExists when another run's copy took it
// first: the prepared folder is then left as it is.
ErrorCode PlacePreparedFolder(const std::string& cacheFolder, const std::string& prepared,
                              const std::string& finalName);
// Renames a copy out of the way under a name of this run's own, which it returns; empty
// with the DOS code in error when it cannot be.
std::string SetAsidePreparedFolder(const std::string& cacheFolder, const std::string& name, ErrorCode& error);
// Removes a preparation or set-aside folder that has been emptied.
void RemovePreparationFolder(const std::string& cacheFolder, const std::string& prepared);

// A copy of a whole CD keeps the CD's volume label in this file of its root, where Wine
// reads the label of a drive whose files are no disc's. It is the copy's own: no CD
// holds it.
inline constexpr char kLabelFile[] = ".windows-label";
// Writes the label file into a folder in preparation.
ErrorCode WriteLabelFile(const std::string& cacheFolder, const std::string& prepared, const std::string& label);

}  // namespace dos
