#include "platform/dos/drive.h"

namespace dos {

ErrorCode DriveFile::CopyFrom(DriveFile&, std::size_t, std::size_t& done) {
  done = 0;
  return kInvalidFunction;
}

std::string Drive::HostPath(const DosNames&) { return {}; }

ErrorCode Drive::MediumChanged(const std::string&) { return kOk; }

ErrorCode Drive::FinishMedium() {
  CommandEnded();
  return kOk;
}

void Drive::CommandEnded() {}

std::vector<EntryId> Drive::MediumFiles() { return {}; }

}  // namespace dos
