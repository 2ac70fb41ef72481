#include "ZYNEscSettingsWarnings.h"

#include "ZYNEscHarness.h"
#include "ZYNInt32Text.h"

#include <cstring>
#include <string_view>

std::vector<std::string> ZYNEscSettingsWarnings(
    const ZYNEscSettingReader& iRead, const char* isDefaultLevel) {
  std::vector<std::string> warnings;
  // The library reads the harness setting only when it loads, after these
  // warnings: they judge it by the library's own rule.
  const bool bHarness = iRead(kZYNEscHarnessSetting) != nullptr;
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
  int iSubLevel = 0;
  if (!zyn::text::ParseLevelText(pLevel ? pLevel : isDefaultLevel, iLevel,
                                 iSubLevel) ||
      iLevel != 0)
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
