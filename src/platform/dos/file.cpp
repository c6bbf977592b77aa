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

File::~File() = default;

ErrorCode File::Reset(FileMode mode, unsigned recSize) {
  file_.reset();
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(name_, entry); code != kOk) return detail::Fail(code);
  const bool writing = mode != FileMode::ReadOnly;
  if (!entry.Exists()) return detail::Fail(writing && entry.lookup.blocked ? kAccessDenied : kFileNotFound);
  const bool refused = entry.IsDirectory() || entry.lookup.entry.special;
  if (refused || (writing && (entry.readOnlyDrive || entry.IsReadOnly()))) return detail::Fail(kAccessDenied);
  if (const ErrorCode code = entry.drive->Open(entry.path, DriveMode(mode), file_); code != kOk) {
    file_.reset();
    return detail::Fail(code);
  }
  recSize_ = recSize == 0 ? 128 : recSize;
  readOnlyDrive_ = entry.readOnlyDrive;
  return kOk;
}

ErrorCode File::Rewrite(unsigned recSize) {
  file_.reset();
  detail::Resolved entry;
  if (const ErrorCode code = detail::Resolve(name_, entry); code != kOk) return detail::Fail(code);
  if (entry.IsRoot() || entry.readOnlyDrive || entry.lookup.blocked) return detail::Fail(kAccessDenied);
  if (entry.Exists() && (entry.IsDirectory() || entry.lookup.entry.special || entry.IsReadOnly())) {
    return detail::Fail(kAccessDenied);
  }
  if (!entry.Exists() && !IsValidShortName(UpperCase(entry.LastName()))) return detail::Fail(kPathNotFound);
  if (const ErrorCode code = entry.drive->Create(entry.path, file_); code != kOk) {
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
  const ErrorCode code = file_->Read(buffer, std::size_t{count} * recSize_, done);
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
  file_.reset();
  return detail::Fail(code);
}

ErrorCode GetFTime(const File& file, std::uint32_t& time) {
  if (!file.IsOpen() || file.file_->GetStamp(time) != kOk) return kInvalidHandle;
  return kOk;
}

ErrorCode SetFTime(File& file, std::uint32_t time) {
  if (!file.IsOpen()) return kInvalidHandle;
  if (file.readOnlyDrive_) return kAccessDenied;
  return file.file_->SetStamp(time);
}

bool SameFile(const std::string& a, const std::string& b) {
  detail::Resolved first;
  detail::Resolved second;
  return detail::Resolve(a, first) == kOk && first.Exists() && detail::Resolve(b, second) == kOk &&
         second.Exists() && first.lookup.entry.id == second.lookup.entry.id;
}

bool HoldsMediumOf(const std::string& path, const std::string& onto) {
  DosPath target;
  if (MakeAbsolute(onto, target) != kOk) return false;
  const DriveMapping* mapping = Drives().Find(target.drive);
  if (mapping == nullptr) return false;
  const std::vector<EntryId> media = mapping->drive->MediumFiles();
  if (media.empty()) return false;
  detail::Resolved entry;
  if (detail::Resolve(path, entry) != kOk || !entry.Exists() || entry.drive->HostPath(entry.path).empty())
    return false;
  return std::find(media.begin(), media.end(), entry.lookup.entry.id) != media.end();
}

}  // namespace dos
