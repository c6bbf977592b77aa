/*
 * Moves whole files between strings and DOS storage, either by path through the DOS layer or
 * straight on a drive object. The read and write helpers return at the first failing code, so the
 * final close, whose code is then the result, is reached only when every transfer worked. A read
 * that fails midway leaves the bytes got so far in the output string.
 */
#include "support/dos_files.h"

#include <algorithm>
#include <memory>

#include "platform/dos/dos_error.h"
#include "platform/dos/file.h"

namespace test {

dos::DosNames DosPath(const std::string& text) {
  dos::DosNames names;
  std::string part;
  // The added separator ends the last name too. Empty parts are skipped, so a leading or doubled
  // separator adds no name.
  for (const char c : text + "\\") {
    if (c != '\\') {
      part += c;
    } else if (!part.empty()) {
      names.push_back(part);
      part.clear();
    }
  }
  return names;
}

dos::ErrorCode ReadDosFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  dos::File file(path);
  if (const dos::ErrorCode opened = file.Reset(dos::FileMode::ReadOnly, 1)) return opened;
  char block[4096];
  unsigned done = 0;
  do {
    if (const dos::ErrorCode read = file.BlockRead(block, sizeof block, done)) return read;
    // Only a full block asks for another: 8192 bytes take a third read that gives 0.
    bytes.append(block, done);
  } while (done == sizeof block);
  return file.Close();
}

std::string DosFileText(const std::string& path) {
  std::string bytes;
  const dos::ErrorCode code = ReadDosFile(path, bytes);
  if (code == dos::kOk) return bytes;
  // Appended, not joined with +: GCC 12 warns of an overlap that the + of a literal and a
  // string does not have (-Wrestrict, in a release build).
  std::string failure = "<";
  failure.append(std::to_string(code)).append(">");
  return failure;
}

dos::ErrorCode ReadDriveFile(dos::Drive& drive, const std::string& path, std::string& bytes) {
  bytes.clear();
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Open(DosPath(path), dos::OpenMode::Read, file)) return error;
  char buffer[3000];
  // Starts at 1 just to enter the loop; a short read does not end it, a read of 0 bytes does.
  for (std::size_t done = 1; done > 0;) {
    if (const dos::ErrorCode error = file->Read(buffer, sizeof buffer, done)) return error;
    bytes.append(buffer, done);
  }
  return file->Close();
}

dos::ErrorCode WriteDriveFile(dos::Drive& drive, const std::string& path, const std::string& bytes,
                              std::uint32_t stamp, std::size_t block) {
  std::unique_ptr<dos::DriveFile> file;
  if (const dos::ErrorCode error = drive.Create(DosPath(path), file)) return error;
  // With a block of 4096, 10000 bytes go out as 4096, 4096 and 1808. A block of 0 would never
  // advance.
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    std::size_t done = 0;
    const std::size_t size = std::min(block, bytes.size() - at);
    if (const dos::ErrorCode error = file->Write(bytes.data() + at, size, done)) return error;
    if (done != size) return dos::kGeneralFailure;
  }
  if (const dos::ErrorCode error = file->SetStamp(stamp)) return error;
  return file->Close();
}

int IoErrorCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const dos::IoError& error) {
    return error.Code();
  }
  return 0;
}

}  // namespace test
