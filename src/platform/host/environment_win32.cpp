/*
 * Reads environment variables as wide text and builds tags from the process id and a random
 * generator that each thread seeds for itself.
 */
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/host/environment.h"
#include "platform/host/win32_text.h"

namespace host {

std::optional<std::string> Environment(const char* name) {
  const std::wstring wide = Wide(name);
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  // The first call's size counts the terminating null and this one's result does not: "abc" gives
  // 4, then 3.
  value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
  return Narrow(value);
}

std::string UniqueTag() {
  thread_local std::mt19937_64 numbers{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
  char tag[48];
  std::snprintf(tag, sizeof tag, "%lu-%016llx", static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned long long>(numbers()));
  return tag;
}

}  // namespace host
