#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test {

// Sets an environment variable (nullptr: removes it) while it lives.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Set(name, value);
  }
  EnvironmentVariable(const char* name, const std::filesystem::path& value)
      : EnvironmentVariable(name, value.string().c_str()) {}
  ~EnvironmentVariable() { Set(name_.c_str(), saved_ ? saved_->c_str() : nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable there; the process's own environment follows.
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
#endif
  }

  std::string name_;
  std::optional<std::string> saved_;
};

// The host's search path while it lives.
class SearchPath : public EnvironmentVariable {
 public:
  explicit SearchPath(const std::string& path) : EnvironmentVariable("PATH", path.c_str()) {}
};

}  // namespace test
