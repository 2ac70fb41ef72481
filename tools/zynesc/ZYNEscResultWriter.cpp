/*
 * Turns results and errors into lines and hands each to ZYNEscWriteOwnLine, which keeps them in
 * order with the library's output. The mode fixed at construction decides whether Line or Json
 * writes; the other returns at once, so callers may call both. Faults go to standard error as they
 * occur and are kept for one closing error object.
 */
#include "ZYNEscResultWriter.h"

#include <cstdio>

#include "ZYNEscStdout.h"

namespace {

void WriteObject(const nlohmann::ordered_json& iObject) {
  // Names are bytes, not always UTF-8: a byte that is not is shown as U+FFFD
  // rather than refused.
  ZYNEscWriteOwnLine(iObject.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

nlohmann::ordered_json ErrorObject(const char* ipCode,
                                   const std::string& isMessage) {
  return {{"code", ipCode}, {"message", isMessage}};
}

}  // namespace

void ZYNEscResultWriter::Line(std::string_view isText) const {
  if (m_bJson) return;
  m_Scratch.assign("=> ");
  m_Scratch.append(isText);
  ZYNEscWriteOwnLine(m_Scratch);
}

void ZYNEscResultWriter::Json(const ZYNEscCommand& iCommand,
                              nlohmann::ordered_json iResult,
                              const ZYNEscError& iError) const {
  if (!m_bJson) return;
  nlohmann::ordered_json object = {{"command", iCommand.Name()},
                                   {"arguments", iCommand._Args},
                                   {"result", std::move(iResult)}};
  // The test also keeps a null code from ErrorObject, which makes a string of it.
  if (iError) object["error"] = ErrorObject(iError._pCode, iError._Message);
  // Taken before WriteObject: ZYNEscWriteOwnLine would otherwise write these lines as separate
  // "output" objects ahead of this one.
  std::vector<std::string> output = ZYNEscTakeLibraryLines();
  if (!output.empty()) object["output"] = std::move(output);
  WriteObject(object);
}

void ZYNEscWriteUsageErrorJson(const std::string& isMessage) {
  WriteObject(
      {{"error", ErrorObject(ZYNEscErrorCode::kBadArguments, isMessage)}});
}

void ZYNEscWriteCommandErrorJson(const ZYNEscCommand& iCommand,
                                 const ZYNEscError& iError) {
  WriteObject({{"command", iCommand.Name()},
               {"arguments", iCommand._Args},
               {"error", ErrorObject(iError._pCode, iError._Message)}});
}

void ZYNEscFaults::Say(const std::string& isFault) {
  std::fprintf(stderr, "zynesc: %s: %s\n", m_pCommand, isFault.c_str());
  m_Faults.push_back(isFault);
}

ZYNEscError ZYNEscFaults::Error(const char* ipCode) const {
  ZYNEscError error{ipCode, {}};
  // The faults "x" and "y" give "x; y"; with none said, the message stays empty.
  for (const std::string& fault : m_Faults)
    error._Message += (error._Message.empty() ? "" : "; ") + fault;
  return error;
}
