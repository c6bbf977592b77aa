/*
 * Holds one start-up notice for the whole process: read from the environment, swapped in by its
 * keeper, and turned back into name and value pairs for started programs.
 */
#include "platform/programs/startup_notice.h"

#include <utility>

#include "platform/host/environment.h"

namespace programs {
namespace {

constexpr char kActivationToken[] = "XDG_ACTIVATION_TOKEN";
constexpr char kStartupId[] = "DESKTOP_STARTUP_ID";

StartupNotice& Kept() {
  static StartupNotice notice;
  return notice;
}

std::optional<std::string> Variable(const char* name) {
  std::optional<std::string> value = host::Environment(name);
  // A variable set to an empty text counts as unset, so no empty value is handed on.
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

StartupNotice StartupNoticeFromEnvironment() { return {Variable(kActivationToken), Variable(kStartupId)}; }

// The old notice moves out to the caller, who can put it back later.
StartupNotice KeepStartupNotice(StartupNotice notice) { return std::exchange(Kept(), std::move(notice)); }

std::vector<std::pair<std::string, std::string>> StartedProgramVariables() {
  std::vector<std::pair<std::string, std::string>> variables;
  const StartupNotice& notice = Kept();
  if (notice.activationToken) variables.emplace_back(kActivationToken, *notice.activationToken);
  if (notice.startupId) variables.emplace_back(kStartupId, *notice.startupId);
  return variables;
}

}  // namespace programs
