/*
 * Edits the text of system.reg in memory, leaving reading and writing of the file to the caller.
 * MarkCdromDrive finds the drives key line by line, then changes, inserts or appends a single
 * value, and the rest of the text stays as it was.
 */
#include "platform/programs/wine_registry.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace programs {
namespace {

// As the file writes the key: its path below HKLM with the backslashes doubled.
constexpr std::string_view kDrivesKey = "[Software\\\\Wine\\\\Drives]";

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// The line without its newline, as a view into the text: it must not be used after the text
// changes.
std::string_view LineAt(const std::string& text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  return std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::size_t NextLine(const std::string& text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  // A last line without a newline gives the text's size, which ends the loops that walk the lines.
  return end == std::string::npos ? text.size() : end + 1;
}

// Where the line that opens the key starts; npos when the file has no such key.
std::size_t FindKey(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); at = NextLine(text, at)) {
    const std::string_view line = LineAt(text, at);
    // The closing bracket is part of the match, so subkeys do not pass; after it only the line's
    // end or a space may follow, as where a number follows the key.
    if (StartsWithNoCase(line, kDrivesKey) &&
        (line.size() == kDrivesKey.size() || line[kDrivesKey.size()] == ' '))
      return at;
  }
  return std::string::npos;
}

}  // namespace

bool MarkCdromDrive(std::string& systemReg, char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // For 'D' the name is "d:"= and the value "d:"="cdrom", so a line "d:"="hd" matches by name and
  // is replaced whole.
  const std::string name = std::string("\"") + lower + ":\"=";
  const std::string value = name + "\"cdrom\"";
  const std::size_t key = FindKey(systemReg);
  if (key == std::string::npos) {
    if (!systemReg.empty() && !systemReg.ends_with('\n')) systemReg += '\n';
    systemReg.append("\n").append(kDrivesKey).append("\n").append(value).append("\n");
    return true;
  }
  // The key's lines run to the next key; its own comment lines (#time) come first.
  std::size_t insertAt = NextLine(systemReg, key);
  for (std::size_t at = insertAt; at < systemReg.size() && systemReg[at] != '['; at = NextLine(systemReg, at)) {
    const std::string_view line = LineAt(systemReg, at);
    // Moves the insertion point below the comment line, so a new value does not come between the
    // key and its comments.
    if (line.starts_with('#')) insertAt = NextLine(systemReg, at);
    if (!StartsWithNoCase(line, name)) continue;
    if (StartsWithNoCase(line, value) && line.size() == value.size()) return false;
    systemReg.replace(at, line.size(), value);
    return true;
  }
  systemReg.insert(insertAt, value + "\n");
  return true;
}

std::string NewSystemReg(WineArch arch) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n";
  // An Unknown architecture writes no arch line and so leaves the choice open.
  if (arch == WineArch::Win32) text += "\n#arch=win32\n";
  if (arch == WineArch::Win64) text += "\n#arch=win64\n";
  return text;
}

}  // namespace programs
