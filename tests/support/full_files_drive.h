#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/dos/drive.h"

namespace test {

// One spelling of a host path, whichever separators it was written with.
std::string SamePath(const std::string& hostPath);

// A drive that passes everything to another one, except that the files at the given host
// paths take no byte written to them, as on a medium that is full.
class FullFilesDrive : public dos::Drive {
 public:
  FullFilesDrive(std::shared_ptr<dos::Drive> inner, std::shared_ptr<const std::set<std::string>> fullFiles)
      : inner_(std::move(inner)), fullFiles_(std::move(fullFiles)) {}

  dos::ErrorCode Resolve(const dos::DosNames& path, dos::Lookup& out) override {
    return inner_->Resolve(path, out);
  }
  dos::ErrorCode List(const dos::DosNames& folder, std::vector<dos::DirEntry>& entries) override {
    return inner_->List(folder, entries);
  }
  dos::ErrorCode Open(const dos::DosNames& path, dos::OpenMode mode,
                      std::unique_ptr<dos::DriveFile>& file) override;
  dos::ErrorCode Create(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) override;
  dos::ErrorCode MakeDir(const dos::DosNames& path) override { return inner_->MakeDir(path); }
  dos::ErrorCode RemoveDir(const dos::DosNames& path) override { return inner_->RemoveDir(path); }
  dos::ErrorCode Erase(const dos::DosNames& path) override { return inner_->Erase(path); }
  std::string VolumeLabel() override { return inner_->VolumeLabel(); }
  bool ReadOnly() const override { return inner_->ReadOnly(); }
  std::string HostPath(const dos::DosNames& path) override { return inner_->HostPath(path); }

 private:
  void MakeFullWhenListed(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file);

  std::shared_ptr<dos::Drive> inner_;
  std::shared_ptr<const std::set<std::string>> fullFiles_;
};

}  // namespace test
