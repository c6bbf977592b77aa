#include "platform/ui/path_dialog.h"

#include <stdexcept>
#include <utility>

namespace ui {
namespace {

PathAnswerer& InstalledAnswerer() {
  static PathAnswerer answerer;
  return answerer;
}

}  // namespace

PathAnswerer SetPathAnswerer(PathAnswerer answerer) {
  return std::exchange(InstalledAnswerer(), std::move(answerer));
}

// No dialog can show: a question that nobody answers is a fault of the test that asked it.
std::optional<std::string> AskForFolderOrFile(const PathQuestion& question) {
  if (InstalledAnswerer()) return InstalledAnswerer()(question);
  throw std::logic_error("a path question with no answerer installed: " + question.caption);
}

}  // namespace ui
