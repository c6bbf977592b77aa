#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/file.h"

// The file utilities: name and path helpers, the file check and file stamps, and the
// directory tree helpers.
namespace fileutil {

constexpr std::size_t kMaxText = 255;

// A text cut to the 255 characters that every string of the system holds.
std::string ShortString(std::string text);
// Whether a path fits those 255 characters. A longer one DOS refuses (3): the tree walks
// neither search nor enter it, where a cut one could name the folder itself.
inline bool Fits(const std::string& path) { return path.size() <= kMaxText; }

// Raises the run-time I/O error for a find-first that failed for any reason but that
// nothing is there (2, 3, 15, 18): a folder that cannot be read must not pass for an
// empty one.
void CheckSearch(dos::ErrorCode found);

// Result of the latest find of FileCheck (0, or the negated DOS code) and of the latest
// stamp call (0, or the positive DOS code). Process-wide, as the DOS layer's IOResult:
// the helpers serve callers outside any copy command; the copy loops keep their own
// finds' result in their session.
extern std::int16_t DosResult;

// A find's code as DosResult keeps it: 0, or the DOS code negated.
std::int16_t FindResult(dos::ErrorCode code);

// Removes the bytes 0..32 and brings small letters (ASCII and the accented ones of
// code page 850) to capitals, in place.
void NormalizeName(std::string& S);

// Normalises Path, removes its trailing backslashes and, when the Depth-th backslash
// from the end is not the first character, splits the text after it off as the
// result.
std::string SplitPath(std::string& Path, std::int16_t Depth);

// 0 when an ordinary file (read-only and archive ones too) matches Name, which may hold
// wildcards; else the negated DOS code of the search. Also left in DosResult.
std::int16_t FileCheck(const std::string& Name);

// The DOS date and time of an open file; 0 and the positive DOS code in DosResult when
// the platform refuses.
void GetFileStamp(const dos::File& F, std::uint32_t& Stamp);
void SetFileStamp(dos::File& F, std::uint32_t Stamp);

// Creates a directory and every missing one above it. 0, or the code of the last
// creation that failed (183, already there, counts as 0); code 3 also shows
// "Directory could not be created." under "I/O error #3".
std::int16_t ForceDir(const std::string& Path);

// The byte total of the ordinary files below Dir that match Mask, at every level;
// with SkipSetup, entries named like a setup program are left out. A missing folder
// counts 0; one that cannot be read raises the run-time I/O error.
std::int32_t DirSize(const std::string& Dir, const std::string& Mask, bool SkipSetup);
// As above, for a copy command's size count, which answers Cancel: messages are processed
// on the application's clock while it walks, and once Cancelled is set the walk stops with
// what it has counted.
std::int32_t DirSize(const std::string& Dir, const std::string& Mask, bool SkipSetup, const bool& Cancelled);

// Deletes a directory with its files and subdirectories; true when Dir itself went. A
// drive root, an empty path and one of backslashes only are refused.
bool DeleteTree(const std::string& Dir);

}  // namespace fileutil
