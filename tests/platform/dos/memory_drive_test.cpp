#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/mapping/host_paths.h"

namespace {

// A drive that keeps its files in memory: the DOS layer must do everything through the
// drive interface, since this drive has no host entries at all.
class MemoryDrive : public dos::Drive {
 public:
  dos::ErrorCode Resolve(const dos::DosNames& path, dos::Lookup& out) override {
    out = dos::Lookup();
    Node* node = &root_;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (!node->folder) return dos::kPathNotFound;
      const auto child = node->children.find(Upper(path[i]));
      if (child == node->children.end()) {
        if (i + 1 < path.size()) return dos::kPathNotFound;
        return dos::kOk;
      }
      out.dosNames.push_back(child->first);
      node = &child->second;
    }
    out.exists = true;
    out.entry = EntryOf(out.dosNames.empty() ? std::string() : out.dosNames.back(), *node);
    return dos::kOk;
  }
  dos::ErrorCode List(const dos::DosNames& folder, std::vector<dos::DirEntry>& entries) override {
    Node* node = Find(folder);
    if (node == nullptr || !node->folder) return dos::kPathNotFound;
    for (const auto& [name, child] : node->children) entries.push_back(EntryOf(name, child));
    return dos::kOk;
  }
  dos::ErrorCode Open(const dos::DosNames& path, dos::OpenMode, std::unique_ptr<dos::DriveFile>& file) override {
    Node* node = Find(path);
    if (node == nullptr) return dos::kFileNotFound;
    file = std::make_unique<MemoryFile>(*node);
    return dos::kOk;
  }
  dos::ErrorCode Create(const dos::DosNames& path, std::unique_ptr<dos::DriveFile>& file) override {
    Node* parent = Find(dos::DosNames(path.begin(), path.end() - 1));
    Node& node = parent->children[Upper(path.back())];
    node = Node{false, {}, {}, ++lastId_};
    file = std::make_unique<MemoryFile>(node);
    return dos::kOk;
  }
  dos::ErrorCode MakeDir(const dos::DosNames& path) override {
    Find(dos::DosNames(path.begin(), path.end() - 1))->children[Upper(path.back())] =
        Node{true, {}, {}, ++lastId_};
    return dos::kOk;
  }
  dos::ErrorCode RemoveDir(const dos::DosNames& path) override {
    if (!Find(path)->children.empty()) return dos::kAccessDenied;
    return Erase(path);
  }
  dos::ErrorCode Erase(const dos::DosNames& path) override {
    Find(dos::DosNames(path.begin(), path.end() - 1))->children.erase(Upper(path.back()));
    return dos::kOk;
  }
  std::string VolumeLabel() override { return "ram disk"; }
  bool ReadOnly() const override { return false; }

 private:
  struct Node {
    bool folder = true;
    std::string data;
    std::map<std::string, Node> children;
    std::uint64_t id = 0;
  };

  class MemoryFile : public dos::DriveFile {
   public:
    explicit MemoryFile(Node& node) : node_(node) {}
    dos::ErrorCode Read(void* buffer, std::size_t size, std::size_t& done) override {
      done = node_.data.copy(static_cast<char*>(buffer), size, position_);
      position_ += done;
      return dos::kOk;
    }
    dos::ErrorCode Write(const void* buffer, std::size_t size, std::size_t& done) override {
      node_.data.replace(position_, size, static_cast<const char*>(buffer), size);
      position_ += done = size;
      return dos::kOk;
    }
    dos::ErrorCode GetStamp(std::uint32_t& stamp) override {
      stamp = 0x21;
      return dos::kOk;
    }
    dos::ErrorCode SetStamp(std::uint32_t) override { return dos::kOk; }
    dos::ErrorCode Close() override { return dos::kOk; }
    dos::EntryId Id() const override { return {99, node_.id}; }

   private:
    Node& node_;
    std::size_t position_ = 0;
  };

  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  static dos::DirEntry EntryOf(const std::string& name, const Node& node) {
    dos::DirEntry entry;
    entry.dosName = name;
    entry.attr = node.folder ? dos::faDirectory : dos::faArchive;
    entry.size = static_cast<std::uint32_t>(node.data.size());
    entry.id = {99, node.id};
    return entry;
  }
  Node* Find(const dos::DosNames& path) {
    Node* node = &root_;
    for (const std::string& name : path) {
      const auto child = node->children.find(Upper(name));
      if (child == node->children.end()) return nullptr;
      node = &child->second;
    }
    return node;
  }

  Node root_;
  std::uint64_t lastId_ = 0;
};

std::vector<std::string> Names(const std::string& pattern) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int found = dos::FindFirst(pattern, dos::faAnyFile, rec); found == 0; found = dos::FindNext(rec)) {
    names.push_back(rec.Name);
  }
  return names;
}

class MemoryDriveTest : public testing::Test {
 protected:
  void SetUp() override { dos::Drives().Map('M', std::make_shared<MemoryDrive>()); }
  void TearDown() override { dos::InstallDrives(std::move(saved_)); }

 private:
  dos::DriveTable saved_ = dos::InstallDrives(dos::DriveTable{});
};

TEST_F(MemoryDriveTest, TheDosLayerWorksOnADriveWithoutHostEntries) {
  ASSERT_EQ(dos::MkDir("M:\\DOCS"), 0);
  EXPECT_EQ(dos::MkDir("M:\\docs"), dos::kAlreadyExists);
  ASSERT_EQ(dos::ChDir("M:\\docs"), 0);
  EXPECT_EQ(dos::GetDir(), "M:\\DOCS");
  dos::File file("NOTE.TXT");
  ASSERT_EQ(file.Rewrite(1), 0);
  unsigned count = 0;
  ASSERT_EQ(file.BlockWrite("hello", 5, count), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(dos::File("BAD NAME.TXT").Rewrite(1), dos::kPathNotFound);

  EXPECT_EQ(Names("M:\\*.*"), (std::vector<std::string>{"RAMDISK", "DOCS"}));
  EXPECT_EQ(Names("M:\\DOCS\\*.TXT"), (std::vector<std::string>{"NOTE.TXT"}));
  EXPECT_EQ(Names("M:\\DOCS\\*.*"), (std::vector<std::string>{".", "..", "NOTE.TXT"}));
  ASSERT_EQ(file.Reset(dos::FileMode::ReadOnly, 1), 0);
  char buffer[16];
  ASSERT_EQ(file.BlockRead(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(std::string(buffer, count), "hello");
  EXPECT_TRUE(dos::SameFile("M:\\DOCS\\NOTE.TXT", "note.txt"));
  std::string hostPath;
  EXPECT_EQ(dos::HostPath("M:\\DOCS\\NOTE.TXT", hostPath), dos::kAccessDenied) << "no host file stands behind it";

  EXPECT_EQ(dos::RmDir("M:\\DOCS"), dos::kCurrentDirectory);
  ASSERT_EQ(dos::ChDir("\\"), 0);
  EXPECT_EQ(dos::RmDir("M:\\DOCS"), dos::kAccessDenied);
  EXPECT_EQ(dos::Erase("M:\\DOCS\\NOTE.TXT"), 0);
  EXPECT_EQ(dos::RmDir("M:\\DOCS"), 0);
  EXPECT_EQ(Names("M:\\*.*"), (std::vector<std::string>{"RAMDISK"}));
}

}  // namespace
