#pragma once

#include <memory>
#include <string>

namespace programs {

// The display that the windows are shown on, open while this lives: the toolkit's
// application object, made with the program's path as its only argument.
class Display {
 public:
  struct Connection;
  explicit Display(std::unique_ptr<Connection> connection);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

 private:
  std::unique_ptr<Connection> connection_;
};

// Opens the display. Where the toolkit cannot open one it would abort; instead this says
// on stderr, in the program's name, that no display could be opened and what the
// toolkit reported, and ends the process with exit code 1.
std::unique_ptr<Display> OpenDisplay(const char* argv0, const std::string& program);

// The same for a program that has already said on stderr what went wrong and only wants
// to show it in a window too: where no display opens, the process ends with exitCode and
// says nothing more.
std::unique_ptr<Display> OpenDisplayOrEnd(const char* argv0, int exitCode);

// The line that explains the failure, from the values of DISPLAY and WAYLAND_DISPLAY
// (nullptr when unset).
std::string NoDisplayMessage(const std::string& program, const char* display, const char* wayland);

}  // namespace programs
