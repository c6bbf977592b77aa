#include "platform/mapping/open_drive.h"

#include <array>

#include "platform/fat12_image/fat12_drive.h"
#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/host/files.h"
#include "platform/host/image_file.h"
#include "platform/host_folder/host_folder_drive.h"
#include "platform/iso_image/iso_drive.h"

namespace dos {
namespace {

// A kind of image drive: the drive of a file of its kind, which it knows by content.
// Empty with why left empty when the file is not of its kind; empty with why set when it
// is, but cannot be used (a damaged image, say).
using ImageKind = std::shared_ptr<Drive> (*)(const std::string& hostPath, bool readOnly, std::string& why);

std::shared_ptr<Drive> OpenIsoImage(const std::string& hostPath, bool, std::string& why) {
  if (!IsIsoImage(hostPath)) return nullptr;
  ErrorCode error = kOk;
  std::shared_ptr<Drive> drive = OpenIsoDrive(hostPath, error);
  if (!drive) why = "is a damaged CD image (" + IoErrorText(error) + ")";
  return drive;
}

std::shared_ptr<Drive> OpenFloppyImage(const std::string& hostPath, bool readOnly, std::string& why) {
  if (!IsFat12Image(hostPath)) return nullptr;
  ErrorCode error = kOk;
  std::shared_ptr<Drive> drive = OpenFat12Drive(hostPath, error, readOnly);
  if (!drive) why = "is a damaged floppy image (" + IoErrorText(error) + ")";
  return drive;
}

// A UDF file system names itself in the volume recognition sequence, from sector 16 on
// (2048-byte sectors): "BEA01", then "NSR02" or "NSR03", then "TEA01"; the ISO 9660
// descriptors of a bridge image may stand before them.
bool IsUdfImage(const std::string& hostPath) {
  host::ImageFile image;
  if (host::ImageFile::Open(hostPath, image, true) != host::Error::None) return false;
  for (std::uint64_t sector = 16; sector < 32; ++sector) {
    std::array<char, 7> head{};
    std::size_t done = 0;
    if (image.ReadAt(sector * 2048, head.data(), head.size(), done) != host::Error::None || done < head.size())
      return false;
    const std::string id(head.data() + 1, 5);
    if (id == "NSR02" || id == "NSR03") return true;
    // The sequence ends with its terminator or at the first sector that is none of it.
    if (id == "TEA01" || (id != "BEA01" && id != "CD001" && id != "CDW02" && id != "BOOT2")) return false;
  }
  return false;
}

std::shared_ptr<Drive> BlankWorkFloppy(host::ImageFile image, const std::string& folder, const std::string& label,
                                       ErrorCode& error) {
  error = WriteBlankFloppy(image, label, Fat12Durability::AtEnd);
  return error == kOk ? OpenFat12Image(std::move(image), folder, error) : nullptr;
}

std::shared_ptr<Drive> OpenNamedFloppy(const std::string& hostFile, ErrorCode& error) {
  return OpenFat12Drive(hostFile, error);
}

// Every kind of image drive, tried in this order.
constexpr std::array<ImageKind, 2> kImageKinds = {&OpenIsoImage, &OpenFloppyImage};

std::string ParentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool IsFolder(const std::string& hostPath) {
  host::Info info;
  return host::StatPath(hostPath, info) == host::Error::None && info.isDirectory;
}

std::shared_ptr<Drive> NewFloppy(const std::string& hostPath, bool readOnly, std::string& why) {
  if (readOnly || hostPath.find('/') == std::string::npos || !IsFolder(ParentOf(hostPath))) {
    why = "does not exist";
    return nullptr;
  }
  if (const ErrorCode error = CreateBlankFloppy(hostPath, {}); error != kOk) {
    why = "cannot be made a new floppy image (" + IoErrorText(error) + ")";
    return nullptr;
  }
  return OpenDrive(hostPath, readOnly, why);
}

}  // namespace

std::shared_ptr<Drive> OpenDrive(const std::string& hostPath, bool readOnly, std::string& why,
                                 WhenMissing missing) {
  why.clear();
  host::Info info;
  const host::Error error = host::StatPath(hostPath, info);
  if (error == host::Error::NoEntry && missing == WhenMissing::NewFloppy)
    return NewFloppy(hostPath, readOnly, why);
  if (error == host::Error::NoEntry || error == host::Error::NotADirectory) {
    why = "does not exist";
    return nullptr;
  }
  if (error != host::Error::None) {
    why = "cannot be read";
    return nullptr;
  }
  if (info.isDirectory) return std::make_shared<HostFolderDrive>(hostPath, readOnly);
  for (ImageKind kind : kImageKinds) {
    if (std::shared_ptr<Drive> drive = kind(hostPath, readOnly, why); drive || !why.empty()) return drive;
  }
  why = IsUdfImage(hostPath) ? "is a UDF image; the launcher reads ISO 9660 CD images and FAT floppy images"
                             : "is neither a folder nor a CD or floppy image";
  return nullptr;
}

namespace {

bool MakeFolder(const std::string& hostFolder) {
  host::FileHandle parent;
  return host::OpenRoot(ParentOf(hostFolder), parent) == host::Error::None &&
         host::MakeFolderBeneath(parent, hostFolder.substr(hostFolder.rfind('/') + 1)) == host::Error::None;
}

}  // namespace

std::shared_ptr<Drive> OpenFloppyFolder(const std::string& hostFolder, std::string& why) {
  why.clear();
  if (!IsFolder(hostFolder) && !MakeFolder(hostFolder)) {
    why = "is no folder and cannot be made one";
    return nullptr;
  }
  ErrorCode error = kOk;
  std::shared_ptr<Drive> drive = OpenFloppyStack(hostFolder, Fat12FloppyDisks(), error);
  if (!drive) why = "cannot hold floppy images (" + IoErrorText(error) + ")";
  return drive;
}

FloppyDisks Fat12FloppyDisks() { return {&BlankWorkFloppy, &OpenNamedFloppy}; }

void MapFolder(DriveTable& table, char letter, const std::string& hostFolder, bool readOnly) {
  table.Map(letter, std::make_shared<HostFolderDrive>(hostFolder, readOnly), hostFolder);
}

}  // namespace dos
