// The software level record, from ZYN_SOFTWARE_LEVEL or the build default.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "ZYNPlatformCallLog.h"
#include "ZYNPlatformReport.h"
#include "ZYNProcess.h"

#ifndef ZYN_DEFAULT_SOFTWARE_LEVEL
#error "ZYN_DEFAULT_SOFTWARE_LEVEL must name the build's default level"
#endif

namespace {

// One decimal 32-bit integer with an optional sign, from ioText up to the
// first '.' or the end. Advances ioText past it.
bool ParseInt32(const char*& ioText, std::int32_t& oValue) {
  const char* p = ioText;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = (*p++ == '-');
  if (*p < '0' || *p > '9') return false;
  std::int64_t iValue = 0;
  const std::int64_t iLimit =
      bNegative
          ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
          : std::numeric_limits<std::int32_t>::max();
  for (; *p >= '0' && *p <= '9'; ++p) {
    iValue = iValue * 10 + (*p - '0');
    if (iValue > iLimit) return false;
  }
  oValue = static_cast<std::int32_t>(bNegative ? -iValue : iValue);
  ioText = p;
  return true;
}

// "L" or "L.S"; S is 0 when left out.
bool ParseLevel(const char* iText, std::int32_t& oLevel,
                std::int32_t& oSubLevel) {
  const char* p = iText;
  if (!ParseInt32(p, oLevel)) return false;
  oSubLevel = 0;
  if (*p == '.') {
    ++p;
    if (!ParseInt32(p, oSubLevel)) return false;
  }
  return *p == '\0';
}

// The value as it may be shown on one line: control and non-ASCII bytes and
// the quote become \xHH escapes.
std::string Printable(const char* iText) {
  std::string result;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(iText);
       *p; ++p) {
    if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') {
      result += static_cast<char>(*p);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", *p);
      result += escape;
    }
  }
  return result;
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
        std::string(pSetting) + ": invalid value \"" + Printable(pValue) +
        "\" (expected L or L.S, decimal 32-bit integers)");
    return -1;
  }
  oInfo._Values[0] = 1;
  oInfo._Values[1] = iLevel;
  oInfo._Values[2] = iSubLevel;
  return 0;
}
