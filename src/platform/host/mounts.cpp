#include "platform/host/mounts.h"
#include "platform/host/mount_table.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace host {
namespace {

std::string& TablePath() {
  static std::string path;
  return path;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blanks, tabs, newlines and backslashes of a path as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue":
// the mount point is the fifth field, the type follows the "-" that ends the optional ones.
bool ParseMountLine(const std::string& line, Mount& mount) {
  std::istringstream fields(line);
  std::string field;
  std::string point;
  for (int i = 0; i < 5 && fields >> field; ++i) point = field;
  if (!fields) return false;
  while (fields >> field && field != "-") {
  }
  std::string type;
  if (field != "-" || !(fields >> type)) return false;
  mount = {Unescape(point), Unescape(type)};
  return mount.point.starts_with('/');
}

std::vector<Mount> ReadMountTable(const std::string& path) {
  std::ifstream table(path);
  std::vector<Mount> mounts;
  std::string line;
  while (std::getline(table, line)) {
    Mount mount;
    if (ParseMountLine(line, mount)) mounts.push_back(std::move(mount));
  }
  return mounts;
}

const std::string& NamedMountTable() { return TablePath(); }

std::string SetMountTable(std::string path) { return std::exchange(TablePath(), std::move(path)); }

}  // namespace host
