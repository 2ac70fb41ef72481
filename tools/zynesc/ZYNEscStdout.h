// Standard output as zynesc and the library share it. The library prints
// with printf; zynesc must know whether that output left a line open before
// it writes a result line, turn it into JSON objects under --json, and know
// whether any byte was lost, on a file, a pipe or a terminal alike. So
// stdout is replaced, before the library loads, by a stream that hands every
// byte to zynesc's output buffer, and stderr by one that first writes that
// buffer out up to zynesc's last line, so that the order of the bytes on
// both stays as it was when each result line was flushed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the output buffer writes: descriptor iFd, as JSON Lines when ibJson,
// written out at every line end when ibLineBuffered (a terminal), else when
// it holds 64 KiB or is flushed. Any thread; call before anything is
// written (a later call writes out what is held first).
void ZYNEscOpenOutput(int iFd, bool ibJson, bool ibLineBuffered);

// Replaces stdout and stderr by the streams described above, stdout's bytes
// going to descriptor 1 (line-buffered on a terminal, buffered otherwise),
// asks the platform to write the buffer out before its own reports on
// standard error, and arranges the check of what is written while the
// process exits. Call once, before anything is printed and before any
// shared library starts, so that the check runs after their exit handlers.
void ZYNEscTrackStdout(bool ibJson);

// zynesc's own line isLine (without line break), after what the library
// printed before it. Text: a line the library left open is ended first.
// JSON: isLine is one object; the library's lines that no command took
// (ZYNEscTakeLibraryLines), its open line included, become objects
// {"output":LINE} of their own first. Costs a copy into the buffer.
void ZYNEscWriteOwnLine(std::string_view isLine);

// Bytes the library printed. Text: as they are. JSON: kept line by line for
// the line of the command that printed them (ZYNEscTakeLibraryLines); those
// no command takes become objects {"output":LINE} when zynesc writes a line
// of its own or the buffer is written out.
void ZYNEscWriteLibraryBytes(std::string_view isBytes);

// JSON: the library's lines kept since zynesc's last line, a line left open
// ended, handed over and forgotten: the running command's line holds them.
// Text: none.
std::vector<std::string> ZYNEscTakeLibraryLines();

// Writes out what the buffer holds (one system call, none when empty).
void ZYNEscFlushOutput();

// Writes out what the buffer holds up to zynesc's last line, keeping what
// the library printed after it for the command's result line: what is
// written on standard error meanwhile comes first, as it did when stdio
// held that text. Standard error's stream does this before each write.
void ZYNEscFlushOutputUpToLastLine();

// Writes out the buffer; true when any byte written to it so far could not
// be written (a full device, a closed descriptor), errno then holding the
// last failure's reason. The failures it has seen
// are the program's to report; one that comes later, while the process
// exits (the end-of-run dump), is reported by the tracked stream itself:
// one line on standard error, and status 1.
bool ZYNEscStdoutFailed();
