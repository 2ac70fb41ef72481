// Where zynesc's results go: "=> RESULT" lines on standard output, or with
// --json one JSON object a line per command. The library's own output keeps
// its place in front of them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNEscCommandLine.h"

// The codes of "error" in a JSON line: why a command did not answer as
// asked. A small set, documented on the zynesc page.
namespace ZYNEscErrorCode {
inline constexpr const char kBadArguments[] = "BadArguments";
inline constexpr const char kDictionaryNotFound[] = "DictionaryNotFound";
inline constexpr const char kVariableNotFound[] = "VariableNotFound";
inline constexpr const char kFileRefused[] = "FileRefused";
inline constexpr const char kFileUnreadable[] = "FileUnreadable";
inline constexpr const char kFileUnwritable[] = "FileUnwritable";
}  // namespace ZYNEscErrorCode

// Why a command did not answer as asked: one of ZYNEscErrorCode and the
// line said on standard error (without "zynesc: COMMAND: ").
struct ZYNEscError {
  const char* _pCode = nullptr;  // null: no error
  std::string _Message;
  explicit operator bool() const { return _pCode != nullptr; }
};

class ZYNEscResultWriter {
 public:
  explicit ZYNEscResultWriter(bool ibJson) : m_bJson(ibJson) {}

  // Text mode: one line "=> TEXT" at the start of a line (a line that the
  // library left open is ended first). JSON mode: nothing.
  void Line(std::string_view isText) const;

  // JSON mode: one line {"command", "arguments", "result"} for the command,
  // with "output": [LINE...], the lines the library printed since zynesc's
  // last line, when there are any, and "error": {"code", "message"} when
  // iError holds one; placed as Line places its lines. Text mode: nothing.
  void Json(const ZYNEscCommand& iCommand, nlohmann::ordered_json iResult,
            const ZYNEscError& iError = {}) const;

  // Both: the text line and the command's JSON object, for the commands
  // whose result is one line.
  void Result(const ZYNEscCommand& iCommand, std::string_view isText,
              nlohmann::ordered_json iResult,
              const ZYNEscError& iError = {}) const {
    Line(isText);
    Json(iCommand, std::move(iResult), iError);
  }

  bool IsJson() const { return m_bJson; }

 private:
  bool m_bJson;
  mutable std::string m_Scratch;  // the line being written, its room kept
};

// JSON: the line of a command line or script line that was refused, {"error":
// {"code": "BadArguments", "message": isMessage}}, written as zynesc's own.
void ZYNEscWriteUsageErrorJson(const std::string& isMessage);

// JSON: the line of a command run alone (record-diff, coverage) that failed
// before giving its lines, {"command", "arguments", "error": {"code",
// "message"}}, written as zynesc's own.
void ZYNEscWriteCommandErrorJson(const ZYNEscCommand& iCommand,
                                 const ZYNEscError& iError);

// The faults of a command, each said on one line of standard error as
// "zynesc: COMMAND: FAULT", kept for its JSON line's error.
class ZYNEscFaults {
 public:
  explicit ZYNEscFaults(const char* isCommand) : m_pCommand(isCommand) {}
  // Says isFault on standard error and keeps it.
  void Say(const std::string& isFault);
  bool Empty() const { return m_Faults.empty(); }
  // The error of code ipCode whose message is the faults said, in their
  // order, joined by "; ".
  ZYNEscError Error(const char* ipCode) const;

 private:
  const char* m_pCommand;
  std::vector<std::string> m_Faults;
};
