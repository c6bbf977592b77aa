/*
 * Wraps a word in single quotes: it's becomes 'it'\''s', and an empty word becomes ''.
 */
#include "support/shell_words.h"

namespace test {

std::string ShellQuoted(std::string_view word) {
  std::string quoted(1, '\'');
  for (const char c : word) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

}  // namespace test
