#include <windows.h>

#include "platform/host/mount_table.h"
#include "platform/host/mounts.h"
#include "platform/host/win32_text.h"

namespace host {
namespace {

// The file system of the disc in a CD-ROM drive: "udf", else "iso9660" (CDFS); empty
// when the drive holds no disc.
std::string DiscType(const std::wstring& root) {
  wchar_t system[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1))
    return {};
  return std::wstring_view(system) == L"UDF" ? "udf" : "iso9660";
}

}  // namespace

// The drive letters of type CD-ROM that hold a disc, in the order of the letters.
std::vector<Mount> MountedFileSystems() {
  if (!NamedMountTable().empty()) return ReadMountTable(NamedMountTable());
  std::vector<Mount> mounts;
  const DWORD letters = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((letters & (1u << i)) == 0) continue;
    const std::wstring root = {static_cast<wchar_t>(L'A' + i), L':', L'\\'};
    if (GetDriveTypeW(root.c_str()) != DRIVE_CDROM) continue;
    if (std::string type = DiscType(root); !type.empty()) mounts.push_back({Narrow(root), std::move(type)});
  }
  return mounts;
}

}  // namespace host
