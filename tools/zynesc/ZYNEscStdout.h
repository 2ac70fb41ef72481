// Standard output as zynesc and the library share it. The library prints
// with printf; zynesc must know whether that output left a line open before
// it writes a result line, and whether any byte was lost, on a file, a pipe
// or a terminal alike. So stdout is replaced, before the library loads, by a
// stream whose bytes all pass through here.
#pragma once

// Replaces stdout by the tracked stream (line-buffered on a terminal, fully
// buffered otherwise). Call once, before anything is printed.
void ZYNEscTrackStdout();

// Flushes stdout and, when the last byte written was not a line break, ends
// that line. Nothing is written when nothing was printed yet.
void ZYNEscEndOpenLine();

// Flushes stdout; true when any byte written to it so far could not be
// written (a full device, a closed descriptor).
bool ZYNEscStdoutFailed();
