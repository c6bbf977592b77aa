/*
 * Counts descriptors from /proc/self/fd and windows from Qt's list; the iterator's own descriptor
 * is counted too, so compare two counts.
 */
#include "support/held.h"

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <iterator>

namespace test {

int OpenFileCount() {
  return static_cast<int>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

int TopLevelWindows() { return static_cast<int>(QApplication::topLevelWidgets().size()); }

}  // namespace test
