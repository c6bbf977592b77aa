#include "platform/dos/drive.h"

namespace dos {

std::string Drive::HostPath(const DosNames&) { return {}; }

void Drive::MediumChanged(const std::string&) {}

void Drive::CommandEnded() {}

}  // namespace dos
