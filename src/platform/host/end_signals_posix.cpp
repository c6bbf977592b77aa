/*
 * Turns the end signals into bytes on a pipe that an event loop can watch; both ends are
 * non-blocking, so a full pipe cannot stall the handler and draining stops at an empty one.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/host/end_signals.h"

namespace host {
namespace {

int pipeEnds[2] = {-1, -1};

// Async-signal-safe: one write to a non-blocking pipe, errno as it was.
void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(pipeEnds[1], &byte, 1);
  errno = saved;
}

int Install() {
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  return pipeEnds[0];
}

}  // namespace

int EndSignalsDescriptor() {
  // Install() runs on the first call only, and its result, even -1, is kept.
  static const int descriptor = Install();
  return descriptor;
}

void DrainEndSignals() {
  char bytes[64];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace host
