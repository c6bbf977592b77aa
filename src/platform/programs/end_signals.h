#pragma once

#include <functional>

namespace programs {

// Runs end on the event loop whenever a signal that ends the program from outside
// arrives (SIGTERM, SIGHUP, SIGINT). Needs the QApplication, which it lives as long as.
void EndOnSignals(std::function<void()> end);

}  // namespace programs
