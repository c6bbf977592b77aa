#include "platform/dos/drive.h"

namespace dos {

ErrorCode DriveFile::CopyFrom(DriveFile&, std::size_t, std::size_t& done) {
  done = 0;
  return kInvalidFunction;
}

std::string Drive::HostPath(const DosNames&) { return {}; }

void Drive::MediumChanged(const std::string&) {}

void Drive::CommandEnded() {}

}  // namespace dos
