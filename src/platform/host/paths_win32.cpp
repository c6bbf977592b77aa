#include "platform/host/paths.h"

namespace host {

std::string LastName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

}  // namespace host
