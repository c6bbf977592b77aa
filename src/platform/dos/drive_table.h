#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive.h"

namespace dos {

// One mapped drive letter and the drive that DOS paths of that letter live on.
struct DriveMapping {
  char letter = 'C';      // upper case
  std::string hostRoot;   // the host path it was mapped from: a folder (no trailing slash except "/") or an image
  bool readOnly = false;  // refuses every write, create, mkdir, erase and stamp change (code 5)
  std::shared_ptr<Drive> drive;
};

// The drive letters with their host folders, current drive and per-drive current
// directories. Built at start from the command line, or in code by tests.
class DriveTable {
 public:
  // Maps (or re-maps) a letter to a drive of any kind, read-only when the drive is;
  // hostPath is what it was made from. Its current directory becomes the root.
  void Map(char letter, std::shared_ptr<Drive> drive, std::string hostPath = {});
  void Unmap(char letter);
  const DriveMapping* Find(char letter) const;  // nullptr when not mapped
  std::vector<char> Letters() const;            // mapped letters, A..Z
  char FreeLetter(char first) const;            // the first unmapped one from first on; 0 for none

  // Current directory of a mapped drive, DOS form without the drive: "\" or "\ORV3\DISK1".
  const std::string& CurrentDir(char letter) const;
  void SetCurrentDir(char letter, std::string dir);

  char CurrentDrive() const { return current_; }
  void SetCurrentDrive(char letter) { current_ = letter; }

 private:
  struct Entry {
    DriveMapping mapping;
    std::string currentDir = "\\";
  };
  std::array<std::optional<Entry>, 26> drives_;
  char current_ = 'C';
};

// The process's drive table: every DOS operation works on it.
DriveTable& Drives();

// Installs a table as the process's one, returning the previous (tests restore it).
DriveTable InstallDrives(DriveTable table);

// Makes the drive that holds a host folder current (longest root wins) and sets that
// drive's current directory to the rest of the folder in DOS form. False when no
// mapped drive holds it; image drives hold no host folder.
bool SetCurrentFromHost(DriveTable& table, const std::string& hostFolder);

// A DOS path made absolute against the current drive and directory: drive letter and
// the components below its root, with "." and ".." applied (".." at the root stays
// there). Components are as given (not upper-cased); empty components are dropped.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> components;

  std::string ToString() const;  // "D:\ORV3\DISK1", "D:\" for a root
};

// Parses "X:\A\B", "X:A", "\A", "A\B", "X:" ... against the current state.
// Returns the DOS code 15 for a letter that is not mapped.
ErrorCode MakeAbsolute(const std::string& path, DosPath& out);

// GetDir: the current directory of a drive as "D:\ORV3" ("D:\" at a root).
// drive 0 = the current drive, 1 = A, 2 = B, ...; an unmapped drive gives its root.
std::string GetDir(int drive = 0);

// ChDir: "D:\ORV3\DISK1" first makes D: current, then changes its directory; "E:" alone
// only changes the drive. 0, or 15 (drive not mapped), 3 (no such directory).
[[nodiscard]] ErrorCode ChDir(const std::string& path);

// Tells the drive of a letter that its medium was changed for one with this label; the
// drive decides what that means (a folder does nothing). An unmapped letter is ignored.
ErrorCode MediumChanged(char letter, const std::string& label);
// Tells the drive of a letter that the command is done with its medium (Drive::FinishMedium).
ErrorCode FinishMedium(char letter);

// Tells every mapped drive that a command that may have written to it has ended.
void CommandEnded();

}  // namespace dos
