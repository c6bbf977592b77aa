/*
 * Wraps a drive so that chosen files open as usual but refuse data. Open and Create let the inner
 * drive do the work, then swap the file for a wrapper when its host path is in the shared set.
 * Reads, stamps and the close still reach the real file.
 */
#include "support/full_files_drive.h"

#include "support/temp_drives.h"

namespace test {
namespace {

class FullFile : public dos::DriveFile {
 public:
  explicit FullFile(std::unique_ptr<dos::DriveFile> inner) : inner_(std::move(inner)) {}

  dos::ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override {
    return inner_->Read(buffer, size, done);
  }
  dos::ErrorCode Write(const void*, std::size_t, std::size_t& done) override {
    // Nothing is passed on, so the inner file keeps its content.
    done = 0;
    return dos::kDiskFull;
  }
  dos::ErrorCode GetStamp(std::uint32_t& stamp) override { return inner_->GetStamp(stamp); }
  dos::ErrorCode SetStamp(std::uint32_t stamp) override { return inner_->SetStamp(stamp); }
  dos::ErrorCode Close() override { return inner_->Close(); }
  dos::EntryId Id() const override { return inner_->Id(); }

 private:
  std::unique_ptr<dos::DriveFile> inner_;
};

}  // namespace

// Works on the text alone, so the file need not exist. Paths in the set must have this form, or
// the lookup misses them.
std::string SamePath(const std::string& hostPath) { return HostText(HostPath(hostPath).lexically_normal()); }

void FullFilesDrive::MakeFullWhenListed(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) {
  // The set is consulted only here, so a path added later does not affect a file already open.
  if (file && fullFiles_->contains(SamePath(inner_->HostPath(path)))) {
    file = std::make_unique<FullFile>(std::move(file));
  }
}

dos::ErrorCode FullFilesDrive::Open(const dos::DosNames& path, dos::OpenMode mode,
                                    std::unique_ptr<dos::DriveFile>& file) {
  const dos::ErrorCode code = inner_->Open(path, mode, file);
  MakeFullWhenListed(path, file);
  return code;
}

dos::ErrorCode FullFilesDrive::Create(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) {
  const dos::ErrorCode code = inner_->Create(path, file);
  MakeFullWhenListed(path, file);
  return code;
}

}  // namespace test
