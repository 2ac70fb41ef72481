// The software level record, from ZYN_SOFTWARE_LEVEL or the build default.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ZYNInt32Text.h"
#include "ZYNPlatformCallLog.h"
#include "ZYNPlatformReport.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"

#ifndef ZYN_DEFAULT_SOFTWARE_LEVEL
#error "ZYN_DEFAULT_SOFTWARE_LEVEL must name the build's default level"
#endif

namespace {

using zyn::text::PlusSign;
using zyn::text::QuoteRule;

// "L" or "L.S" (each may carry a sign, '+' included); S is 0 when left out.
bool ParseLevel(std::string_view iText, std::int32_t& oLevel,
                std::int32_t& oSubLevel) {
  std::size_t nRead =
      zyn::text::ParseInt32Prefix(iText, oLevel, PlusSign::Allowed);
  if (nRead == 0) return false;
  iText.remove_prefix(nRead);
  oSubLevel = 0;
  if (iText.empty()) return true;
  if (iText[0] != '.') return false;
  return zyn::text::ParseInt32(iText.substr(1), oSubLevel, PlusSign::Allowed);
}

}  // namespace

int ZYNGetMOVRALevelInfo(ZYNMOVRALevelInfo& oInfo) {
  ZYNLogPlatformCall("ZYNGetMOVRALevelInfo");
  for (std::int32_t& iValue : oInfo._Values) iValue = 0;

  const char* pSetting = "ZYN_SOFTWARE_LEVEL";
  const char* pValue = std::getenv(pSetting);
  if (!pValue) {
    pSetting = "ZYN_DEFAULT_SOFTWARE_LEVEL (build default)";
    pValue = ZYN_DEFAULT_SOFTWARE_LEVEL;
  }
  std::int32_t iLevel = 0;
  std::int32_t iSubLevel = 0;
  if (!ParseLevel(pValue, iLevel, iSubLevel)) {
    zyn::platform::WriteErrorLine(
        std::string(pSetting) + ": invalid value " +
        zyn::text::Quoted(pValue, {QuoteRule::Marks::Hex, true}) +
        " (expected L or L.S, decimal 32-bit integers)");
    return -1;
  }
  oInfo._Values[0] = 1;
  oInfo._Values[1] = iLevel;
  oInfo._Values[2] = iSubLevel;
  return 0;
}
