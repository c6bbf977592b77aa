/*
 * Opens, creates and moves records through a drive's file handle. Reset and Rewrite look the name
 * up with Find, apply the DOS refusals to what it found, and only then let the held folder or the
 * drive fill file_, which the block calls, Close and the time stamps need. File's operations pass
 * failures through detail::Fail, which sets the pending I/O result, except for code 1 from
 * BlockCopy; GetFTime and SetFTime bypass it.
 */
#include "platform/dos/file.h"

#include <algorithm>
#include <vector>

#include "platform/dos/path_lookup.h"
#include "platform/dos/short_names.h"

namespace dos {
namespace {

OpenMode DriveMode(FileMode mode) {
  switch (mode) {
    case FileMode::ReadOnly:
      return OpenMode::Read;
    case FileMode::WriteOnly:
      return OpenMode::Write;
    case FileMode::ReadWrite:
      break;
  }
  return OpenMode::ReadWrite;
}

}  // namespace

File::File(const Folder& folder, const std::string& name) : name_(folder.Path() + "\\" + name) {
  // "." and ".." and a path go the DOS way, from the drive's root.
  if (!folder.Held() || name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
    return;
  // Set only past the checks above; while it is null, Find resolves the whole name_ instead.
  folder_ = &folder;
  entryName_ = name;
}

File::~File() = default;

ErrorCode File::Find(detail::Resolved& entry) const {
  if (folder_ == nullptr) return detail::Resolve(name_, entry);
  entry = detail::Resolved();
  entry.drive = folder_->drive_;
  entry.readOnlyDrive = folder_->readOnlyDrive_;
  // Handed to entry.drive, this path would start at the drive's root, so OpenFound and CreateFound
  // go through held_ whenever folder_ is set.
  entry.path.push_back(entryName_);  // below the folder
  return folder_->held_->Resolve(entryName_, entry.lookup);
}

ErrorCode File::OpenFound(const detail::Resolved& entry, OpenMode mode) {
  return folder_ != nullptr ? folder_->held_->Open(entryName_, mode, file_)
                            : entry.drive->Open(entry.path, mode, file_);
}

ErrorCode File::CreateFound(const detail::Resolved& entry) {
  return folder_ != nullptr ? folder_->held_->Create(entryName_, file_) : entry.drive->Create(entry.path, file_);
}

ErrorCode File::Reset(FileMode mode, unsigned recSize) {
  // Drops a file still open from before, so a Reset that fails leaves nothing open.
  file_.reset();
  detail::Resolved entry;
  if (const ErrorCode code = Find(entry); code != kOk) return detail::Fail(code);
  const bool writing = mode != FileMode::ReadOnly;
  // A blocked name gives 5 when writing is asked for, but 2 for a read.
  if (!entry.Exists()) return detail::Fail(writing && entry.lookup.blocked ? kAccessDenied : kFileNotFound);
  const bool refused = entry.IsDirectory() || entry.lookup.entry.special;
  if (refused || (writing && (entry.readOnlyDrive || entry.IsReadOnly()))) return detail::Fail(kAccessDenied);
  if (const ErrorCode code = OpenFound(entry, DriveMode(mode)); code != kOk) {
    // IsOpen tests only this pointer, so nothing may stay in it after a failed open.
    file_.reset();
    return detail::Fail(code);
  }
  // Never left at 0, because the block calls divide by it.
  recSize_ = recSize == 0 ? 128 : recSize;
  readOnlyDrive_ = entry.readOnlyDrive;
  return kOk;
}

ErrorCode File::Rewrite(unsigned recSize) {
  file_.reset();
  detail::Resolved entry;
  if (const ErrorCode code = Find(entry); code != kOk) return detail::Fail(code);
  if (entry.IsRoot() || entry.readOnlyDrive || entry.lookup.blocked) return detail::Fail(kAccessDenied);
  if (entry.Exists() && (entry.IsDirectory() || entry.lookup.entry.special || entry.IsReadOnly())) {
    return detail::Fail(kAccessDenied);
  }
  // Only a new name must fit 8.3; an existing entry is cut to length 0 whatever its name.
  if (!entry.Exists() && !IsValidShortName(UpperCase(entry.LastName()))) return detail::Fail(kPathNotFound);
  if (const ErrorCode code = CreateFound(entry); code != kOk) {
    file_.reset();
    return detail::Fail(code);
  }
  recSize_ = recSize == 0 ? 128 : recSize;
  readOnlyDrive_ = false;
  return kOk;
}

ErrorCode File::BlockRead(void* buffer, unsigned count, unsigned& result) {
  result = 0;
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  std::size_t done = 0;
  // Widened before multiplying, so that a large count does not wrap in unsigned arithmetic.
  const ErrorCode code = file_->Read(buffer, std::size_t{count} * recSize_, done);
  // Whole records only: 3 records of 128 ask for 384 bytes, and 300 done give 2. It is set on
  // failure too.
  result = static_cast<unsigned>(done / recSize_);
  return detail::Fail(code);
}

ErrorCode File::BlockWrite(const void* buffer, unsigned count, unsigned& result) {
  result = 0;
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  std::size_t done = 0;
  const ErrorCode code = file_->Write(buffer, std::size_t{count} * recSize_, done);
  result = static_cast<unsigned>(done / recSize_);
  return detail::Fail(code);
}

ErrorCode File::BlockCopy(File& source, unsigned count, unsigned& result) {
  result = 0;
  if (!IsOpen() || !source.IsOpen()) return detail::Fail(kFileNotOpen);
  std::size_t done = 0;
  const ErrorCode code = file_->CopyFrom(*source.file_, std::size_t{count} * recSize_, done);
  result = static_cast<unsigned>(done / recSize_);
  return code == kInvalidFunction ? code : detail::Fail(code);
}

ErrorCode File::Close() {
  if (!IsOpen()) return detail::Fail(kFileNotOpen);
  const ErrorCode code = file_->Close();
  // The handle goes even when closing failed, so a second Close reports a file that is not open.
  file_.reset();
  return detail::Fail(code);
}

ErrorCode GetFTime(const File& file, std::uint32_t& time) {
  if (!file.IsOpen() || file.file_->GetStamp(time) != kOk) return kInvalidHandle;
  return kOk;
}

ErrorCode SetFTime(File& file, std::uint32_t time) {
  if (!file.IsOpen()) return kInvalidHandle;
  // Reachable because Reset may open a file on a read-only drive for reading.
  if (file.readOnlyDrive_) return kAccessDenied;
  return file.file_->SetStamp(time);
}

bool SameFile(const std::string& a, const std::string& b) {
  detail::Resolved first;
  detail::Resolved second;
  // Compares the entries' ids, not the spelling, so a relative and an absolute path to one file
  // match.
  return detail::Resolve(a, first) == kOk && first.Exists() && detail::Resolve(b, second) == kOk &&
         second.Exists() && first.lookup.entry.id == second.lookup.entry.id;
}

MediumFilesOf::MediumFilesOf(const std::string& onto) {
  DosPath target;
  // On failure media_ stays empty and Hold answers false for every path.
  if (MakeAbsolute(onto, target) != kOk) return;
  if (const DriveMapping* mapping = Drives().Find(target.drive)) media_ = mapping->drive->MediumFiles();
}

bool MediumFilesOf::Hold(const std::string& path) const {
  if (media_.empty()) return false;
  detail::Resolved entry;
  if (detail::Resolve(path, entry) != kOk || !entry.Exists() || entry.drive->HostPath(entry.path).empty())
    return false;
  return std::find(media_.begin(), media_.end(), entry.lookup.entry.id) != media_.end();
}

}  // namespace dos
