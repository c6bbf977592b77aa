#include "platform/programs/display.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/host/environment.h"

namespace programs {
namespace {

// What Qt reports while the application is being created, held back until it is known
// whether the display opened.
struct Held {
  QtMsgType type;
  const char* category;  // Qt's category names are static texts
  QString message;
};
struct Opening {
  std::string program;
  std::optional<int> quietExit;  // ends with this code, saying nothing, where no display opens
  QtMessageHandler previous = nullptr;
  std::vector<Held> held;
};
Opening* opening = nullptr;

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// Qt's own reports of the platform plugin that could not connect say again what the
// program's line says, and one of them suggests that the plugin was not found.
bool RestatesTheFailure(const Held& held) {
  const std::string category = held.category != nullptr ? held.category : "";
  return category == "qt.qpa.xcb" || category == "qt.qpa.plugin" || category == "qt.qpa.wayland";
}

// Qt's own last words ask for a reinstallation, which does not help here: they are
// replaced by the program's line, with what else Qt reported before as the reason.
[[noreturn]] void GiveUp() {
  if (opening->quietExit) std::_Exit(*opening->quietExit);
  const std::optional<std::string> display = host::Environment("DISPLAY");
  const std::optional<std::string> wayland = host::Environment("WAYLAND_DISPLAY");
  std::string text = NoDisplayMessage(opening->program, display ? display->c_str() : nullptr,
                                      wayland ? wayland->c_str() : nullptr);
  for (const Held& held : opening->held) {
    if (!RestatesTheFailure(held)) text += opening->program + ": Qt: " + held.message.toStdString() + "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) GiveUp();
  opening->held.push_back({type, context.category, message});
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

// Qt keeps the argument count and vector for the application's life.
struct Display::Connection {
  explicit Connection(const char* argv0) : program(argv0), argv{program.data(), nullptr} {}

  std::string program;
  int argc = 1;
  char* argv[2];
  std::unique_ptr<QApplication> application;
};

Display::Display(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

Display::~Display() = default;

namespace {

std::unique_ptr<Display> Open(const char* argv0, const std::string& program, std::optional<int> quietExit) {
  auto connection = std::make_unique<Display::Connection>(argv0);
  Opening state{program, quietExit, nullptr, {}};
  opening = &state;
  state.previous = qInstallMessageHandler(Hold);
  connection->application = std::make_unique<QApplication>(connection->argc, connection->argv);
  qInstallMessageHandler(state.previous);
  opening = nullptr;
  // Qt hands back its own default handler when no other was installed.
  for (const Held& held : state.held) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.category);
    state.previous(held.type, context, held.message);
  }
  return std::make_unique<Display>(std::move(connection));
}

}  // namespace

std::unique_ptr<Display> OpenDisplay(const char* argv0, const std::string& program) {
  return Open(argv0, program, std::nullopt);
}

std::unique_ptr<Display> OpenDisplayOrEnd(const char* argv0, int exitCode) { return Open(argv0, {}, exitCode); }

}  // namespace programs
