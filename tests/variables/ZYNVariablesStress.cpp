// Stress program of the shared mode: THREADS threads, ROUNDS operations
// each, seeded, mixing cached and first asks by name and through handles
// that every thread shares, resets of one variable (by name and by handle)
// and of a dictionary, overrides, first loads of dictionaries and the
// questions, all at once. Every answer is checked against what a decision could
// give
// ("[wrong ...]" when it is not). After the threads end it prints what the
// test compares: for each variable the statuses it was seen with and the
// traces its decisions must have printed, and the creations of each
// dictionary.
//
//   zyn_variables_stress THREADS ROUNDS SEED [call]
//
// "call" switches with ShareAcrossThreads (else the setting
// ZYN_VARIABLES_THREADS=shared is expected). The software level is 3.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ZYNBaseUnknown.h"
#include "ZYNEscVariableHandle.h"
#include "ZYNEscVariableOverride.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNProcess.h"
#include "ZYNTestDictionary.h"

namespace {

using zyntest::TestVariable;

// The status an override gives: no decision gives it.
constexpr unsigned char kOverridden = 7;

// One variable of the stress dictionaries and what a decision gives it.
struct StressVariable {
  std::string dico;
  std::string name;
  unsigned char status;  // at level 3, under the harness, with a record
  bool overridable;      // some thread may override it
  bool resetAlone;       // reset one by one (its traces then counted)
};

// Reset one by one; reset as a whole; overridden; loaded by a first ask.
const char* const kResetDico = "SReset";
const char* const kAllDico = "SAll";
const char* const kOverDico = "SOver";
constexpr int kLoadDicos = 8;

std::vector<StressVariable> s_Variables;
// One handle per variable, shared by every thread (made once the variables
// are, from their names).
std::vector<ZYNEscVariableHandle> s_Handles;

// Level 1: active; level 4: inactive, unless recorded (the capture stores
// 1, the replay reads it back) or forced by the global variable SGLOBAL.
TestVariable Variable(const std::string& iName, int iKind) {
  TestVariable variable;
  variable.name = iName;
  variable.level = iKind == 0 ? 1 : 4;
  if (iKind == 2) variable.recordInODT = 1;
  if (iKind == 3) variable.globals = {"SGLOBAL"};
  return variable;
}

void AddDictionary(const std::string& iDico, int iCount, bool ibOverridable,
                   bool ibResetAlone) {
  zyntest::TestDictionaryContent content;
  for (int k = 0; k < iCount; ++k) {
    const std::string name = iDico + "_V" + std::to_string(k);
    const int iKind = k % 4;
    content.variables.push_back(Variable(name, iKind));
    s_Variables.push_back(StressVariable{
        iDico, name, static_cast<unsigned char>(iKind == 1 ? 0 : 1),
        ibOverridable, ibResetAlone});
  }
  zyntest::RegisterTestDictionary(iDico, content);
}

// What one thread saw and did, merged once the threads end.
struct Seen {
  std::map<std::string, std::set<int>> statuses;  // by "DICO VAR"
  std::map<std::string, int> forgotten;  // ResetVariable S_OK, by "DICO VAR"
  std::vector<std::string> wrong;
};

std::string Key(const StressVariable& iVariable) {
  return iVariable.dico + " " + iVariable.name;
}

void Check(Seen& ioSeen, const StressVariable& iVariable, int iStatus,
           bool ibOverriddenHere, const char* iWhat) {
  ioSeen.statuses[Key(iVariable)].insert(iStatus);
  const bool bRight =
      ibOverriddenHere ? iStatus == kOverridden
                       : iStatus == iVariable.status ||
                             (iVariable.overridable && iStatus == kOverridden);
  if (!bRight)
    ioSeen.wrong.push_back(std::string(iWhat) + " " + Key(iVariable) + " " +
                           std::to_string(iStatus));
}

void RunThread(int iThread, int iRounds, unsigned iSeed, std::latch& ioStart,
               Seen& oSeen) {
  std::mt19937 random(iSeed * 1000u + static_cast<unsigned>(iThread));
  auto pick = [&random](std::size_t iCount) {
    return static_cast<std::size_t>(random() % iCount);
  };
  ioStart.arrive_and_wait();
  for (int iRound = 0; iRound < iRounds; ++iRound) {
    const std::size_t iVariable = pick(s_Variables.size());
    const StressVariable& variable = s_Variables[iVariable];
    const ZYNEscVariableHandle& handle = s_Handles[iVariable];
    const ZYNString dico(variable.dico.c_str());
    const ZYNString name(variable.name.c_str());
    const unsigned iOperation = random() % 100;
    if (iOperation < 35) {
      Check(oSeen, variable, ZYNEscVariablesManager::IsActive(dico, name),
            false, "IsActive");
    } else if (iOperation < 50) {
      Check(oSeen, variable, handle.IsActive(), false, "handle IsActive");
    } else if (iOperation < 60) {
      ZYNEscDecisionInfo info;
      const bool bByName = iOperation < 55;
      const HRESULT hr =
          bByName ? ZYNEscVariablesManager::GetDecisionInfo(dico, name, info)
                  : handle.GetDecisionInfo(info);
      if (hr == S_OK)
        Check(oSeen, variable, info._Status, false, "GetDecisionInfo");
      else if (hr != S_FALSE)
        oSeen.wrong.push_back("GetDecisionInfo code " + Key(variable));
    } else if (iOperation < 65) {
      const bool bActive =
          ZYNEscVariablesManager::GetAfrValueFromVarName(dico, name)
              .Compare(ZYNUnicodeString("TRUE")) > 0;
      if (bActive != (variable.status != 0) && !variable.overridable)
        oSeen.wrong.push_back("GetAfrValueFromVarName " + Key(variable));
    } else if (iOperation < 77) {
      if (!variable.resetAlone) continue;
      const HRESULT hr = iOperation < 71
                             ? ZYNEscVariablesManager::ResetVariable(dico, name)
                             : handle.Reset();
      if (hr == S_OK)
        ++oSeen.forgotten[Key(variable)];
      else if (hr != S_FALSE)
        oSeen.wrong.push_back("ResetVariable code " + Key(variable));
    } else if (iOperation < 80) {
      const HRESULT hr = ZYNEscVariablesManager::ResetAllVariables(kAllDico);
      if (hr != S_OK && hr != S_FALSE)
        oSeen.wrong.push_back("ResetAllVariables code");
    } else if (iOperation < 90) {
      if (!variable.overridable) continue;
      const ZYNEscVariableOverride overridden(
          variable.dico.c_str(), variable.name.c_str(), kOverridden);
      Check(oSeen, variable, ZYNEscVariablesManager::IsActive(dico, name), true,
            "IsActive overridden");
      Check(oSeen, variable, handle.IsActive(), true,
            "handle IsActive overridden");
    } else if (iOperation < 95) {
      const HRESULT hr = ZYNEscVariablesManager::FindLoadedVariable(dico, name);
      if (hr != S_OK && hr != E_FAIL)
        oSeen.wrong.push_back("FindLoadedVariable code " + Key(variable));
    } else {
      ZYNListValZYNString names;
      if (ZYNEscVariablesManager::GetVariableNames(dico, names) != S_OK ||
          names.Locate(name, 1) == 0)
        oSeen.wrong.push_back("GetVariableNames " + Key(variable));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: zyn_variables_stress THREADS ROUNDS SEED [call]\n");
    return 2;
  }
  const int iThreads = std::atoi(argv[1]);
  const int iRounds = std::atoi(argv[2]);
  const unsigned iSeed = static_cast<unsigned>(std::atoi(argv[3]));
  ::setenv("SGLOBAL", "", 1);
  AddDictionary(kResetDico, 24, false, true);
  AddDictionary(kAllDico, 24, false, false);
  AddDictionary(kOverDico, 12, true, false);
  for (int k = 0; k < kLoadDicos; ++k)
    AddDictionary("SLoad" + std::to_string(k), 4, false, false);

  if (argc > 4 && std::string(argv[4]) == "call") {
    // A dictionary loaded and a variable decided before the switch are read
    // by the threads as the others.
    if (ZYNEscVariablesManager::IsActive(kResetDico, "SReset_V0") != 1)
      std::printf("[wrong SReset_V0 before the switch]\n");
    std::printf("[share] %s\n",
                ZYNEscVariablesManager::ShareAcrossThreads() == S_OK
                    ? "S_OK"
                    : "S_FALSE");
  } else if (ZYNEscVariablesManager::ShareAcrossThreads() != S_FALSE) {
    std::printf("[wrong the setting did not share]\n");
  }

  for (const StressVariable& variable : s_Variables)
    s_Handles.emplace_back(variable.dico.c_str(), variable.name.c_str());

  std::latch start(iThreads);
  std::vector<Seen> seen(static_cast<std::size_t>(iThreads));
  std::vector<std::thread> threads;
  for (int t = 0; t < iThreads; ++t)
    threads.emplace_back(RunThread, t, iRounds, iSeed, std::ref(start),
                         std::ref(seen[static_cast<std::size_t>(t)]));
  for (std::thread& thread : threads) thread.join();

  Seen all;
  for (const Seen& one : seen) {
    for (const auto& [key, statuses] : one.statuses)
      all.statuses[key].insert(statuses.begin(), statuses.end());
    for (const auto& [key, count] : one.forgotten) all.forgotten[key] += count;
    all.wrong.insert(all.wrong.end(), one.wrong.begin(), one.wrong.end());
  }
  for (const std::string& wrong : all.wrong)
    std::printf("[wrong %s]\n", wrong.c_str());
  // A variable reset one by one printed one trace per decision: one per
  // decision forgotten, and one more when it is decided at the end.
  // Which variables the threads asked is the same in every run of a seed;
  // the statuses of those no override touches are too.
  for (const StressVariable& variable : s_Variables) {
    if (!variable.overridable) {
      std::string seenText;
      for (int iStatus : all.statuses[Key(variable)])
        seenText += " " + std::to_string(iStatus);
      std::printf("[seen %s%s]\n", Key(variable).c_str(), seenText.c_str());
    }
    if (!variable.resetAlone) continue;
    ZYNEscDecisionInfo info;
    const bool bDecided =
        ZYNEscVariablesManager::GetDecisionInfo(
            variable.dico.c_str(), variable.name.c_str(), info) == S_OK;
    std::printf("[traces %s %d]\n", Key(variable).c_str(),
                all.forgotten[Key(variable)] + (bDecided ? 1 : 0));
  }
  for (const std::string& dico :
       {std::string(kResetDico), std::string(kAllDico), std::string(kOverDico)})
    std::printf("[created %s %d]\n", dico.c_str(),
                zyntest::TestDictionaryCreationCount(dico));
  for (int k = 0; k < kLoadDicos; ++k)
    std::printf(
        "[created SLoad%d %d]\n", k,
        zyntest::TestDictionaryCreationCount("SLoad" + std::to_string(k)));
  std::fflush(stdout);
  if (ZYNGetLiveObjectCount() != 0) {
    std::fprintf(stderr, "zyn_variables_stress: %ld objects alive\n",
                 ZYNGetLiveObjectCount());
    return 4;
  }
  return 0;
}
