#pragma once

// The signals that end a program from outside (SIGTERM when a session ends, SIGHUP when
// its terminal closes, SIGINT for Ctrl+C) turned into bytes on a pipe: the handler does
// nothing but write one, so that the event loop ends the program in its own time.
namespace host {

// Installs the handlers, once; the descriptor that becomes readable when one of the
// signals arrives, or -1 when no pipe could be made (the signals then end the program
// at once, as by default).
int EndSignalsDescriptor();
// Takes what arrived on the descriptor.
void DrainEndSignals();

}  // namespace host
