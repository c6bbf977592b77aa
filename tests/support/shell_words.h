#pragma once

#include <string>
#include <string_view>

namespace test {

// One word for sh: in single quotes, a quote inside closed, escaped and reopened, so that
// no character of a path or name changes what the command does.
std::string ShellQuoted(std::string_view word);

}  // namespace test
