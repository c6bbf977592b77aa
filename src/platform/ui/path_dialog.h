#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ui {

struct PathQuestion {
  std::string caption;
  std::string startFolder;  // host folder the dialog opens in
};

// The host path of an existing folder or file, or nothing when the user cancelled.
using PathAnswerer = std::function<std::optional<std::string>(const PathQuestion&)>;

// Tests replace the real dialog; returns what was installed before. An empty function
// puts the real one back.
PathAnswerer SetPathAnswerer(PathAnswerer answerer);

// A standard file dialog that takes a folder or a file: a file is chosen by its name (or
// by picking it), a folder by opening it and confirming with the name field empty.
std::optional<std::string> AskForFolderOrFile(const PathQuestion& question);

}  // namespace ui
