/*
 * Matches environment settings whose value reads as off against the decisions of the dictionaries
 * noted during the run, and prints a warning for those that activated a variable. One table, built
 * at first use, holds these settings, the ones already warned about and the noted dictionaries.
 * The environment is read only while that table is built, so a later change to it goes unseen.
 * Dictionaries must be noted before the final pass, which visits them in the order noted.
 */
#include "ZYNEscValueWarnings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "ZYNEscCommandLine.h"
#include "ZYNEscVariablesManager.h"

extern char** environ;

namespace {

// The whole value must match, ignoring case: "OFF" reads as off, but "00" and an empty value do
// not.
bool ReadsAsOff(const char* ipValue) {
  for (const char* pWord : {"0", "false", "off", "no"})
    if (strcasecmp(ipValue, pWord) == 0) return true;
  return false;
}

struct OffValues {
  std::map<std::string, std::string> _ByName;  // setting -> its value
  std::set<std::string> _Warned;
  std::vector<std::string> _Dicos;  // the dictionaries asked about
};

OffValues& TheOffValues() {
  // Allocated once and never deleted, so no destructor ends its life while the process exits.
  static OffValues* s_pValues = [] {
    auto* pValues = new OffValues;
    for (char** pp = environ; pp && *pp; ++pp) {
      const char* pEqual = std::strchr(*pp, '=');
      if (pEqual && ReadsAsOff(pEqual + 1))
        pValues->_ByName.emplace(std::string(*pp, pEqual - *pp), pEqual + 1);
    }
    return pValues;
  }();
  return *s_pValues;
}

void Warn(const std::string& isLine) {
  std::fprintf(stderr, "zynesc: warning: %s\n", isLine.c_str());
}

}  // namespace

bool ZYNEscValueWarningsPending() {
  static const bool s_bPending = !TheOffValues()._ByName.empty();
  return s_bPending;
}

void ZYNEscNoteDictionary(const std::string& isDicoName) {
  OffValues& values = TheOffValues();
  if (!values._Dicos.empty() && values._Dicos.back() == isDicoName) return;
  for (const std::string& name : values._Dicos)
    if (name == isDicoName) return;
  values._Dicos.push_back(isDicoName);
}

void ZYNEscWarnAboutValues() {
  if (!ZYNEscValueWarningsPending()) return;
  OffValues& values = TheOffValues();
  for (const std::string& dicoName : values._Dicos) {
    // Only a dictionary loaded already: asking for another would load it
    // again and repeat its reader's lines.
    ZYNListValZYNString names;
    if (ZYNEscVariablesManager::FindLoadedVariable(dicoName.c_str(), "") ==
            E_FAIL ||
        FAILED(
            ZYNEscVariablesManager::GetVariableNames(dicoName.c_str(), names)))
      continue;
    // The list counts from 1, so its last index is Size() itself.
    for (int i = 1; i <= names.Size(); ++i) {
      ZYNEscDecisionInfo info;
      if (ZYNEscVariablesManager::GetDecisionInfo(dicoName.c_str(), names[i],
                                                  info) != S_OK)
        continue;
      const bool bOwn = info._eReason == ZYNEscDecisionReason::OwnSetting;
      if (!bOwn && info._eReason != ZYNEscDecisionReason::GlobalVariable)
        continue;
      auto found = values._ByName.find(info._Detail);
      // The end test must come first, since the insert dereferences found. The insert fails for a
      // setting already warned about: T_ALL=off deciding two variables names only the first.
      if (found == values._ByName.end() ||
          !values._Warned.insert(found->first).second)
        continue;
      Warn(ZYNEscOneLineWord(found->first) + "=" +
           ZYNEscOneLineWord(found->second) + " activates " +
           ZYNEscOneLineWord(names[i].ConvertToChar()) +
           (bOwn ? ": any non-empty value does"
                 : ": a global variable activates whatever its value"));
    }
  }
}

void ZYNEscWarnAboutDump() {
  const char* pName = std::getenv("ESC_DUMP_VAR_REPORT_AT_END");
  if (!pName || !*pName) return;
  // Only E_FAIL counts as not loaded; any other result suppresses the warning.
  if (ZYNEscVariablesManager::FindLoadedVariable(pName, "") != E_FAIL) return;
  Warn("ESC_DUMP_VAR_REPORT_AT_END=" + ZYNEscOneLineWord(pName) +
       " names a dictionary that this run never loaded: nothing is dumped");
}
