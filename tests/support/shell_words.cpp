/*
 * Quotes words for sh and splits such text back, so that ShellWords recovers what ShellQuoted
 * wrote when the words are joined by blanks.
 */
#include "support/shell_words.h"

namespace test {

std::string ShellQuoted(std::string_view word) {
  std::string quoted(1, '\'');
  for (const char c : word) {
    if (c == '\'') {
      // The word it's comes out as 'it'\''s'.
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

std::vector<std::string> ShellWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  bool escaped = false;
  for (const char c : text) {
    if (escaped) {
      word += c;
      escaped = false;
    } else if (c == '\\' && !quoted) {
      escaped = inWord = true;
    } else if (c == '\'') {
      quoted = !quoted;
      // Set even when nothing stands between the quotes, so that '' yields an empty word.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      // Several blanks in a row add no empty words.
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace test
