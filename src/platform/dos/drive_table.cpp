/*
 * Keeps the map from drive letters to drives, with a current directory for each, and turns DOS
 * path texts into absolute paths against it. MakeAbsolute works on the text and the table alone;
 * ChDir then has the path resolved on the drive before it stores a directory. The free functions
 * all use one process-wide table, which InstallDrives swaps, so drives must be mapped before paths
 * are used. SetCurrentFromHost goes the other way, from a host folder to a drive letter and DOS
 * directory.
 */
#include "platform/dos/drive_table.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/dos/path_lookup.h"

namespace dos {
namespace {

DriveTable& Table() {
  static DriveTable table;
  return table;
}

// Gives 0 to 25 for either case ('c' gives 2) and -1 for anything else, which callers must test
// before indexing. The cast is needed because toupper is undefined for negative char values.
int IndexOf(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return (upper >= 'A' && upper <= 'Z') ? upper - 'A' : -1;
}

// Appends the components of text, separated by "\", applying "." and ".." the DOS way:
// ".." at the root stays at the root. Empty components are dropped.
void Append(std::vector<std::string>& components, std::string_view text) {
  while (!text.empty()) {
    // Without a further "\" find gives npos, which min turns into the end of the text. Appending
    // "A\..\B" to an empty list adds A, removes it again and leaves {"B"}.
    const std::size_t end = std::min(text.find('\\'), text.size());
    const std::string_view component = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.emplace_back(component);
  }
}

std::string DirText(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components) text += "\\" + component;
  // The root has no components but still needs its "\"; {"A", "B"} gives "\A\B".
  return text.empty() ? "\\" : text;
}

bool HasDrivePrefix(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && IndexOf(path[0]) >= 0;
}

// The DOS name of each host folder below a drive's root, as a find would show it.
std::vector<std::string> DosComponents(Drive& drive, const std::string& rest) {
  std::vector<std::string> dosNames;
  std::size_t start = 0;
  while (start < rest.size()) {
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string hostName = rest.substr(start, end - start);
    start = end + 1;
    if (hostName.empty()) continue;
    std::vector<DirEntry> entries;
    // Each level is listed by the DOS names found so far. On a failed listing or an unmatched name
    // the walk stops, and the result is the deepest folder reached.
    if (drive.List(dosNames, entries) != kOk) break;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& entry) {
      // The host name is compared exactly, case included, because the 8.3 name may differ from it.
      return entry.longName == hostName && (entry.attr & faDirectory) != 0;
    });
    if (found == entries.end()) break;
    dosNames.push_back(found->dosName);
  }
  return dosNames;
}

}  // namespace

void DriveTable::Map(char letter, std::shared_ptr<Drive> drive, std::string hostPath) {
  const int index = IndexOf(letter);
  if (index < 0 || !drive) return;
  const bool readOnly = drive->ReadOnly();
  // Mapping a letter again replaces the whole entry, so its current directory returns to the root.
  drives_[index] = Entry{{static_cast<char>('A' + index), std::move(hostPath), readOnly, std::move(drive)}, "\\"};
}

void DriveTable::Unmap(char letter) {
  if (const int index = IndexOf(letter); index >= 0) drives_[index].reset();
}

const DriveMapping* DriveTable::Find(char letter) const {
  const int index = IndexOf(letter);
  // The pointer looks into the table, so it must not be kept across a Map or Unmap of that letter.
  return (index >= 0 && drives_[index]) ? &drives_[index]->mapping : nullptr;
}

std::vector<char> DriveTable::Letters() const {
  std::vector<char> letters;
  for (int index = 0; index < 26; ++index) {
    if (drives_[index]) letters.push_back(static_cast<char>('A' + index));
  }
  return letters;
}

char DriveTable::FreeLetter(char first) const {
  // first must be upper case: a lower-case letter lies beyond 'Z' and gives 0, the same answer as
  // when no letter is free.
  for (char letter = first; letter <= 'Z'; ++letter) {
    if (Find(letter) == nullptr) return letter;
  }
  return 0;
}

const std::string& DriveTable::CurrentDir(char letter) const {
  // Static, so that a reference can be returned for an unmapped letter too.
  static const std::string root = "\\";
  const int index = IndexOf(letter);
  return (index >= 0 && drives_[index]) ? drives_[index]->currentDir : root;
}

void DriveTable::SetCurrentDir(char letter, std::string dir) {
  if (const int index = IndexOf(letter); index >= 0 && drives_[index])
    drives_[index]->currentDir = std::move(dir);
}

DriveTable& Drives() { return Table(); }

// Returns the table that was in force, which lets the caller put it back later.
DriveTable InstallDrives(DriveTable table) { return std::exchange(Table(), std::move(table)); }

bool SetCurrentFromHost(DriveTable& table, const std::string& hostFolder) {
  const DriveMapping* best = nullptr;
  std::string bestRoot;
  for (char letter : table.Letters()) {
    const DriveMapping* drive = table.Find(letter);
    const std::string root = drive->drive->HostPath({});
    if (root.empty()) continue;
    // The added "/" keeps "/home/user2" from counting as inside "/home/user". Root "/" is tested
    // apart, since adding to it would give "//".
    const bool holds = hostFolder == root || root == "/" || hostFolder.starts_with(root + "/");
    // The longest root wins, and on a tie the earlier letter. With "/" and "/home/user" mapped,
    // "/home/user/docs" goes to the second and leaves "/docs" to be translated.
    if (holds && (best == nullptr || root.size() > bestRoot.size())) {
      best = drive;
      bestRoot = root;
    }
  }
  if (best == nullptr) return false;
  const std::string rest = hostFolder.substr(std::min(bestRoot.size(), hostFolder.size()));
  table.SetCurrentDrive(best->letter);
  table.SetCurrentDir(best->letter, DirText(DosComponents(*best->drive, rest)));
  return true;
}

std::string DosPath::ToString() const { return std::string(1, drive) + ":" + DirText(components); }

ErrorCode MakeAbsolute(const std::string& path, DosPath& out) {
  const DriveTable& table = Drives();
  std::string_view rest = path;
  out.drive = table.CurrentDrive();
  out.components.clear();
  out.components.reserve(4);  // the depth of most paths, in one allocation
  if (HasDrivePrefix(path)) {
    out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    rest.remove_prefix(2);
  }
  if (table.Find(out.drive) == nullptr) return kInvalidDrive;
  // With \DOCS current on C, "C:X.TXT" gives {"DOCS", "X.TXT"}, while "C:\X.TXT" starts at the
  // root and gives {"X.TXT"}.
  if (!rest.starts_with('\\')) Append(out.components, table.CurrentDir(out.drive));
  Append(out.components, rest);
  return kOk;
}

std::string GetDir(int drive) {
  const DriveTable& table = Drives();
  // 0 means the current drive, 1 is A and 3 is C.
  const char letter = drive == 0 ? table.CurrentDrive() : static_cast<char>('A' + drive - 1);
  return std::string(1, letter) + ":" + table.CurrentDir(letter);
}

ErrorCode ChDir(const std::string& path) {
  DosPath target;
  if (const ErrorCode code = MakeAbsolute(path, target); code != kOk) return detail::Fail(code);
  DriveTable& table = Drives();
  // The drive switches before the folder is looked up, so it stays switched when the folder turns
  // out to be missing.
  table.SetCurrentDrive(target.drive);
  // A bare "D:" selects the drive and keeps the directory it already had.
  if (HasDrivePrefix(path) && path.size() == 2) return kOk;
  detail::Resolved folder;
  ErrorCode code = detail::Resolve(target, folder);
  if (code == kOk && !folder.IsDirectory()) code = kPathNotFound;
  if (code != kOk) return detail::Fail(code);
  // Stores the names found on the medium, not the text typed, so GetDir reports the DOS spelling.
  table.SetCurrentDir(target.drive, DirText(folder.lookup.dosNames));
  return kOk;
}

ErrorCode MediumChanged(char letter, const std::string& label) {
  const DriveMapping* mapping = Drives().Find(letter);
  return mapping != nullptr ? mapping->drive->MediumChanged(label) : kOk;
}

ErrorCode FinishMedium(char letter) {
  const DriveMapping* mapping = Drives().Find(letter);
  // An unmapped letter counts as success, so a Check around this call passes.
  return mapping != nullptr ? mapping->drive->FinishMedium() : kOk;
}

void CommandEnded() {
  const DriveTable& table = Drives();
  // Reaches every mapped drive, written to or not, and has no code to report.
  for (const char letter : table.Letters()) table.Find(letter)->drive->CommandEnded();
}

}  // namespace dos
