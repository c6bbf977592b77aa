#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The words of a command-line text, split at every character of code 32 or less;
// quotation marks mean nothing, so no word holds a blank.
std::vector<std::string> SplitArguments(std::string_view text);

// The program's own command-line arguments, as the run time hands them out: each one
// given is split again as SplitArguments does.
void SetParams(const std::vector<std::string>& arguments);
int ParamCount();
// Argument 1 .. ParamCount(); any other index gives an empty text.
std::string ParamStr(int index);

}  // namespace dos
