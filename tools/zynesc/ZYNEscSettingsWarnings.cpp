#include "ZYNEscSettingsWarnings.h"

#include "ZYNEscCommandLine.h"

#include <cstring>
#include <string_view>

namespace {

// The level of "L" or "L.S"; false for any other form.
bool ParseLevel(std::string_view iText, int& oLevel) {
  size_t dot = iText.find('.');
  int iSubLevel = 0;
  if (dot != std::string_view::npos &&
      !ZYNEscParseInt32(iText.substr(dot + 1), iSubLevel))
    return false;
  return ZYNEscParseInt32(iText.substr(0, dot), oLevel);
}

}  // namespace

std::vector<std::string> ZYNEscSettingsWarnings(
    const ZYNEscSettingReader& iRead, const char* isDefaultLevel) {
  std::vector<std::string> warnings;
  const bool bHarness = iRead("TSW_ODT_IN") != nullptr;
  if (const char* pMode = iRead("ZYN_RECORD_MODE"); pMode && !bHarness) {
    if (std::strcmp(pMode, "capture") == 0)
      warnings.push_back(
          "ZYN_RECORD_MODE=capture without TSW_ODT_IN: the statuses of "
          "variables are recorded only under the test harness, none will be");
    else if (std::strcmp(pMode, "replay") == 0)
      warnings.push_back(
          "ZYN_RECORD_MODE=replay without TSW_ODT_IN: the statuses of "
          "variables are replayed only under the test harness, none will be");
  }
  const char* pLevel = iRead("ZYN_SOFTWARE_LEVEL");
  std::string setting = pLevel ? "ZYN_SOFTWARE_LEVEL=" + std::string(pLevel)
                               : "the build's default level " +
                                     std::string(isDefaultLevel) +
                                     " (ZYN_DEFAULT_SOFTWARE_LEVEL)";
  int iLevel = -1;
  if (!ParseLevel(pLevel ? pLevel : isDefaultLevel, iLevel) || iLevel != 0)
    return warnings;
  // Under the harness, a simulation of the next level (any value but "fd")
  // raises the level to 1 before the library checks it.
  const char* pSimulation = iRead("ZYNESCVARIABLE_SIMULNEXTLEVEL");
  if (bHarness && pSimulation && std::strcmp(pSimulation, "fd") != 0)
    return warnings;
  warnings.push_back("software level 0 from " + setting +
                     ": the library needs a level above 0 and stops");
  return warnings;
}
