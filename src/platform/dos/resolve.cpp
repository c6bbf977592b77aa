#include "platform/dos/resolve.h"

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"
#include "platform/dos/names.h"
#include "platform/dos/resolver.h"

namespace dos::detail {

std::string JoinHost(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

namespace {

// Of the entries in a folder, the one whose DOS name is dosName. A name without a tilde
// can only be the name of an entry that differs from it in case alone: the first such
// one in byte order. Any other needs the folder's aliases.
bool ScanForChild(const std::string& hostFolder, const std::string& dosName, Child& child) {
  std::vector<std::string> names;
  if (host::ListFolder(hostFolder, names) != host::Error::None) return false;
  std::sort(names.begin(), names.end());
  std::size_t index = names.size();
  if (dosName.find('~') == std::string::npos) {
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& name) { return UpperCase(name) == dosName; });
    index = static_cast<std::size_t>(found - names.begin());
  } else {
    const std::vector<std::string> shortNames = ShortNames(names);
    index = static_cast<std::size_t>(std::find(shortNames.begin(), shortNames.end(), dosName) - shortNames.begin());
  }
  if (index == names.size()) return false;
  child.hostName = names[index];
  child.dosName = dosName;
  return host::StatPath(JoinHost(hostFolder, child.hostName), child.info) == host::Error::None;
}

}  // namespace

bool FindChild(const std::string& hostFolder, const std::string& component, Child& child) {
  const std::string dosName = UpperCase(component);
  if (!IsValidShortName(dosName)) return false;
  // The upper-case form sorts first among twins that differ in case, so a hit on it
  // is the entry that owns the DOS name.
  const std::string candidates[] = {dosName, component, LowerCase(component)};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    const std::string& candidate = candidates[i];
    if (std::find(candidates, candidates + i, candidate) != candidates + i) continue;
    if (host::StatPath(JoinHost(hostFolder, candidate), child.info) == host::Error::None) {
      child.hostName = candidate;
      child.dosName = dosName;
      return true;
    }
  }
  return ScanForChild(hostFolder, dosName, child);
}

int Resolve(const DosPath& path, Resolved& out) {
  out = Resolved();
  out.drive = Drives().Find(path.drive);
  if (out.drive == nullptr) return kInvalidDrive;
  if (host::StatPath(out.drive->hostRoot, out.info) != host::Error::None || !out.info.isDirectory) {
    return kInvalidDrive;
  }
  out.hostPath = out.drive->hostRoot;
  out.exists = true;
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    const std::string& component = path.components[i];
    const bool last = i + 1 == path.components.size();
    if (!out.info.isDirectory) return kPathNotFound;
    out.hostParent = out.hostPath;
    out.lastName = component;
    Child child;
    if (FindChild(out.hostParent, component, child)) {
      out.hostPath = JoinHost(out.hostParent, child.hostName);
      out.dosNames.push_back(child.dosName);
      out.info = child.info;
      continue;
    }
    if (!last) return kPathNotFound;
    out.exists = false;
    out.info = host::Info();
    out.hostPath = JoinHost(out.hostParent, component);
  }
  return kOk;
}

int Resolve(const std::string& path, Resolved& out) {
  DosPath absolute;
  if (const int code = MakeAbsolute(path, absolute); code != kOk) return code;
  return Resolve(absolute, out);
}

std::uint8_t AttributesOf(const std::string& hostPath, const std::string& hostName, const host::Info& info) {
  const std::optional<std::uint8_t> bits = host::ReadDosAttrib(hostPath);
  std::uint8_t attr = bits.value_or(0) & (faReadOnly | faHidden | faSysFile | faArchive);
  if (info.isDirectory) attr |= faDirectory;
  if (!info.ownerWritable) attr |= faReadOnly;
  if (hostName.starts_with('.')) attr |= faHidden;
  if (!bits && !info.isDirectory) attr |= faArchive;
  return attr;
}

bool IsReadOnly(const Resolved& entry) {
  const std::string hostName = entry.hostPath.substr(entry.hostPath.rfind('/') + 1);
  return (AttributesOf(entry.hostPath, hostName, entry.info) & faReadOnly) != 0;
}

int DosCode(host::Error error, int fallback, bool missingIsPath) {
  switch (error) {
    case host::Error::None:
      return kOk;
    case host::Error::NoEntry:
      return missingIsPath ? kPathNotFound : kFileNotFound;
    case host::Error::NotADirectory:
      return kPathNotFound;
    case host::Error::Exists:
    case host::Error::NotEmpty:
    case host::Error::AccessDenied:
      return kAccessDenied;
    case host::Error::TooManyFiles:
      return kTooManyOpenFiles;
    case host::Error::NoSpace:
      return kDiskFull;
    case host::Error::BadHandle:
      return kInvalidHandle;
    case host::Error::Other:
      break;
  }
  return fallback;
}

int Fail(int code) {
  if (code != kOk) SetPendingIoResult(code);
  return code;
}

}  // namespace dos::detail

namespace dos {

int HostPath(const std::string& dosPath, std::string& hostPath) {
  detail::Resolved entry;
  if (const int code = detail::Resolve(dosPath, entry); code != kOk) return code;
  if (!entry.exists) return kFileNotFound;
  hostPath = entry.hostPath;
  return kOk;
}

bool IsHostExecutable(const std::string& dosPath) {
  detail::Resolved entry;
  return detail::Resolve(dosPath, entry) == kOk && entry.exists && !entry.info.isDirectory &&
         entry.info.ownerExecutable;
}

}  // namespace dos
