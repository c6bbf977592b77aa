// The mount table reader: each line of the input parsed alone, then the input as the
// table that MountedFileSystems reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "platform/host/mounts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile table;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= text.size(); ++lines) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    host::Mount mount;
    if (host::ParseMountLine(text.substr(start, end - start), mount) && !mount.point.starts_with('/'))
      std::abort();
    start = end + 1;
  }
  table.Fill(data, size);
  const std::string before = host::SetMountTable(table.Path());
  const std::vector<host::Mount> mounts = host::MountedFileSystems();
  host::SetMountTable(before);
  if (mounts.size() > lines) std::abort();
  return 0;
}
