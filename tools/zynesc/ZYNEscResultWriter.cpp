#include "ZYNEscResultWriter.h"

#include "ZYNEscStdout.h"

void ZYNEscResultWriter::Line(std::string_view isText) const {
  if (m_bJson) return;
  m_Scratch.assign("=> ");
  m_Scratch.append(isText);
  ZYNEscWriteOwnLine(m_Scratch);
}

void ZYNEscResultWriter::Json(const ZYNEscCommand& iCommand,
                              nlohmann::ordered_json iResult) const {
  if (!m_bJson) return;
  nlohmann::ordered_json object = {{"command", iCommand.Name()},
                                   {"arguments", iCommand._Args},
                                   {"result", std::move(iResult)}};
  // Names are bytes, not always UTF-8: a byte that is not is shown as U+FFFD
  // rather than refused.
  ZYNEscWriteOwnLine(object.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
