/*
 * Makes drives from host paths by looking at what each path holds. OpenDrive gives a folder a
 * host-folder drive and tries a file against the table of image kinds, whose first match decides
 * both the drive and the wording of a failure. A missing path can become a new blank floppy image,
 * which is then opened through OpenDrive like an existing one. Floppy stacks get their disks
 * through the two functions in Fat12FloppyDisks.
 */
#include "platform/mapping/open_drive.h"

#include <array>

#include "platform/fat12_image/fat12_drive.h"
#include "platform/floppy_stack/floppy_stack_drive.h"
#include "platform/host/files.h"
#include "platform/host_folder/host_folder_drive.h"
#include "platform/iso_image/iso_drive.h"
#include "platform/mapping/image_marks.h"

namespace mapping {
namespace {

// A kind of image drive: how it knows a file of its kind by content, what a user calls
// such a file, and its drive of one (empty with the code when the file is of its kind
// but cannot be used).
struct ImageKind {
  bool (*recognises)(const std::string& hostPath);
  const char* name;
  std::shared_ptr<dos::Drive> (*open)(const std::string& hostPath, bool readOnly, dos::ErrorCode& error);
};

// The flag is left unnamed because OpenIsoDrive takes none; the parameter is there to fit
// ImageKind::open.
std::shared_ptr<dos::Drive> OpenIsoImage(const std::string& hostPath, bool, dos::ErrorCode& error) {
  return OpenIsoDrive(hostPath, error);
}

// Wider than what can be opened: a file that only calls itself FAT12 is matched here, so that a
// failure to open it is reported as a damaged floppy image.
bool IsFloppyImage(const std::string& hostPath) {
  return dos::IsFat12Image(hostPath) || CallsItselfFat12(hostPath);
}

std::shared_ptr<dos::Drive> OpenFloppyImage(const std::string& hostPath, bool readOnly, dos::ErrorCode& error) {
  return OpenFat12Drive(hostPath, error, readOnly);
}

// Every kind of image drive, tried in this order.
constexpr std::array<ImageKind, 2> kImageKinds = {{
    {&dos::IsIsoImage, "CD image", &OpenIsoImage},
    {&IsFloppyImage, "floppy image", &OpenFloppyImage},
}};

std::string Damaged(const ImageKind& kind, dos::ErrorCode code) {
  return std::string("is a damaged ") + kind.name + " (" + dos::IoErrorText(code) + ")";
}

// Writes the blank file system first and then hands the same open image on to the drive, so the
// file is not opened again by name.
std::shared_ptr<dos::Drive> BlankWorkFloppy(host::ImageFile image, const std::string& folder,
                                            const std::string& label, dos::ErrorCode& error) {
  error = dos::WriteBlankFloppy(image, label, dos::Fat12Durability::AtEnd);
  return error == dos::kOk ? OpenFat12Image(std::move(image), folder, error) : nullptr;
}

std::shared_ptr<dos::Drive> OpenNamedFloppy(const std::string& hostFile, dos::ErrorCode& error) {
  return OpenFat12Drive(hostFile, error);
}

// The path must hold a slash. "/a/b.img" gives "/a", and "/b.img" gives "/" where the plain cut
// would give an empty string.
std::string ParentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool IsFolder(const std::string& hostPath) {
  host::Info info;
  return host::StatPath(hostPath, info) == host::Error::None && info.isDirectory;
}

// A read-only drive gets no new file, since nothing could be written to it. The slash is tested
// before ParentOf, which relies on one.
std::shared_ptr<dos::Drive> NewFloppy(const std::string& hostPath, bool readOnly, std::string& why) {
  if (readOnly || hostPath.find('/') == std::string::npos || !IsFolder(ParentOf(hostPath))) {
    why = "does not exist";
    return nullptr;
  }
  if (const dos::ErrorCode error = dos::CreateBlankFloppy(hostPath, {}); error != dos::kOk) {
    why = "cannot be made a new floppy image (" + dos::IoErrorText(error) + ")";
    return nullptr;
  }
  // Called without WhenMissing, so a file that has vanished again is refused and not made a second
  // time.
  return OpenDrive(hostPath, readOnly, why);
}

}  // namespace

std::shared_ptr<dos::Drive> OpenDrive(const std::string& hostPath, bool readOnly, std::string& why,
                                      WhenMissing missing) {
  why.clear();
  host::Info info;
  const host::Error error = host::StatPath(hostPath, info);
  if (error == host::Error::NoEntry && missing == WhenMissing::NewFloppy)
    return NewFloppy(hostPath, readOnly, why);
  // NotADirectory means that a part of the path before the last is a file; no floppy is made for
  // that, even with NewFloppy.
  if (error == host::Error::NoEntry || error == host::Error::NotADirectory) {
    why = "does not exist";
    return nullptr;
  }
  if (error != host::Error::None) {
    why = "cannot be read";
    return nullptr;
  }
  if (info.isDirectory) return std::make_shared<dos::HostFolderDrive>(hostPath, readOnly);
  for (const ImageKind& kind : kImageKinds) {
    if (!kind.recognises(hostPath)) continue;
    dos::ErrorCode code = dos::kOk;
    std::shared_ptr<dos::Drive> drive = kind.open(hostPath, readOnly, code);
    if (!drive) why = Damaged(kind, code);
    // The first kind that matches is final: when its open fails, the empty drive is returned with
    // the reason and no other kind is tried.
    return drive;
  }
  why = IsUdfImage(hostPath) ? "is a UDF image; the launcher reads ISO 9660 CD images and FAT floppy images"
                             : "is neither a folder nor a CD or floppy image";
  return nullptr;
}

// Looks at the file's content again, so the wording follows what the path holds now, not what it
// held when it was mapped.
std::string DamageText(const std::string& hostPath, dos::ErrorCode code) {
  for (const ImageKind& kind : kImageKinds) {
    if (kind.recognises(hostPath)) return Damaged(kind, code);
  }
  return "cannot be read (" + dos::IoErrorText(code) + ")";
}

namespace {

// Makes only the last part of the path, beneath an opened parent; a missing parent is a failure.
bool MakeFolder(const std::string& hostFolder) {
  host::FileHandle parent;
  return host::OpenRoot(ParentOf(hostFolder), parent) == host::Error::None &&
         host::MakeFolderBeneath(parent, hostFolder.substr(hostFolder.rfind('/') + 1)) == host::Error::None;
}

}  // namespace

std::shared_ptr<dos::Drive> OpenFloppyFolder(const std::string& hostFolder, std::string& why) {
  why.clear();
  if (!IsFolder(hostFolder) && !MakeFolder(hostFolder)) {
    why = "is no folder and cannot be made one";
    return nullptr;
  }
  dos::ErrorCode error = dos::kOk;
  std::shared_ptr<dos::Drive> drive = OpenFloppyStack(hostFolder, Fat12FloppyDisks(), error);
  if (!drive) why = "cannot hold floppy images (" + dos::IoErrorText(error) + ")";
  return drive;
}

// The first function makes a new blank disk, the second opens a disk already stored under a name.
dos::FloppyDisks Fat12FloppyDisks() { return {&BlankWorkFloppy, &OpenNamedFloppy}; }

// Does not check the folder, unlike OpenDrive, so there is no failure to report.
void MapFolder(dos::DriveTable& table, char letter, const std::string& hostFolder, bool readOnly) {
  table.Map(letter, std::make_shared<dos::HostFolderDrive>(hostFolder, readOnly), hostFolder);
}

}  // namespace mapping
