#include "platform/programs/wine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/environment.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"

namespace programs {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

host::ElfClass ElfClassOf(const std::string& path) {
  host::ElfClass elfClass = host::ElfClass::None;
  return host::ReadElfClass(path, elfClass) == host::Error::None ? elfClass : host::ElfClass::None;
}

bool IsFile(const std::string& path) {
  host::Info info;
  return host::StatPath(path, info) == host::Error::None && info.isRegular;
}

// The folders where installations keep their loaders and libraries, from the folder of
// the program: beside it, and ../lib/wine, ../lib32/wine, ../lib64/wine and
// ../lib/<multiarch triplet>/wine.
std::vector<std::string> LoaderFolders(const std::string& binFolder) {
  const std::string up = FolderOf(binFolder);
  std::vector<std::string> folders = {binFolder, up + "/lib/wine", up + "/lib32/wine", up + "/lib64/wine"};
  host::FileHandle lib;
  std::vector<std::string> names;
  if (host::OpenRoot(up + "/lib", lib) == host::Error::None &&
      host::ListBeneath(lib, "", names) == host::Error::None) {
    for (const std::string& name : names) {
      if (name.find("-linux-gnu") != std::string::npos)
        folders.push_back(std::string(up).append("/lib/").append(name).append("/wine"));
    }
  }
  return folders;
}

// A 32-bit core that wine loads: a 32-bit loader (the program itself, "wine" or
// "wine-preloader"), the 32-bit Unix side of ntdll of the classic layout, or the 32-bit
// Windows ntdll of a WoW64 build. An i386-windows folder alone says nothing: a 64-bit
// installation keeps stray 32-bit libraries there.
bool Has32BitCore(const std::string& program, const std::vector<std::string>& folders) {
  if (ElfClassOf(program) == host::ElfClass::Bits32) return true;
  for (const std::string& folder : folders) {
    for (const char* loader : {"/wine", "/wine-preloader"}) {
      if (ElfClassOf(folder + loader) == host::ElfClass::Bits32) return true;
    }
    if (IsFile(folder + "/i386-unix/ntdll.so") || IsFile(folder + "/i386-windows/ntdll.dll")) return true;
  }
  return false;
}

bool Has64BitCore(const std::string& program, const std::vector<std::string>& folders) {
  if (ElfClassOf(program) == host::ElfClass::Bits64) return true;
  for (const std::string& folder : folders) {
    if (IsFile(folder + "/wine64") || IsFile(folder + "/x86_64-unix/ntdll.so")) return true;
  }
  return false;
}

void AddOnce(std::vector<std::string>& to, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (std::find(to.begin(), to.end(), folder) == to.end()) to.push_back(folder);
  }
}

WineArch NewPrefixArch(bool has32, bool has64) {
  const std::optional<std::string> named = host::Environment("WINEARCH");
  if (named == "win32") return WineArch::Win32;
  if (named == "win64") return WineArch::Win64;
  if (has64) return WineArch::Win64;
  return has32 ? WineArch::Win32 : WineArch::Unknown;
}

}  // namespace

std::optional<Wine> FindWine() {
  std::string program;
  if (host::FindOnSearchPath("wine", program) != host::Error::None) return std::nullopt;
  std::vector<std::string> folders = LoaderFolders(FolderOf(program));
  std::string real;
  if (host::RealPath(program, real) == host::Error::None) {
    AddOnce(folders, LoaderFolders(FolderOf(real)));
  } else {
    real = program;
  }
  const bool has32 = Has32BitCore(real, folders);
  const bool has64 = Has64BitCore(real, folders);
  return Wine{QString::fromStdString(program), has32 || !has64, NewPrefixArch(has32, has64)};
}

}  // namespace programs
