// Scenario program of the activation-variables suite. It registers the test
// dictionaries and a dump component, runs the commands given as arguments
// and prints each result on standard output, after whatever the library
// printed. The platform's report functions are replaced here so that their
// exact arguments appear on standard output, in order with the library's
// own texts.
//
// Commands (each followed by its arguments):
//   active D V | reset D V | resetall D | afrvalue D V | afrname V
//   record V DEFAULT | recordnull DEFAULT | setenv N VALUE | unsetenv N
//   levels | dico D | caches D | count D | launchdump | dumponexit
//   dumpinfo | pending D | explain D V | names D
//   override D V STATUS (kept alive until ended) | endlatest | endearliest
//   dumpoverrides | inthread CMD... | whileinside CMD... | killself | share
//   hactive D V | hcopy D V | hreset D V | hexplain D V | handleasks
//   (the h commands ask through a handle kept for D and V, hcopy through a
//   fresh copy of it; they print what active, reset and explain print)
//   (inthread runs one command in another thread and waits for it;
//   whileinside runs it in another thread while this one is inside
//   IsActive, loading the dictionary DInside)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNESCTraceServices.h"
#include "ZYNEscHandleAsks.h"
#include "ZYNEscVariableHandle.h"
#include "ZYNEscVariableOverride.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesTestAccess.h"
#include "ZYNProcess.h"
#include "ZYNResultName.h"
#include "ZYNTestDictionary.h"

namespace {
const char* OrNull(const char* iText) { return iText ? iText : "(null)"; }
}  // namespace

void ZYNESCTraceServices::DumpUnexpectedError(const char* iModule,
                                              const char* iCondition,
                                              const int& iLine,
                                              const char* iFunction,
                                              const char* iFile) {
  std::printf("<unexpected \"%s\" \"%s\" %d \"%s\" \"%s\">\n", OrNull(iModule),
              OrNull(iCondition), iLine, OrNull(iFunction), OrNull(iFile));
}

void ZYNFatalErrorSimple(const char* iText, const char* iFile, int iLine) {
  std::printf("<fatal \"%s\" \"%s\" %d>\n", OrNull(iText), OrNull(iFile),
              iLine);
  std::fflush(stdout);
  ::_exit(ZYN_FATAL_EXIT_STATUS);
}

void ZYNSysCheckFailureSimple(const char* iText, const char* iFile, int iLine) {
  std::printf("<check \"%s\" \"%s\" %d>\n", OrNull(iText), OrNull(iFile),
              iLine);
}

namespace {

using zyntest::TestDictionaryContent;
using zyntest::TestVariable;

TestVariable Var(const char* iName, int iLevel, int iSubLevel = -1,
                 std::vector<std::string> iGlobals = {},
                 unsigned char iRecord = 0) {
  TestVariable variable;
  variable.name = iName;
  variable.level = iLevel;
  variable.subLevel = iSubLevel;
  variable.globals = std::move(iGlobals);
  variable.recordInODT = iRecord;
  return variable;
}

void RegisterDictionaries() {
  TestDictionaryContent main;
  main.variables = {Var("LOW", 1),
                    Var("EQ", 3),
                    Var("EQSUB", 3, 2),
                    Var("HIGH", 4),
                    Var("ZERO", 0),
                    Var("NEG", -1),
                    Var("GLOB", 0, -1, {"G1", "G2"}),
                    Var("GLOBLVL", 4, -1, {"GL"}),
                    Var("REC", 0, -1, {}, 1),
                    Var("R0", 1, -1, {}, 1),
                    Var("R2", 0, -1, {}, 1),
                    Var("R256", 0, -1, {}, 1),
                    Var("L1", 1),
                    Var("L2", 1),
                    Var("L3", 1),
                    std::nullopt};
  main.forbiddenForRecord = {"FORBID_A", "FORBID_B"};
  main.deactivationLimit = 2;
  zyntest::RegisterTestDictionary("D", main);

  TestDictionaryContent dup;
  dup.variables = {Var("A", 0), Var("B", 1), Var("A", 1), Var("D", 0),
                   Var("B", 0)};
  zyntest::RegisterTestDictionary("DDup", dup);

  // B repeats last: the first name that repeats an earlier one is A.
  TestDictionaryContent dupLate;
  dupLate.variables = {Var("B", 0), Var("A", 0), Var("A", 0), Var("B", 0)};
  zyntest::RegisterTestDictionary("DDupLate", dupLate);

  TestDictionaryContent nulls;
  nulls.variables = {std::nullopt, std::nullopt, Var("X", 1)};
  zyntest::RegisterTestDictionary("DNulls", nulls);

  TestDictionaryContent few;
  few.variables = {Var("X", 1)};
  zyntest::RegisterTestDictionary("DFew", few);

  // A variable whose list of global variables is longer than a decision's
  // reason keeps beside it: the one that decides may stand far down.
  std::vector<std::string> manyGlobals;
  for (int k = 1; k <= 20; ++k) manyGlobals.push_back("GM" + std::to_string(k));
  TestDictionaryContent many;
  many.variables = {Var("MANYGLOB", 0, -1, manyGlobals), Var("OTHER", 1)};
  zyntest::RegisterTestDictionary("DManyGlobals", many);

  TestDictionaryContent noLimit;
  noLimit.variables = {Var("Y1", 1), Var("Y2", 1)};
  noLimit.deactivationLimit = 0;
  zyntest::RegisterTestDictionary("DNoLimit", noLimit);

  // The smallest limit, which a JSON dictionary can give.
  TestDictionaryContent minLimit;
  minLimit.variables = {Var("M1", 1), Var("M2", 1)};
  minLimit.deactivationLimit = -2147483647 - 1;
  zyntest::RegisterTestDictionary("DMinLimit", minLimit);

  TestDictionaryContent dump;
  dump.variables = {Var("A", 1), Var("B", 4), Var("C", 0, -1, {"GC"})};
  zyntest::RegisterTestDictionary("DDump", dump);

  TestDictionaryContent failing;
  failing.failCreation = true;
  zyntest::RegisterTestDictionary("DFail", failing);
}

std::string Join(const ZYNListValZYNString& iNames) {
  std::string text;
  for (int i = 1; i <= iNames.Size(); ++i)
    text += (i > 1 ? "," : "") + std::string(iNames[i].ConvertToChar());
  return text;
}

std::string Join(const ZYNRawCollint& iValues) {
  std::string text;
  for (int i = 1; i <= iValues.Size(); ++i)
    text += (i > 1 ? "," : "") + std::to_string(iValues[i]);
  return text;
}

std::string DumpText(ZYNEscVariablesData& ioData) {
  ZYNListValZYNString names, globals;
  ZYNRawCollint status(0), globalStatus(0);
  names.Append("untouched");
  status.Append(-7);
  ioData.GetDumpInfo(names, status, globals, globalStatus);
  return "names=" + Join(names) + " status=" + Join(status) +
         " globals=" + Join(globals) + " gstatus=" + Join(globalStatus);
}

// The dump component: reports what GetDumpInfo gives while it is created.
void RegisterDumpComponent() {
  ZYNRegisterComponentFactory(
      "ZYNEscVariableODTDump", [](const GUID& iIID, void** oppv) -> HRESULT {
        std::printf("[dump created] %s\n",
                    DumpText(ZYNEscVariablesManager::GetData()).c_str());
        auto* pObject = new ZYNBaseUnknown;
        const HRESULT hr = pObject->QueryInterface(iIID, oppv);
        pObject->Release();
        return hr;
      });
}

const char* CodeText(HRESULT iCode) {
  const char* pName = ZYNResultName(iCode);
  return pName ? pName : "other";
}

std::string CachesText(struct_EscVariableDico& iDico) {
  std::string text = "cached=";
  bool bFirst = true;
  for (const auto& [name, status] :
       ZYNEscVariablesTestAccess::Decisions(iDico)) {
    text += (bFirst ? "" : ",") + name + ":" + std::to_string(status);
    bFirst = false;
  }
  text += " globals=";
  for (int i = 1; i <= iDico._GlobalNames.Size(); ++i)
    text += (i > 1 ? "," : "") +
            std::string(iDico._GlobalNames[i].ConvertToChar()) + ":" +
            std::to_string(iDico._GlobalStatus[i]);
  text += ZYNEscVariablesTestAccess::IndexesAgree(iDico) ? " index=ok"
                                                         : " index=WRONG";
  return text;
}

// The code of GetDecisionInfo and, when it filled the info, its fields;
// through ipHandle when one is given.
std::string ExplainText(const std::string& iDico, const std::string& iVar,
                        const ZYNEscVariableHandle* ipHandle = nullptr) {
  ZYNEscDecisionInfo info;
  info._Detail = "untouched";
  const HRESULT hr = ipHandle ? ipHandle->GetDecisionInfo(info)
                              : ZYNEscVariablesManager::GetDecisionInfo(
                                    iDico.c_str(), iVar.c_str(), info);
  std::string text = CodeText(hr);
  if (hr == S_OK)
    text += " status=" + std::to_string(info._Status) +
            " reason=" + ZYNEscDecisionReasonName(info._eReason) +
            " detail=" + info._Detail +
            " level=" + std::to_string(info._iLevel) + "/" +
            std::to_string(info._iSubLevel) +
            " current=" + std::to_string(info._iCurrentLevel);
  return text;
}

bool Run(const std::vector<std::string>& iArgs);

// The command the dictionary DInside runs in a second thread while it is
// created, the first thread waiting inside IsActive.
std::vector<std::string> s_WhileInside;

void RegisterInsideDictionary() {
  ZYNRegisterComponentFactory("DInside", [](const GUID&, void**) -> HRESULT {
    std::thread second([] { Run(s_WhileInside); });
    second.join();
    return E_FAIL;
  });
}

// Runs the commands; returns false on a malformed command line.
bool Run(const std::vector<std::string>& iArgs) {
  using Access = ZYNEscVariablesTestAccess;
  size_t i = 0;
  auto next = [&](std::string& oValue) {
    if (i >= iArgs.size()) return false;
    oValue = iArgs[i++];
    return true;
  };
  std::string command, a, b, c;
  // The live overrides, earliest first; the rest end with the scenario.
  std::vector<std::unique_ptr<ZYNEscVariableOverride>> overrides;
  // One handle per dictionary and variable, its names the key's texts.
  std::map<std::pair<std::string, std::string>, ZYNEscVariableHandle> handles;
  auto handleOf = [&](const std::string& iDico,
                      const std::string& iVar) -> const ZYNEscVariableHandle& {
    auto it = handles.find({iDico, iVar});
    if (it == handles.end()) {
      it = handles
               .emplace(std::make_pair(iDico, iVar),
                        ZYNEscVariableHandle(nullptr, nullptr))
               .first;
      it->second = ZYNEscVariableHandle(it->first.first.c_str(),
                                        it->first.second.c_str());
    }
    return it->second;
  };
  while (next(command)) {
    if (command == "inthread" || command == "whileinside") {
      // The rest of the line is the other thread's command.
      const std::vector<std::string> rest(iArgs.begin() + i, iArgs.end());
      i = iArgs.size();
      if (command == "inthread") {
        bool bOk = false;
        std::thread other([&] { bOk = Run(rest); });
        other.join();
        if (!bOk) return false;
      } else {
        s_WhileInside = rest;
        ZYNEscVariablesManager::IsActive("DInside", "X");
      }
      std::printf("[%s done]\n", command.c_str());
    } else if (command == "active") {
      if (!next(a) || !next(b)) return false;
      const int status = ZYNEscVariablesManager::IsActive(a.c_str(), b.c_str());
      std::printf("[active %s %s] %d\n", a.c_str(), b.c_str(), status);
    } else if (command == "hactive" || command == "hcopy") {
      if (!next(a) || !next(b)) return false;
      const ZYNEscVariableHandle& kept = handleOf(a, b);
      const ZYNEscVariableHandle copy = kept;
      const int status = command == "hcopy" ? copy.IsActive() : kept.IsActive();
      std::printf("[active %s %s] %d\n", a.c_str(), b.c_str(), status);
    } else if (command == "hreset") {
      if (!next(a) || !next(b)) return false;
      const HRESULT hr = handleOf(a, b).Reset();
      std::printf("[reset %s %s] %s\n", a.c_str(), b.c_str(), CodeText(hr));
    } else if (command == "hexplain") {
      if (!next(a) || !next(b)) return false;
      std::printf("[explain %s %s] %s\n", a.c_str(), b.c_str(),
                  ExplainText(a, b, &handleOf(a, b)).c_str());
    } else if (command == "handleasks") {
      std::printf("[handleasks] %llu\n",
                  static_cast<unsigned long long>(ZYNEscHandleLibraryAsks()));
    } else if (command == "reset") {
      if (!next(a) || !next(b)) return false;
      const HRESULT hr =
          ZYNEscVariablesManager::ResetVariable(a.c_str(), b.c_str());
      std::printf("[reset %s %s] %s\n", a.c_str(), b.c_str(), CodeText(hr));
    } else if (command == "resetall") {
      if (!next(a)) return false;
      const HRESULT hr = ZYNEscVariablesManager::ResetAllVariables(a.c_str());
      std::printf("[resetall %s] %s\n", a.c_str(), CodeText(hr));
    } else if (command == "afrvalue") {
      if (!next(a) || !next(b)) return false;
      const ZYNUnicodeString value =
          ZYNEscVariablesManager::GetAfrValueFromVarName(a.c_str(), b.c_str());
      std::printf("[afrvalue %s %s] %s\n", a.c_str(), b.c_str(),
                  value.ConvertToChar());
    } else if (command == "afrname") {
      if (!next(a)) return false;
      const ZYNUnicodeString value =
          ZYNEscVariablesManager::GetAfrVarNameFromVarName(a.c_str());
      std::printf("[afrname %s] %s\n", a.c_str(), value.ConvertToChar());
    } else if (command == "record" || command == "recordnull") {
      const bool bNull = command == "recordnull";
      if (!bNull && !next(a)) return false;
      if (!next(b)) return false;
      const int iDefault = std::atoi(b.c_str());
      const int value = ZYNEscVariablesManager::GetRecordODTVersion(
          bNull ? nullptr : a.c_str(), iDefault);
      std::printf("[record %s] %d\n", bNull ? "(null)" : a.c_str(), value);
    } else if (command == "setenv") {
      if (!next(a) || !next(b)) return false;
      ::setenv(a.c_str(), b.c_str(), 1);
    } else if (command == "unsetenv") {
      if (!next(a)) return false;
      ::unsetenv(a.c_str());
    } else if (command == "levels") {
      std::printf("[levels] level=%d sub=%d odt=%d capture=%d\n",
                  Access::MovraLevel(), Access::SubLevel(), Access::InODT(),
                  Access::RecordCapture());
    } else if (command == "dico") {
      if (!next(a)) return false;
      struct_EscVariableDico* pDico = Access::Dico(a.c_str());
      if (!pDico) {
        std::printf("[dico %s] null\n", a.c_str());
      } else {
        std::printf("[dico %s] names=%s limit=%d onlyga=%d\n", a.c_str(),
                    Join(pDico->_Variables.Names()).c_str(),
                    pDico->_iDeactivationLimit, pDico->_OnlyGA);
      }
    } else if (command == "caches") {
      if (!next(a)) return false;
      struct_EscVariableDico* pDico = Access::Dico(a.c_str());
      std::printf("[caches %s] %s\n", a.c_str(),
                  pDico ? CachesText(*pDico).c_str() : "null");
    } else if (command == "count") {
      if (!next(a)) return false;
      std::printf("[count %s] %d\n", a.c_str(),
                  zyntest::TestDictionaryCreationCount(a));
    } else if (command == "launchdump") {
      ZYNEscVariablesManager::GetData().LaunchDump();
      std::printf("[launchdump]\n");
    } else if (command == "dumponexit") {
      const int iResult = Access::LaunchDumpOnExit();
      std::printf("[dumponexit] %d\n", iResult);
    } else if (command == "dumpinfo") {
      std::printf("[dumpinfo] %s\n",
                  DumpText(ZYNEscVariablesManager::GetData()).c_str());
    } else if (command == "explain") {
      if (!next(a) || !next(b)) return false;
      std::printf("[explain %s %s] %s\n", a.c_str(), b.c_str(),
                  ExplainText(a, b).c_str());
    } else if (command == "loaded") {
      if (!next(a) || !next(b)) return false;
      std::printf("[loaded %s %s] %s\n", a.c_str(), b.c_str(),
                  CodeText(ZYNEscVariablesManager::FindLoadedVariable(
                      a.c_str(), b.c_str())));
    } else if (command == "names") {
      if (!next(a)) return false;
      ZYNListValZYNString names;
      names.Append("untouched");
      const HRESULT hr =
          ZYNEscVariablesManager::GetVariableNames(a.c_str(), names);
      std::printf("[names %s] %s %s\n", a.c_str(), CodeText(hr),
                  Join(names).c_str());
    } else if (command == "override") {
      if (!next(a) || !next(b) || !next(c)) return false;
      overrides.push_back(std::make_unique<ZYNEscVariableOverride>(
          a.c_str(), b.c_str(),
          static_cast<unsigned char>(std::atoi(c.c_str()))));
      std::printf("[override %s %s %s]\n", a.c_str(), b.c_str(), c.c_str());
    } else if (command == "endlatest" || command == "endearliest") {
      if (overrides.empty()) return false;
      overrides.erase(command == "endlatest" ? overrides.end() - 1
                                             : overrides.begin());
      std::printf("[%s]\n", command.c_str());
    } else if (command == "share") {
      std::printf("[share] %s\n",
                  CodeText(ZYNEscVariablesManager::ShareAcrossThreads()));
    } else if (command == "killself") {
      std::fflush(stdout);
      ::kill(::getpid(), SIGKILL);
    } else if (command == "dumpoverrides") {
      ZYNListValZYNString names;
      ZYNEscVariablesManager::GetData().GetDumpOverrides(names);
      std::printf("[dumpoverrides] %s\n", Join(names).c_str());
    } else if (command == "pending") {
      if (!next(a)) return false;
      Access::SetPendingDump(a.c_str());
      std::printf("[pending %s]\n", a.c_str());
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterDictionaries();
  RegisterDumpComponent();
  RegisterInsideDictionary();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!Run(args)) {
    std::fprintf(stderr, "zyn_variables_scenario: bad command line\n");
    return 2;
  }
  std::fflush(stdout);
  if (ZYNGetLiveObjectCount() != 0) {
    std::fprintf(stderr, "zyn_variables_scenario: %ld objects alive\n",
                 ZYNGetLiveObjectCount());
    return 4;
  }
  return 0;
}
