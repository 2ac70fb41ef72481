// Where zynesc's results go: "=> RESULT" lines on standard output, or with
// --json one JSON object a line per command. The library's own output keeps
// its place in front of them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ZYNEscCommandLine.h"

class ZYNEscResultWriter {
 public:
  explicit ZYNEscResultWriter(bool ibJson) : m_bJson(ibJson) {}

  // Text mode: one line "=> TEXT" at the start of a line (a line that the
  // library left open is ended first). JSON mode: nothing.
  void Line(std::string_view isText) const;

  // JSON mode: one line {"command", "arguments", "result"} for the command,
  // placed as Line places its lines. Text mode: nothing.
  void Json(const ZYNEscCommand& iCommand,
            nlohmann::ordered_json iResult) const;

  // Both: the text line and the command's JSON object, for the commands
  // whose result is one line.
  void Result(const ZYNEscCommand& iCommand, std::string_view isText,
              nlohmann::ordered_json iResult) const {
    Line(isText);
    Json(iCommand, std::move(iResult));
  }

  bool IsJson() const { return m_bJson; }

 private:
  bool m_bJson;
  mutable std::string m_Scratch;  // the line being written, its room kept
};
