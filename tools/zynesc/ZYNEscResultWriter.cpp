#include "ZYNEscResultWriter.h"

#include <cstdio>

#include "ZYNEscStdout.h"

namespace {

void WriteLine(const std::string& isLine) {
  ZYNEscEndOpenLine();
  std::fputs(isLine.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void ZYNEscResultWriter::Line(const std::string& isText) const {
  if (!m_bJson) WriteLine("=> " + isText);
}

void ZYNEscResultWriter::Json(const ZYNEscCommand& iCommand,
                              nlohmann::ordered_json iResult) const {
  if (!m_bJson) return;
  nlohmann::ordered_json object = {
      {"command", ZYNEscCommandName(iCommand._eKind)},
      {"arguments", iCommand._Args},
      {"result", std::move(iResult)}};
  // Names are bytes, not always UTF-8: a byte that is not is shown as U+FFFD
  // rather than refused.
  WriteLine(object.dump(-1, ' ', false,
                        nlohmann::ordered_json::error_handler_t::replace));
}
