// Where zynesc's results go: "=> RESULT" lines on standard output, or with
// --json one JSON object a line per command. The library's own output keeps
// its place in front of them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "ZYNEscCommandLine.h"

class ZYNEscResultWriter {
 public:
  explicit ZYNEscResultWriter(bool ibJson) : m_bJson(ibJson) {}

  // Text mode: one line "=> TEXT" at the start of a line (a line that the
  // library left open is ended first), flushed at once. JSON mode: nothing.
  void Line(const std::string& isText) const;

  // JSON mode: one line {"command", "arguments", "result"} for the command,
  // placed and flushed as Line places its lines. Text mode: nothing.
  void Json(const ZYNEscCommand& iCommand,
            nlohmann::ordered_json iResult) const;

  // Both: the text line and the command's JSON object, for the commands
  // whose result is one line.
  void Result(const ZYNEscCommand& iCommand, const std::string& isText,
              nlohmann::ordered_json iResult) const {
    Line(isText);
    Json(iCommand, std::move(iResult));
  }

 private:
  bool m_bJson;
};
