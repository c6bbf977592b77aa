#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

// True when the text is a valid DOS 8.3 name in upper case: a base of 1..8 and an
// optional extension of 1..3 characters from the DOS set (letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool IsValidShortName(std::string_view name);

// The DOS names of the entries of one host folder. hostNames must be sorted in byte
// order. A name whose upper-cased form is a valid short name keeps that form (of
// twins that differ only in case, the first keeps it); every other name gets an alias
// BASE~N.EXT, numbered in the order of the host names. The result is parallel to
// hostNames.
std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames);
// The same names without a string for each: the entries that keep their upper-cased form
// (by index into hostNames, in the byte order of that form), and the aliases of the others
// (by index, in the order of the host names).
struct ShortNameTable {
  std::vector<std::uint32_t> kept;
  std::vector<std::pair<std::size_t, std::string>> aliases;
};
ShortNameTable ShortNamesOf(std::span<const std::string_view> hostNames);

// The byte order of the upper-cased forms, without making them.
bool UpperLess(std::string_view a, std::string_view b);

// DOS 8.3 wildcard matching: "*" fills the rest of its field with "?", "?" matches
// one character or the end of the field; without regard to case.
bool MatchesPattern(std::string_view pattern, std::string_view shortName);

// True for a pattern that every name matches ("*.*", "????????.???").
bool MatchesAnyName(std::string_view pattern);

bool HasWildcards(std::string_view text);

// DOS names and paths are ASCII: only the letters a..z and A..Z change case.
char UpperCase(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace dos
