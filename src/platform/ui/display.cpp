#include "platform/ui/display.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ui {
namespace {

// What Qt reports while the application is being created, held back until it is known
// whether the display opened.
struct Opening {
  std::string program;
  QtMessageHandler previous = nullptr;
  std::vector<std::pair<QtMsgType, QString>> held;
};
Opening* opening = nullptr;

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// Qt's own last words ask for a reinstallation, which does not help here: they are
// replaced by the program's line, with what Qt reported before as the reason.
[[noreturn]] void GiveUp() {
  std::string text = NoDisplayMessage(opening->program, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  for (const auto& [type, message] : opening->held) text += opening->program + ": Qt: " + message.toStdString() + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

void Hold(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) GiveUp();
  opening->held.emplace_back(type, message);
}

}  // namespace

std::string NoDisplayMessage(const std::string& program, const char* display, const char* wayland) {
  std::string where;
  if (Set(display)) where += std::string(" DISPLAY=") + display;
  if (Set(wayland)) where += std::string(" WAYLAND_DISPLAY=") + wayland;
  if (where.empty()) return program + ": no display could be opened: DISPLAY or WAYLAND_DISPLAY must be set\n";
  return program + ": no display could be opened at" + where +
         ": DISPLAY or WAYLAND_DISPLAY must name a running display server\n";
}

std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv, const std::string& program) {
  Opening state{program, nullptr, {}};
  opening = &state;
  state.previous = qInstallMessageHandler(Hold);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(state.previous);
  opening = nullptr;
  const QMessageLogContext context;
  for (const auto& [type, message] : state.held) {
    if (state.previous != nullptr) {
      state.previous(type, context, message);
    } else {
      qt_message_output(type, context, message);
    }
  }
  return application;
}

}  // namespace ui
