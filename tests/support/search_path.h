/*
 * Overwrites PATH in the constructor and undoes that in the destructor.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace test {

// Sets the host's search path while it lives.
class SearchPath {
 public:
  explicit SearchPath(const std::string& path) {
    // Copied because setenv may invalidate getenv's pointer; an unset PATH stays nullopt and is
    // unset again later.
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() {
    if (saved_) {
      setenv("PATH", saved_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  SearchPath(const SearchPath&) = delete;
  SearchPath& operator=(const SearchPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace test
