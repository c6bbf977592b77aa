#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/host.h"

// How DOS paths find their host entries; shared by the parts of the DOS layer only.
namespace dos::detail {

struct Resolved {
  const DriveMapping* drive = nullptr;
  std::vector<std::string> dosNames;  // the DOS names of the components found
  std::string hostPath;               // the entry, or where a missing last one would go
  std::string hostParent;             // the host folder that holds the last component
  std::string lastName;               // the last component as given; empty for a root
  bool exists = false;
  host::Info info;

  bool IsRoot() const { return lastName.empty(); }
};

// Every folder on the way must exist (else 3); the last component may be missing, which
// leaves exists false. 15 for a drive that is not mapped or whose folder is gone.
int Resolve(const DosPath& path, Resolved& out);
int Resolve(const std::string& path, Resolved& out);

// The host name of the entry whose DOS name matches component: a direct look-up first
// (upper case, as given, lower case), a scan of the folder only when those miss.
struct Child {
  std::string hostName;
  std::string dosName;
  host::Info info;
};
bool FindChild(const std::string& hostFolder, const std::string& component, Child& child);

std::string JoinHost(const std::string& folder, const std::string& name);

// The DOS attributes of a host entry.
std::uint8_t AttributesOf(const std::string& hostPath, const std::string& hostName, const host::Info& info);
bool IsReadOnly(const Resolved& entry);

// A DOS code for a host error: missing entries give 2 (or 3 with missingIsPath), the
// rest as the DOS layer maps them, otherwise the fallback.
int DosCode(host::Error error, int fallback, bool missingIsPath = false);

// Leaves a failure as the pending I/O result and passes it on.
int Fail(int code);

}  // namespace dos::detail
