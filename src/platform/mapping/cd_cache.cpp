#include "platform/mapping/cd_cache.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/dos/drive_table.h"
#include "platform/host/environment.h"
#include "platform/host/files.h"

namespace dos {
namespace {

std::string CacheBase() {
  const std::optional<std::string> xdg = host::Environment("XDG_CACHE_HOME");
  return xdg && xdg->starts_with('/') ? *xdg : host::HomeFolder() + "/.cache";
}

// The label as a host name: letters, digits, "-" and "_", the rest as "_".
std::string LabelPart(Drive& drive) {
  std::string label = drive.VolumeLabel();
  for (char& c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return label.empty() ? "CD" : label;
}

std::string MediumKey(const host::Info& info) {
  char key[17];
  std::snprintf(key, sizeof key, "%016zx",
                std::hash<std::string>{}(std::to_string(info.size) + ":" + std::to_string(info.mtimeSeconds)));
  return key;
}

std::string Refusal(const std::string& folder, host::Privacy privacy) {
  switch (privacy) {
    case host::Privacy::NotAFolder:
      return "The setup cache " + folder + " is not a folder";
    case host::Privacy::OtherOwner:
      return "The setup cache " + folder + " belongs to another user";
    case host::Privacy::OthersWrite:
      return "The setup cache " + folder + " can be written by other users";
    case host::Privacy::Private:
      break;
  }
  return {};
}

std::string Failure(const std::string& folder, host::Error error) {
  return "The setup cache " + folder + " cannot be made (" +
         IoErrorText(host::DosCode(error, kWriteFault, true)) + ")";
}

// Holds a folder, the next level down, once it is found private.
bool Enter(host::Error error, host::Privacy privacy, const std::string& folder, std::string& why) {
  if (error != host::Error::None) {
    why = Failure(folder, error);
  } else if (privacy != host::Privacy::Private) {
    why = Refusal(folder, privacy);
  }
  return why.empty();
}

}  // namespace

// Every level is held as it is checked, so that nothing can be swapped in between.
std::string CdCacheFolder(char letter, std::string& why) {
  why.clear();
  const DriveMapping* drive = Drives().Find(letter);
  host::Info info;
  if (drive == nullptr || host::StatPath(drive->hostRoot, info) != host::Error::None) {
    why = "The CD cannot be found";
    return {};
  }
  const std::string base = CacheBase();
  host::Privacy privacy = host::Privacy::Private;
  host::FileHandle held;
  host::Error error = host::MakeFolders(base);
  if (error == host::Error::None) error = host::OpenOwnFolder(base, held, privacy, false);
  if (!Enter(error, privacy, base, why)) return {};
  std::string folder = base;
  for (const std::string& name : {std::string("orvcd"), LabelPart(*drive->drive) + "-" + MediumKey(info)}) {
    folder += "/" + name;
    host::FileHandle child;
    error = host::OpenPrivateChild(held, name, child, privacy);
    if (!Enter(error, privacy, folder, why)) return {};
    held = std::move(child);
  }
  return folder;
}

std::string NewPreparationFolder(const std::string& cacheFolder, const std::string& finalName, ErrorCode& error) {
  host::FileHandle folder;
  std::string name;
  host::Error made = host::OpenRoot(cacheFolder, folder);
  if (made == host::Error::None) made = host::MakeUniqueChild(folder, "." + finalName + ".", name);
  error = host::DosCode(made, kWriteFault, true);
  return error == kOk ? name : std::string();
}

bool HasPreparedFolder(const std::string& cacheFolder, const std::string& finalName) {
  host::FileHandle folder;
  host::Info info;
  bool isLink = false;
  return host::OpenRoot(cacheFolder, folder) == host::Error::None &&
         host::StatChild(folder, finalName, info, isLink) == host::Error::None && info.isDirectory && !isLink;
}

ErrorCode PlacePreparedFolder(const std::string& cacheFolder, const std::string& prepared,
                              const std::string& finalName) {
  host::FileHandle folder;
  host::Error error = host::OpenRoot(cacheFolder, folder);
  if (error == host::Error::None) error = host::RenameChildNoReplace(folder, prepared, finalName);
  return error == host::Error::Exists ? kAlreadyExists : host::DosCode(error, kWriteFault, true);
}

std::string SetAsidePreparedFolder(const std::string& cacheFolder, const std::string& name, ErrorCode& error) {
  host::FileHandle folder;
  const std::string aside = "." + name + "." + host::UniqueTag() + ".old";
  host::Error moved = host::OpenRoot(cacheFolder, folder);
  if (moved == host::Error::None) moved = host::RenameChildNoReplace(folder, name, aside);
  error = host::DosCode(moved, kWriteFault, true);
  return error == kOk ? aside : std::string();
}

void RemovePreparationFolder(const std::string& cacheFolder, const std::string& prepared) {
  host::FileHandle folder;
  if (host::OpenRoot(cacheFolder, folder) == host::Error::None) host::RemoveChildFolder(folder, prepared);
}

ErrorCode WriteLabelFile(const std::string& cacheFolder, const std::string& prepared, const std::string& label) {
  host::FileHandle folder;
  host::FileHandle file;
  const std::string line = label + "\n";
  std::size_t done = 0;
  host::Error error = host::OpenRoot(cacheFolder, folder);
  if (error == host::Error::None)
    error = host::OpenBeneath(folder, prepared + "/" + kLabelFile, host::kWrite | host::kCreateNew, file);
  if (error == host::Error::None) error = host::WriteFile(file, line.data(), line.size(), done);
  if (error == host::Error::None) error = host::CloseFile(file);
  return host::DosCode(error, kWriteFault, true);
}

}  // namespace dos
