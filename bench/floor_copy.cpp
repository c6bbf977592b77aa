// The least a tree copy has to ask of the kernel, as the row that every copier of
// scripts/bench is set against: one thread; per folder an open and its listing, per
// subfolder a mkdirat, and per file two openat, copy_file_range until the source's end
// and two close. Nothing else: no stat (the listing's d_type tells folders from files),
// no stamps, no attributes, no progress.
//
//   orv_floor_copy SRC DEST     DEST is made; exits with 1 at the first failure
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 30;

bool Fail(const char* what, const char* name) {
  std::fprintf(stderr, "orv_floor_copy: %s %s: %s\n", what, name, std::strerror(errno));
  return false;
}

bool CopyFile(int from, int to, const char* name) {
  const int source = openat(from, name, O_RDONLY | O_CLOEXEC);
  if (source < 0) return Fail("open", name);
  const int dest = openat(to, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (dest < 0) {
    close(source);
    return Fail("create", name);
  }
  ssize_t moved = 0;
  while ((moved = copy_file_range(source, nullptr, dest, nullptr, kPiece, 0)) > 0) {
  }
  const bool copied = moved == 0;
  if (!copied) Fail("copy", name);
  close(source);
  return close(dest) == 0 && copied;
}

// from and to are open folders; both are closed here.
bool CopyFolder(int from, int to) {
  DIR* listing = fdopendir(from);
  if (listing == nullptr) {
    close(from);
    close(to);
    return Fail("list", "");
  }
  bool ok = true;
  while (const dirent* entry = readdir(listing)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (entry->d_type != DT_DIR) {
      ok = CopyFile(from, to, name);
    } else if (mkdirat(to, name, 0755) != 0) {
      ok = Fail("mkdir", name);
    } else {
      const int subFrom = openat(from, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int subTo = openat(to, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (subFrom >= 0 && subTo >= 0) {
        ok = CopyFolder(subFrom, subTo);
      } else {
        if (subFrom >= 0) close(subFrom);
        if (subTo >= 0) close(subTo);
        ok = Fail("open", name);
      }
    }
    if (!ok) break;
  }
  closedir(listing);
  close(to);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: orv_floor_copy SRC DEST\n", stderr);
    return 2;
  }
  if (mkdir(argv[2], 0755) != 0) {
    Fail("mkdir", argv[2]);
    return 1;
  }
  const int from = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int to = open(argv[2], O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (from < 0 || to < 0) {
    Fail("open", argv[1]);
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    return 1;
  }
  return CopyFolder(from, to) ? 0 : 1;
}
