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

// Fills the caller's record with the level and sub-level parsed from the environment or the build
// default, returning 0, or -1 after one error line.
int ZYNGetMOVRALevelInfo(ZYNMOVRALevelInfo& oInfo) {
  ZYNLogPlatformCall("ZYNGetMOVRALevelInfo");
  // Cleared before parsing, so a rejected value leaves zeros, not stale numbers.
  for (std::int32_t& iValue : oInfo._Values) iValue = 0;

  const char* pSetting = "ZYN_SOFTWARE_LEVEL";
  const char* pValue = std::getenv(pSetting);
  // Only an unset variable takes the default; an empty one is still parsed.
  if (!pValue) {
    pSetting = "ZYN_DEFAULT_SOFTWARE_LEVEL (build default)";
    pValue = ZYN_DEFAULT_SOFTWARE_LEVEL;
  }
  std::int32_t iLevel = 0;
  std::int32_t iSubLevel = 0;
  if (!zyn::text::ParseLevelText(pValue, iLevel, iSubLevel)) {
    zyn::platform::WriteErrorLine(
        std::string(pSetting) + ": invalid value " +
        zyn::text::Quoted(pValue, {zyn::text::QuoteRule::Marks::Hex, true}) +
        " (expected L or L.S, decimal 32-bit integers)");
    return -1;
  }
  // Reached only after a successful parse: "2.3" gives 1, 2, 3.
  oInfo._Values[0] = 1;
  oInfo._Values[1] = iLevel;
  oInfo._Values[2] = iSubLevel;
  return 0;
}
