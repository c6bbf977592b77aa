/*
 * Reads variables through getenv and builds tags from the process id and a generator that each
 * thread keeps for itself, so concurrent calls share no generator state.
 */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/host/environment.h"

namespace host {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string UniqueTag() {
  // Seeded once per thread, on its first call.
  thread_local std::mt19937_64 numbers{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
  char tag[48];
  std::snprintf(tag, sizeof tag, "%ld-%016llx", static_cast<long>(getpid()),
                static_cast<unsigned long long>(numbers()));
  return tag;
}

}  // namespace host
