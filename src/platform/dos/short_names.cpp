/*
 * Builds DOS 8.3 names for host names and matches them against wildcard patterns. ShortNames first
 * lets names that are already valid keep their form, then gives the others numbered aliases made
 * from a basis, with one set of taken names guarding both passes. MatchesPattern pads the pattern
 * and the name into fixed fields and compares them position by position. Both rely on the
 * ASCII-only case functions at the end.
 */
#include "platform/dos/short_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace dos {
namespace {

bool IsShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The characters of a long name that a short name can carry, as Windows keeps them:
// upper case, other bytes as '_', blanks dropped.
std::string ShortNameChars(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c == ' ') continue;
    const char upper = UpperCase(c);
    kept += IsShortNameChar(static_cast<unsigned char>(upper)) ? upper : '_';
  }
  return kept;
}

struct Basis {
  std::string primary;    // up to 8 characters
  std::string extension;  // up to 3 characters
};

// The basis of a short name: leading dots dropped, the primary part up to the first
// dot, the extension from after the last dot.
Basis MakeBasis(std::string_view longName) {
  while (longName.starts_with('.')) longName.remove_prefix(1);
  const std::size_t firstDot = longName.find('.');
  const std::size_t lastDot = longName.rfind('.');
  Basis basis;
  // Blanks are dropped before the cut to 8, so they use up no room: "my long file.txt" gives
  // MYLONGFI. Without a dot, the whole name is the primary part.
  basis.primary = ShortNameChars(longName.substr(0, firstDot)).substr(0, 8);
  // Without this test, npos + 1 would wrap to 0 and a name without a dot would become its own
  // extension.
  if (lastDot != std::string_view::npos)
    basis.extension = ShortNameChars(longName.substr(lastDot + 1)).substr(0, 3);
  // A name of nothing but dots or blanks still needs one character before the "~".
  if (basis.primary.empty()) basis.primary.assign(1, '_');
  return basis;
}

// A name split into its two blank-padded fields; "." and ".." are all base.
struct Fields {
  char base[8];
  char ext[3];
};

Fields SplitFields(std::string_view name, bool expandStars) {
  Fields fields;
  std::fill(std::begin(fields.base), std::end(fields.base), ' ');
  std::fill(std::begin(fields.ext), std::end(fields.ext), ' ');
  std::string_view base = name;
  std::string_view ext;
  if (!name.starts_with('.')) {
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
      base = name.substr(0, dot);
      ext = name.substr(dot + 1);
    }
  }
  const auto fill = [expandStars](std::string_view part, char* field, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (expandStars && part[i] == '*') {
        std::fill(field + i, field + width, '?');
        return;
      }
      field[i] = UpperCase(part[i]);
    }
  };
  fill(base, fields.base, 8);
  fill(ext, fields.ext, 3);
  return fields;
}

}  // namespace

bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A dot with nothing after it is refused; a second dot lands in the extension and fails the
  // character test.
  if (dot != std::string_view::npos && ext.empty()) return false;
  const auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
  };
  return valid(base) && valid(ext);
}

std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    std::string upper = UpperCase(hostNames[i]);
    // Validity is tested first, so that only usable names enter the set. In byte order "README"
    // comes before "readme", so the capitals keep the name and the other gets an alias.
    if (IsValidShortName(upper) && taken.insert(upper).second) names[i] = std::move(upper);
  }
  // Numbers for one basis only grow, so each search starts where the last one ended.
  std::unordered_map<std::string, int> nextNumber;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    const Basis basis = MakeBasis(hostNames[i]);
    std::string suffix;
    if (!basis.extension.empty()) suffix.append(1, '.').append(basis.extension);
    // The reference points into the map, so the loop's increments are remembered for the next name
    // with the same basis.
    int& number = nextNumber.try_emplace(basis.primary + suffix, 1).first->second;
    for (;; ++number) {
      const std::string tail = std::string(1, '~').append(std::to_string(number));
      // The base shrinks as the number grows: LONGFILE with .TXT gives LONGFI~1.TXT, then
      // LONGF~10.TXT from number 10. The cap of 7 leaves at least one base character and keeps the
      // unsigned subtraction from wrapping.
      std::string candidate = basis.primary.substr(0, 8 - std::min<std::size_t>(tail.size(), 7));
      candidate.append(tail).append(suffix);
      // Numbers are skipped when a real short name or another basis already holds the candidate.
      if (taken.insert(candidate).second) {
        names[i] = std::move(candidate);
        break;
      }
    }
  }
  return names;
}

// Unused positions hold blanks, which "?" also matches. A pattern without a dot has a blank
// extension, so "*" finds only names without one, while "*.*" finds them all.
bool MatchesPattern(std::string_view pattern, std::string_view shortName) {
  const Fields want = SplitFields(pattern, true);
  const Fields have = SplitFields(shortName, false);
  for (int i = 0; i < 8; ++i) {
    if (want.base[i] != '?' && want.base[i] != have.base[i]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (want.ext[i] != '?' && want.ext[i] != have.ext[i]) return false;
  }
  return true;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperCase(c); });
  return upper;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; });
  return lower;
}

}  // namespace dos
