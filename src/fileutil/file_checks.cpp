/*
 * Looks for a file and reads or sets file stamps, each call leaving its outcome in the shared
 * DosResult, where the next call overwrites it.
 */
#include "fileutil/fileutil.h"
#include "platform/dos/find.h"

namespace fileutil {

std::int16_t DosResult = 0;

// A missing file's code 2 becomes -2, so the sign tells a find's failure from a stamp call's.
std::int16_t FindResult(dos::ErrorCode code) { return static_cast<std::int16_t>(-code); }

std::int16_t FileCheck(const std::string& Name) {
  dos::SearchRec found;
  DosResult = FindResult(dos::FindFirst(Name, dos::faReadOnly | dos::faArchive, found));
  dos::FindClose(found);
  return DosResult;
}

void GetFileStamp(const dos::File& F, std::uint32_t& Stamp) {
  const int code = dos::GetFTime(F, Stamp);
  if (code != 0) Stamp = 0;
  DosResult = static_cast<std::int16_t>(code);
}

void SetFileStamp(dos::File& F, std::uint32_t Stamp) {
  DosResult = static_cast<std::int16_t>(dos::SetFTime(F, Stamp));
}

}  // namespace fileutil
