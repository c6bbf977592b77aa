#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test {

// One word for sh: in single quotes, a quote inside closed, escaped and reopened, so that
// no character of a path or name changes what the command does.
std::string ShellQuoted(std::string_view word);
// The words of a text as sh splits it at blanks, with single quotes and backslashes as
// ShellQuoted writes them; no double quotes, no expansion.
std::vector<std::string> ShellWords(std::string_view text);

}  // namespace test
