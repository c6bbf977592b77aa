#include <windows.h>

#include <algorithm>

#include "platform/host/environment.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"
#include "platform/host/win32_error.h"
#include "platform/host/win32_text.h"

namespace host {
namespace {

bool IsRegularFile(const std::string& path) {
  Info info;
  return StatPath(path, info) == Error::None && info.isRegular;
}

// The names a bare name may have on disk: as given, else with each extension of PATHEXT.
std::vector<std::string> Spellings(const std::string& name) {
  std::vector<std::string> spellings{name};
  if (name.find('.') != std::string::npos) return spellings;
  const std::string extensions = Environment("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD");
  for (std::size_t start = 0; start < extensions.size();) {
    const std::size_t end = std::min(extensions.find(';', start), extensions.size());
    if (end > start) spellings.push_back(name + extensions.substr(start, end - start));
    start = end + 1;
  }
  return spellings;
}

}  // namespace

Error FindOnSearchPath(const std::string& name, std::string& path) {
  const std::string folders = Environment("PATH").value_or("");
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(';', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // An empty entry means the working folder, which is no place to take a helper from.
    if (folder.empty()) continue;
    const std::string joined = folder.ends_with('\\') || folder.ends_with('/') ? folder : folder + '\\';
    for (const std::string& spelling : Spellings(name)) {
      if (IsRegularFile(joined + spelling)) {
        path = joined + spelling;
        return Error::None;
      }
    }
  }
  return Error::NoEntry;
}

Error ReadElfClass(const std::string& path, ElfClass& elfClass) {
  elfClass = ElfClass::None;
  const HANDLE file =
      CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastWin32Error();
  BY_HANDLE_FILE_INFORMATION data;
  unsigned char head[5] = {};
  DWORD got = 0;
  Error error = Error::None;
  if (!GetFileInformationByHandle(file, &data)) {
    error = LastWin32Error();
  } else if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    error = Error::AccessDenied;
  } else if (!::ReadFile(file, head, sizeof head, &got, nullptr)) {
    error = LastWin32Error();
  }
  CloseHandle(file);
  if (error != Error::None) return error;
  if (got < 5 || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') return Error::None;
  if (head[4] == 1) elfClass = ElfClass::Bits32;
  if (head[4] == 2) elfClass = ElfClass::Bits64;
  return Error::None;
}

Error RealPath(const std::string& path, std::string& real) {
  const HANDLE file = CreateFileW(LongPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastWin32Error();
  std::wstring final(MAX_PATH, L'\0');
  DWORD size =
      GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (size >= final.size()) {
    final.resize(size);
    size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  const Error error = size == 0 ? LastWin32Error() : Error::None;
  CloseHandle(file);
  if (error != Error::None) return error;
  final.resize(size);
  if (final.starts_with(L"\\\\?\\")) final.erase(0, 4);
  real = Narrow(final);
  return Error::None;
}

}  // namespace host
