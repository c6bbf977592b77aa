/*
 * Maps drive letters to host folders and resolves DOS paths against a current drive and a current
 * directory kept for each letter. The state sits in one static table that Drives() hands out and
 * InstallDrives swaps. SetCurrentFromHost goes from a host folder to a DOS directory by listing
 * host folders and computing short names, while ChDir goes from a DOS path through MakeAbsolute
 * and detail::Resolve. Both end by storing the drive and a directory text that starts with a
 * backslash, which MakeAbsolute later splits again for relative paths.
 */
#include "platform/dos/drives.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/dos/dos_error.h"
#include "platform/dos/names.h"
#include "platform/dos/resolver.h"

namespace dos {
namespace {

DriveTable& Table() {
  // Built on the first call, so code that runs during static initialisation can already use it.
  static DriveTable table;
  return table;
}

int IndexOf(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return (upper >= 'A' && upper <= 'Z') ? upper - 'A' : -1;
}

std::vector<std::string> SplitComponents(const std::string& text) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // The <= lets an empty text pass once without adding anything; start then moves to 1 and ends
  // the loop. A trailing backslash adds nothing either.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
    if (end > start) components.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// Applies "." and ".." the DOS way: ".." at the root stays at the root.
void Append(std::vector<std::string>& components, const std::vector<std::string>& more) {
  for (const std::string& component : more) {
    if (component == ".") continue;
    if (component == "..") {
      // Works on the list in place, so a ".." in the second list can remove a component of the
      // first: A, B followed by "..", C gives A, C.
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(component);
  }
}

std::string DirText(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components) text += "\\" + component;
  // Each component brings its own leading backslash, so A, B gives \A\B. No components would give
  // an empty text, which has to become "\" for the root.
  return text.empty() ? "\\" : text;
}

bool HasDrivePrefix(const std::string& path) {
  // The letter test matters: "1:X" has no drive prefix and stays an ordinary component of a
  // relative path.
  return path.size() >= 2 && path[1] == ':' && IndexOf(path[0]) >= 0;
}

// The DOS name of each host folder below a drive's root, as a find would show it.
std::vector<std::string> DosComponents(const std::string& root, const std::string& rest) {
  std::vector<std::string> dosNames;
  std::string folder = root;
  std::size_t start = 0;
  while (start < rest.size()) {
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string hostName = rest.substr(start, end - start);
    start = end + 1;
    if (hostName.empty()) continue;
    std::vector<std::string> names;
    if (host::ListFolder(folder, names) != host::Error::None) break;
    // Sorting comes first because lower_bound needs it, and because the position found here also
    // picks the name out of what ShortNames returns for the same list.
    std::sort(names.begin(), names.end());
    const auto found = std::lower_bound(names.begin(), names.end(), hostName);
    // lower_bound gives the first name not less than the one sought, which may be a different
    // name, hence the second test. Stopping here leaves the deepest level that could be named.
    if (found == names.end() || *found != hostName) break;
    dosNames.push_back(ShortNames(names)[static_cast<std::size_t>(found - names.begin())]);
    // The next level is listed by its host name; the short name goes only into the result.
    folder = detail::JoinHost(folder, hostName);
  }
  return dosNames;
}

}  // namespace

void DriveTable::Map(char letter, std::string hostRoot, bool readOnly) {
  const int index = IndexOf(letter);
  if (index < 0) return;
  // The letter is stored in upper case whatever was passed. Replacing the whole entry also drops
  // the old current directory, which may not exist under the new root.
  drives_[index] = Entry{{static_cast<char>('A' + index), std::move(hostRoot), readOnly}, "\\"};
}

void DriveTable::Unmap(char letter) {
  // The current drive is not changed. If it was this one, MakeAbsolute returns kInvalidDrive for
  // paths without a letter until it is mapped again or another drive becomes current.
  if (const int index = IndexOf(letter); index >= 0) drives_[index].reset();
}

const DriveMapping* DriveTable::Find(char letter) const {
  const int index = IndexOf(letter);
  return (index >= 0 && drives_[index]) ? &drives_[index]->mapping : nullptr;
}

std::vector<char> DriveTable::Letters() const {
  std::vector<char> letters;
  for (int index = 0; index < 26; ++index) {
    if (drives_[index]) letters.push_back(static_cast<char>('A' + index));
  }
  return letters;
}

const std::string& DriveTable::CurrentDir(char letter) const {
  // An unmapped letter needs a text that outlives the call, because the result is a reference.
  static const std::string root = "\\";
  const int index = IndexOf(letter);
  return (index >= 0 && drives_[index]) ? drives_[index]->currentDir : root;
}

void DriveTable::SetCurrentDir(char letter, std::string dir) {
  if (const int index = IndexOf(letter); index >= 0 && drives_[index]) drives_[index]->currentDir = std::move(dir);
}

DriveTable& Drives() { return Table(); }

DriveTable InstallDrives(DriveTable table) { return std::exchange(Table(), std::move(table)); }

bool SetCurrentFromHost(DriveTable& table, const std::string& hostFolder) {
  const DriveMapping* best = nullptr;
  for (char letter : table.Letters()) {
    const DriveMapping* drive = table.Find(letter);
    const std::string& root = drive->hostRoot;
    const bool holds = hostFolder == root || root == "/" || hostFolder.starts_with(root + "/");
    // The strict comparison keeps the earlier letter when two drives have the same root. For
    // /games and /games/cd, the folder /games/cd/a goes to the longer root.
    if (holds && (best == nullptr || root.size() > best->hostRoot.size())) best = drive;
  }
  if (best == nullptr) return false;
  const std::string rest = hostFolder.substr(std::min(best->hostRoot.size(), hostFolder.size()));
  table.SetCurrentDrive(best->letter);
  table.SetCurrentDir(best->letter, DirText(DosComponents(best->hostRoot, rest)));
  return true;
}

std::string DosPath::ToString() const {
  return std::string(1, drive) + ":" + DirText(components);
}

int MakeAbsolute(const std::string& path, DosPath& out) {
  const DriveTable& table = Drives();
  std::string rest = path;
  // Clears what the caller passed in, as Append adds to the components already there. On
  // kInvalidDrive, out holds the drive letter and no components.
  out = DosPath();
  out.drive = table.CurrentDrive();
  if (HasDrivePrefix(path)) {
    out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    rest = path.substr(2);
  }
  if (table.Find(out.drive) == nullptr) return kInvalidDrive;
  if (!rest.starts_with('\\')) Append(out.components, SplitComponents(table.CurrentDir(out.drive)));
  Append(out.components, SplitComponents(rest));
  return kOk;
}

std::string GetDir(int drive) {
  const DriveTable& table = Drives();
  // 3 gives 'A' + 2, so 'C'. An unmapped letter still gives a text such as "Q:\", because
  // CurrentDir falls back to the root.
  const char letter = drive == 0 ? table.CurrentDrive() : static_cast<char>('A' + drive - 1);
  return std::string(1, letter) + ":" + table.CurrentDir(letter);
}

int ChDir(const std::string& path) {
  DosPath target;
  if (const int code = MakeAbsolute(path, target); code != kOk) return detail::Fail(code);
  DriveTable& table = Drives();
  table.SetCurrentDrive(target.drive);
  // "E:" alone keeps the directory last set for E, with no check that it still exists.
  if (HasDrivePrefix(path) && path.size() == 2) return kOk;
  detail::Resolved folder;
  int code = detail::Resolve(target, folder);
  // A path that leads to a file counts as a missing directory, and the drive's old directory
  // stays.
  if (code == kOk && (!folder.exists || !folder.info.isDirectory)) code = kPathNotFound;
  if (code != kOk) return detail::Fail(code);
  table.SetCurrentDir(target.drive, DirText(folder.dosNames));
  return kOk;
}

}  // namespace dos
