#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drive.h"

namespace test {

// A drive that keeps its files in memory, so that what the DOS layer does with it can
// only go through the drive interface: it has no host entries at all. It holds at most
// capacity bytes of file data; a write beyond them is a short one with kDiskFull.
class MemoryDrive : public dos::Drive {
 public:
  explicit MemoryDrive(std::size_t capacity = 1 << 20) : capacity_(capacity) {}

  dos::ErrorCode Resolve(const dos::DosNames& path, dos::Lookup& out) override;
  dos::ErrorCode List(const dos::DosNames& folder, std::vector<dos::DirEntry>& entries) override;
  dos::ErrorCode Open(const dos::DosNames& path, dos::OpenMode, std::unique_ptr<dos::DriveFile>& file) override;
  dos::ErrorCode Create(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) override;
  dos::ErrorCode MakeDir(const dos::DosNames& path) override;
  dos::ErrorCode RemoveDir(const dos::DosNames& path) override;
  dos::ErrorCode Erase(const dos::DosNames& path) override;
  std::string VolumeLabel() override { return "ram disk"; }
  bool ReadOnly() const override { return readOnly_; }

  // Set-up of a test: the DOS attributes of an entry (the folder bit stays as it is).
  void SetAttributes(const dos::DosNames& path, std::uint8_t attr);
  // From now on the drive refuses every change, as a write-protected medium.
  void SetReadOnly() { readOnly_ = true; }

 private:
  struct Node {
    bool folder = true;
    std::string data;
    std::map<std::string, Node> children;
    std::uint64_t id = 0;
    std::uint32_t stamp = 0;
    std::uint8_t attr = 0;
  };
  class File;

  static dos::DirEntry EntryOf(const std::string& name, const Node& node);
  Node* Find(const dos::DosNames& path);
  Node* ParentOf(const dos::DosNames& path);
  std::size_t Used() const;

  Node root_;
  std::uint64_t lastId_ = 0;
  bool readOnly_ = false;
  std::size_t capacity_;
};

}  // namespace test
