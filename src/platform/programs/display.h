#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace programs {

// Creates the QApplication, which opens the display. Where Qt cannot open one it would
// abort; instead this says on stderr, in the program's name, that no display could be
// opened and what Qt reported, and ends the process with exit code 1.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv, const std::string& program);

// The same for a program that has already said on stderr what went wrong and only wants
// to show it in a window too: where no display opens, the process ends with exitCode and
// says nothing more.
std::unique_ptr<QApplication> OpenDisplayOrEnd(int& argc, char** argv, int exitCode);

// The line that explains the failure, from the values of DISPLAY and WAYLAND_DISPLAY
// (nullptr when unset).
std::string NoDisplayMessage(const std::string& program, const char* display, const char* wayland);

}  // namespace programs
