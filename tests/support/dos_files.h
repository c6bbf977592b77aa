#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/dos/drive.h"

// What many tests do with DOS files and the run-time errors of the layer.
namespace test {

// A DOS path below a drive's root ("DIR\\FILE.TXT") as the drive interface takes it.
dos::DosNames DosPath(const std::string& text);

// The whole content of a file read through the DOS layer; the first failing code, else 0.
dos::ErrorCode ReadDosFile(const std::string& path, std::string& bytes);
// As ReadDosFile, for a test that expects the read to work: "<code>" when it fails.
std::string DosFileText(const std::string& path);
// The whole content of a drive's file, read straight from the drive.
dos::ErrorCode ReadDriveFile(dos::Drive& drive, const std::string& path, std::string& bytes);
// A drive's file made with this content, written in blocks of `block`, and stamp; the
// first failing code, else 0.
dos::ErrorCode WriteDriveFile(dos::Drive& drive, const std::string& path, const std::string& bytes,
                              std::uint32_t stamp, std::size_t block = 4096);

// Runs the call and gives the code of the I/O error it raises; 0 when it raises none.
int IoErrorCodeOf(const std::function<void()>& call);

}  // namespace test
