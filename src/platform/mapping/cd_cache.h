#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos_error.h"

namespace mapping {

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
// The folder that holds every CD's cache folder, $XDG_CACHE_HOME/orvcd, its links
// resolved where it exists; it need not.
std::string CacheRoot();

// The copies in a cache folder, each under a name that tells which content it holds. A
// copy is prepared in a folder of this run's own beside them and takes its name only
// when complete, so a copy under its name is always whole. A folder a run works in (a
// copy in preparation, or one set aside to be removed) has a work name and is held by a
// lock of that run's while it works: a run that is killed leaves it unlocked, and a later
// run removes it.

// A folder of the cache that this run works in, held by its lock while the object lives
// (the kernel gives the lock up when the run ends, however it ends). No name when there
// is none.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(WorkFolder&& other) noexcept;
  WorkFolder& operator=(WorkFolder&& other) noexcept;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& Name() const { return name_; }
  // The host's lock, known only where it is taken.
  struct Lock;

 private:
  friend WorkFolder NewPreparationFolder(const std::string&, const std::string&, dos::ErrorCode&);
  friend WorkFolder SetAsidePreparedFolder(const std::string&, const std::string&, dos::ErrorCode&);

  std::string name_;
  std::unique_ptr<Lock> lock_;
};

// A new private folder in the cache folder to prepare the copy named finalName in:
// .<finalName>.<pid>-<random>.tmp, or no name with the DOS code in error.
WorkFolder NewPreparationFolder(const std::string& cacheFolder, const std::string& finalName,
                                dos::ErrorCode& error);
// Whether a complete copy of that name is there.
bool HasPreparedFolder(const std::string& cacheFolder, const std::string& finalName);
// Gives a prepared folder its final name. kAlreadyExists when another run's copy took it
// first: the prepared folder is then left as it is.
dos::ErrorCode PlacePreparedFolder(const std::string& cacheFolder, const std::string& prepared,
                                   const std::string& finalName);
// Renames a copy out of the way under a work name of this run's own
// (.<name>.<pid>-<random>.old); no name with the DOS code in error when it cannot be,
// and no name without an error when a later run's sweep took it meanwhile.
WorkFolder SetAsidePreparedFolder(const std::string& cacheFolder, const std::string& name, dos::ErrorCode& error);
// Removes a preparation or set-aside folder that has been emptied.
void RemovePreparationFolder(const std::string& cacheFolder, const std::string& prepared);
// Removes, with all they hold, the work folders of the cache folder that no run holds:
// those of runs that were killed. A live run's are left alone.
void SweepWorkFolders(const std::string& cacheFolder);

// A copy of a whole CD keeps the CD's volume label in this file of its root, where Wine
// reads the label of a drive whose files are no disc's. It is the copy's own: no CD
// holds it.
inline constexpr char kLabelFile[] = ".windows-label";
// The copy's note of the image file whose bytes it holds (MediumIdentity), in its root
// beside the label, so that the note goes with the copy.
inline constexpr char kMediumFile[] = ".orvcd-medium";
// Writes one of those files into a folder of the cache, over an older one.
dos::ErrorCode WriteCopyNote(const std::string& cacheFolder, const std::string& folder, const std::string& name,
                             const std::string& text);
// What such a file holds; empty when it is missing or cannot be read.
std::string ReadCopyNote(const std::string& cacheFolder, const std::string& folder, const std::string& name);

// The identity of the image file a drive was mapped from, as it is now: its device,
// inode, size and change time, as a line. A change in place or another file under the
// name gives another line. Empty when the drive holds no image file (a folder), so that
// nothing matches it.
std::string MediumIdentity(char letter);

}  // namespace mapping
