/*
 * Gives the entries of a host folder DOS 8.3 names and matches such names against DOS wildcards.
 * ShortNamesOf first settles which names can keep their upper-cased form, then numbers aliases for
 * the rest, testing each candidate against both groups; ShortNames spreads that table into a
 * parallel list. Matching cuts pattern and name into the same blank-padded fields and compares
 * them position by position. Nothing is kept between calls, so a name's alias depends on the whole
 * list passed in.
 */
#include "platform/dos/short_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace dos {
namespace {

// Lower-case letters fail here, so callers upper-case first. The dot and the blank are outside the
// set too, which is what makes a second dot invalid.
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
    // Raised before the test, or each lower-case letter would turn into '_'.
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
  // "archive.tar.gz" gives ARCHIVE and GZ. With leading dots already gone, ".profile" has no dot
  // left and becomes PROFILE without an extension.
  const std::size_t firstDot = longName.find('.');
  const std::size_t lastDot = longName.rfind('.');
  Basis basis;
  // Filtered before it is cut, so dropped blanks do not use up the 8 places: "My Long Document"
  // gives MYLONGDO.
  basis.primary = ShortNameChars(longName.substr(0, firstDot)).substr(0, 8);
  if (lastDot != std::string_view::npos)
    basis.extension = ShortNameChars(longName.substr(lastDot + 1)).substr(0, 3);
  // A name of dots or blanks alone leaves nothing, and an alias needs at least one character
  // before its '~'.
  if (basis.primary.empty()) basis.primary.assign(1, '_');
  return basis;
}

// A name split into its two blank-padded fields; "." and ".." are all base.
struct Fields {
  // Fixed width with no terminating zero: compare by position, not as C strings.
  char base[8];
  char ext[3];
};

// Characters beyond a field's width are dropped, so LONGFILENAME compares as LONGFILE. The split
// is at the last dot, except that a name starting with a dot goes wholly into the base.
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

// Splits at the first dot, so in "A.B.C" the extension is "B.C" and fails on its dot. "NAME." is
// refused as well, since a dot must be followed by an extension.
bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  const auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
  };
  return valid(base) && valid(ext);
}

// Sort and binary search in ShortNamesOf both rest on this order. When one name is the beginning
// of the other, the shorter comes first.
bool UpperLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  // The names of one folder often share long beginnings: equal bytes go eight at a time.
  for (std::uint64_t x = 0, y = 0; i + sizeof x <= common; i += sizeof x) {
    std::memcpy(&x, a.data() + i, sizeof x);
    std::memcpy(&y, b.data() + i, sizeof y);
    // The blocks may differ in case only, so i stays at this block and the byte loop decides.
    if (x != y) break;
  }
  for (; i < common; ++i) {
    if (a[i] == b[i]) continue;
    const char x = UpperCase(a[i]);
    const char y = UpperCase(b[i]);
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

namespace {

// Only a name of up to 12 characters can be one, and its upper-cased copy needs no heap.
bool IsValidShortNameUpper(std::string_view name) {
  return name.size() <= 12 && IsValidShortName(UpperCase(name));
}

}  // namespace

// For README.TXT and Readme.txt the first keeps its form and the second becomes README~1.TXT. The
// views must stay valid during the call; the table itself holds only indexes and its own strings.
ShortNameTable ShortNamesOf(std::span<const std::string_view> hostNames) {
  ShortNameTable table;
  // Of twins the first in host order keeps the upper-cased form, the later ones get aliases.
  std::vector<std::uint32_t>& kept = table.kept;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (IsValidShortNameUpper(hostNames[i])) kept.push_back(static_cast<std::uint32_t>(i));
  }
  const auto byUpper = [&](std::uint32_t a, std::uint32_t b) { return UpperLess(hostNames[a], hostNames[b]); };
  // Stability leaves twins in index order, so unique below retains the one with the lowest index.
  std::stable_sort(kept.begin(), kept.end(), byUpper);
  const auto twins = [&](std::uint32_t a, std::uint32_t b) { return !byUpper(a, b) && !byUpper(b, a); };
  kept.erase(std::unique(kept.begin(), kept.end(), twins), kept.end());
  // Names that were never valid and twins just dropped from kept both stay marked for an alias.
  std::vector<bool> aliased(hostNames.size(), true);
  for (std::uint32_t i : kept) aliased[i] = false;
  // kept is sorted by the same order, so a binary search finds a clash with a name that keeps its
  // form. Clashes between aliases are caught by given.
  const auto taken = [&](const std::string& candidate) {
    const auto at =
        std::lower_bound(kept.begin(), kept.end(), candidate,
                         [&](std::uint32_t a, const std::string& b) { return UpperLess(hostNames[a], b); });
    return at != kept.end() && !UpperLess(candidate, hostNames[*at]);
  };
  std::unordered_set<std::string> given;
  // Numbers for one basis only grow, so each search starts where the last one ended.
  std::unordered_map<std::string, int> nextNumber;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!aliased[i]) continue;
    const Basis basis = MakeBasis(hostNames[i]);
    std::string suffix;
    if (!basis.extension.empty()) suffix.append(1, '.').append(basis.extension);
    // The counter stays at the number last used; the next name of this basis fails on it in given
    // and moves on by one.
    int& number = nextNumber.try_emplace(basis.primary + suffix, 1).first->second;
    for (;; ++number) {
      const std::string tail = std::string(1, '~').append(std::to_string(number));
      // The tail takes its room from the base: ~9 leaves 6 characters, ~10 leaves 5, and the limit
      // of 7 always leaves one.
      std::string candidate = basis.primary.substr(0, 8 - std::min<std::size_t>(tail.size(), 7));
      candidate.append(tail).append(suffix);
      // given is needed although numbers grow, because bases that differ late can meet once cut:
      // LONGFILE and LONGFIND both try LONGFI~1, and the second gets ~2.
      if (!taken(candidate) && given.insert(candidate).second) {
        table.aliases.emplace_back(i, std::move(candidate));
        break;
      }
    }
  }
  return table;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames) {
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  std::vector<std::string> names;
  names.reserve(hostNames.size());
  for (const std::string& name : hostNames) names.push_back(UpperCase(name));
  // Only the aliased entries are overwritten; the others already hold their final upper-cased
  // form.
  for (auto& [index, alias] : ShortNamesOf(views).aliases) names[index] = std::move(alias);
  return names;
}

// A '?' also matches the blank padding, so "A?.TXT" matches A.TXT and "A.*" matches A. Without a
// dot the extension field is blank, so "*" matches only names that have no extension.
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

// "*" alone gives false, as its extension field holds blanks rather than '?'.
bool MatchesAnyName(std::string_view pattern) {
  const Fields want = SplitFields(pattern, true);
  return std::all_of(std::begin(want.base), std::end(want.base), [](char c) { return c == '?'; }) &&
         std::all_of(std::begin(want.ext), std::end(want.ext), [](char c) { return c == '?'; });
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
