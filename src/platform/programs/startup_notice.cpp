#include "platform/programs/startup_notice.h"

#include <cstdlib>
#include <utility>

namespace programs {
namespace {

constexpr char kActivationToken[] = "XDG_ACTIVATION_TOKEN";
constexpr char kStartupId[] = "DESKTOP_STARTUP_ID";

StartupNotice& Kept() {
  static StartupNotice notice;
  return notice;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

StartupNotice StartupNoticeFromEnvironment() { return {Variable(kActivationToken), Variable(kStartupId)}; }

StartupNotice KeepStartupNotice(StartupNotice notice) { return std::exchange(Kept(), std::move(notice)); }

QProcessEnvironment StartedProgramEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const StartupNotice& notice = Kept();
  if (notice.activationToken)
    environment.insert(kActivationToken, QString::fromStdString(*notice.activationToken));
  if (notice.startupId) environment.insert(kStartupId, QString::fromStdString(*notice.startupId));
  return environment;
}

}  // namespace programs
