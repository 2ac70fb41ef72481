// Standard output as zynesc and the library share it. The library prints
// with printf; zynesc must know whether that output left a line open before
// it writes a result line, and whether any byte was lost, on a file, a pipe
// or a terminal alike. So stdout is replaced, before the library loads, by a
// stream whose bytes all pass through here.
#pragma once

// Replaces stdout by the tracked stream (line-buffered on a terminal, fully
// buffered otherwise), and arranges the check of what is written while the
// process exits. Call once, before anything is printed and before any
// shared library starts, so that the check runs after their exit handlers.
void ZYNEscTrackStdout();

// Flushes stdout and, when the last byte written was not a line break, ends
// that line. Nothing is written when nothing was printed yet.
void ZYNEscEndOpenLine();

// Flushes stdout; true when any byte written to it so far could not be
// written (a full device, a closed descriptor). The failures it has seen
// are the program's to report; one that comes later, while the process
// exits (the end-of-run dump), is reported by the tracked stream itself:
// one line on standard error, and status 1.
bool ZYNEscStdoutFailed();
