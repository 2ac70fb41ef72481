// Settings that cannot work as the user meant: zynesc warns about them before
// the library reads them, since some make the library stop at load.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads a setting: its value, or null when it is not set.
using ZYNEscSettingReader = std::function<const char*(const char* iName)>;

// One line (without line break) per setting that cannot work: ZYN_RECORD_MODE
// without TSW_ODT_IN (the library records and replays only under the
// harness), and a software level of 0, which stops the library at load,
// naming the setting that gave it (isDefaultLevel when ZYN_SOFTWARE_LEVEL is
// absent). A level that cannot be read is left to the platform's own line.
std::vector<std::string> ZYNEscSettingsWarnings(
    const ZYNEscSettingReader& iRead, const char* isDefaultLevel);
