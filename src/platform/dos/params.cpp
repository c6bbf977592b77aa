/*
 * Splits command-line text into words and keeps one list of them for the whole program, which
 * SetParams replaces and ParamCount and ParamStr read.
 */
#include "platform/dos/params.h"

namespace dos {
namespace {

std::vector<std::string>& Params() {
  static std::vector<std::string> params;
  return params;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would split
    // words.
    if (static_cast<unsigned char>(c) > ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is emptied explicitly.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void SetParams(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    for (std::string& word : SplitArguments(argument)) words.push_back(std::move(word));
  }
  Params() = std::move(words);
}

int ParamCount() { return static_cast<int>(Params().size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return Params()[static_cast<std::size_t>(index - 1)];
}

}  // namespace dos
