/*
 * Cuts texts to size and brings names and paths to one comparable form. SplitPath runs
 * NormalizeName first, and both change the caller's string. Capitals come from a table built at
 * compile time, so the result does not depend on the locale.
 */
#include <algorithm>
#include <array>

#include "fileutil/fileutil.h"

namespace fileutil {
namespace {

// The small accented letters of code page 850 and their capitals.
constexpr std::pair<unsigned char, unsigned char> kAccented[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
    {0x97, 0xEB}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9},
    {0xA4, 0xA5}, {0xC6, 0xC7}, {0xD0, 0xD1}, {0xE4, 0xE5}, {0xE7, 0xE8}, {0xEC, 0xED},
};

constexpr std::array<unsigned char, 256> MakeCapitals() {
  std::array<unsigned char, 256> capitals{};
  // Starting from the identity lets a byte without a capital map to itself.
  for (int byte = 0; byte < 256; ++byte) capitals[byte] = static_cast<unsigned char>(byte);
  for (int byte = 'a'; byte <= 'z'; ++byte) capitals[byte] = static_cast<unsigned char>(byte - 0x20);
  for (const auto& [small, capital] : kAccented) capitals[small] = capital;
  return capitals;
}

constexpr std::array<unsigned char, 256> kCapitals = MakeCapitals();

}  // namespace

std::string ShortString(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

void NormalizeName(std::string& S) {
  // The cast matters where char is signed: accented letters would be negative there and be erased
  // as blanks.
  std::erase_if(S, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
  for (char& c : S) c = static_cast<char>(kCapitals[static_cast<unsigned char>(c)]);
}

std::string SplitPath(std::string& Path, std::int16_t Depth) {
  NormalizeName(Path);
  while (!Path.empty() && Path.back() == '\\') Path.pop_back();
  int count = 0;
  for (std::size_t i = Path.size(); i-- > 0;) {
    // For "C:\A\B", Depth 1 returns "B" and leaves "C:\A"; Depth 2 returns "A\B" and leaves "C:".
    if (Path[i] != '\\' || ++count != Depth) continue;
    if (i == 0) break;
    std::string tail = Path.substr(i + 1);
    Path.resize(i);
    return tail;
  }
  return {};
}

}  // namespace fileutil
