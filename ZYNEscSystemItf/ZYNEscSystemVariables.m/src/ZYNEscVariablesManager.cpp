// Activation variables: the process-wide data, the loading and checking of
// dictionaries, the activation decision with its traces and record/replay,
// the resets and the data of the end-of-run dump.
#include "ZYNEscVariablesManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNESCTraceServices.h"
#include "ZYNEscDecisionRecord.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"
#include "ZYNExitCallback.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNProcess.h"
#include "ZYNRecord.h"

namespace {

// The path under which this unit reports its errors. The line numbers given
// with it (to DumpUnexpectedError, ZYNFatalErrorSimple,
// ZYNSysCheckFailureSimple and in the recording messages) are part of the
// library's contract: the readers of the reports match them, so they stay
// literal and unchanged wherever the code moves.
const char* const kUnitPath =
    "ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscVariablesManager";

const char* const kIsActive = "ZYNEscVariablesManager::IsActive";
const char* const kGetVariableDico = "ZYNEscVariablesManager::GetVariableDico";
const char* const kResetVariable = "ZYNEscVariablesManager::ResetVariable";
const char* const kResetAllVariables =
    "ZYNEscVariablesManager::ResetAllVariables";
const char* const kGetDumpInfo = "ZYNEscVariablesData::GetDumpInfo";
const char* const kGetDumpOverrides = "ZYNEscVariablesData::GetDumpOverrides";
const char* const kLaunchDump = "ZYNEscVariablesData::LaunchDump";
const char* const kGetRecordODTVersion =
    "ZYNEscVariablesManager::GetRecordODTVersion";
const char* const kGetAfrValueFromVarName =
    "ZYNEscVariablesManager::GetAfrValueFromVarName";
const char* const kGetAfrVarNameFromVarName =
    "ZYNEscVariablesManager::GetAfrVarNameFromVarName";

const char* const kRecordBanner =
    "=======================ERROR=======================\n";
const char* const kRecordEnvMessage =
    "ZYNEscVariables line %d \n You must remove from the shell the %s variable "
    "before recoring this ODT anew\n";

// The library's registration with the platform's end-of-run callbacks.
int* s_pExitHandle = nullptr;

// Hands the registration back to the platform when the library's exit
// table runs (library unload or process end).
void CallExitCallbacks() {
  nvt::internal::v1::exit_callback::call(s_pExitHandle);
}

// Installer given to do_register: 0 when the entry was added, -1 otherwise.
int InstallExitCallbacks() {
  return std::atexit(&CallExitCallbacks) == 0 ? 0 : -1;
}

// Writes the line on standard error that reports iCondition, found at line
// iLine of iFunction; the caller goes on.
void ReportUnexpected(const char* iCondition, int iLine,
                      const char* iFunction) {
  ZYNESCTraceServices::DumpUnexpectedError("", iCondition, iLine, iFunction,
                                           kUnitPath);
}

// Stops a capture whose shell sets iVariable, reporting line iLine.
[[noreturn]] void StopRecordingWith(const ZYNString& iVariable, int iLine) {
  std::printf("%s", kRecordBanner);
  std::printf(kRecordEnvMessage, iLine, iVariable.ConvertToChar());
  ZYNFatalErrorSimple("FALSE", kUnitPath, iLine);
}

// Whether the software level activates the variable.
bool LevelActivates(const struct_EscVariableInfo& iInfo, int iMovraLevel,
                    int iInODT) {
  if (iInfo._iLevel <= 0) return false;
  if (iInfo._iLevel < iMovraLevel) return true;
  return iInfo._iLevel == iMovraLevel && (iInfo._iSubLevel <= 0 || iInODT == 1);
}

// What a decision needs from a variable's info record, kept as the value
// byte of the dictionary's index, so that a decision reads the record (and
// the list of records) only for its global variables.
enum ZYNEscVariableProfile : unsigned char {
  kProfileNullRecord = 1,
  kProfilePositiveLevel = 2,   // _iLevel > 0
  kProfileLevelActivates = 4,  // LevelActivates at the running level
  kProfileGlobals = 8,         // has global variables
  kProfileRecordInODT = 16,    // _RecordInODT
};

// The profile of ipInfo (null allowed) under the running level and
// harness setting, both fixed when the library loads.
unsigned char ProfileOf(const struct_EscVariableInfo* ipInfo, int iMovraLevel,
                        int iInODT) {
  if (!ipInfo) return kProfileNullRecord;
  unsigned char profile = 0;
  if (ipInfo->_iLevel > 0) profile |= kProfilePositiveLevel;
  if (LevelActivates(*ipInfo, iMovraLevel, iInODT))
    profile |= kProfileLevelActivates;
  if (ipInfo->_GlobalVariables.Size() > 0) profile |= kProfileGlobals;
  if (ipInfo->_RecordInODT) profile |= kProfileRecordInODT;
  return profile;
}

// The status a recorded value gives. The low 8 bits, except that a non-zero
// value whose low 8 bits are 0 (256, 512...) stays active (1) instead of
// silently becoming inactive.
unsigned char StatusFromRecordedValue(int iValue) {
  const unsigned char status = static_cast<unsigned char>(iValue & 0xFF);
  if (status == 0 && iValue != 0) return 1;
  return status;
}

// The reason a decision's trace line gives; the codes are those of the
// traces' readers.
enum class ZYNEscTraceReason : int {
  ForcedOff = -1,      // activated, then deactivated by a setting
  NotSet = 0,          // no rule activated it
  OwnSetting = 1,      // its own setting had a value
  GlobalVariable = 2,  // a global variable was set
  Level = 3            // the run's level activates it (or only-GA mode)
};

const char* ReasonText(ZYNEscTraceReason ieReason) {
  switch (ieReason) {
    case ZYNEscTraceReason::ForcedOff:
      return "deactivation forced";
    case ZYNEscTraceReason::NotSet:
      return "not activated, value not set in this env";
    case ZYNEscTraceReason::OwnSetting:
      return "activated, value set in this env";
    case ZYNEscTraceReason::GlobalVariable:
      return "activation forced by global variable";
    case ZYNEscTraceReason::Level:
      return "activation forced by environnement (current level)";
  }
  return "";
}

// Frees a dictionary record and its info records.
void DeleteDico(struct_EscVariableDico* ipDico) {
  if (!ipDico) return;
  for (int iInfo = ipDico->_VariableInfos.Size(); iInfo >= 1; --iInfo)
    delete static_cast<struct_EscVariableInfo*>(ipDico->_VariableInfos[iInfo]);
  delete ipDico;
}

// Owns a dictionary record while it is filled and checked, so that an error
// raised by the dictionary component leaks neither the record nor the info
// records it already handed over (nothing is registered, the next call tries
// again).
struct DicoDeleter {
  void operator()(struct_EscVariableDico* ipDico) const { DeleteDico(ipDico); }
};
typedef std::unique_ptr<struct_EscVariableDico, DicoDeleter> DicoOwner;

// Whether the setting named iPrefix, iName and iSuffix joined exists. Names
// that fit are joined in a buffer on the stack, so that a decision
// allocates nothing; the bytes of iName are all copied, so that a name with
// a NUL inside reads the same setting as its joined text would.
bool IsSettingSet(std::string_view iPrefix, std::string_view iName,
                  std::string_view iSuffix) {
  constexpr std::size_t kBufferSize = 256;
  const std::size_t length = iPrefix.size() + iName.size() + iSuffix.size();
  if (length >= kBufferSize) {
    std::string joined;
    joined.reserve(length);
    joined.append(iPrefix).append(iName).append(iSuffix);
    return ZYNGetEnv(joined.c_str()) != nullptr;
  }
  char buffer[kBufferSize];
  char* pEnd = buffer;
  for (std::string_view part : {iPrefix, iName, iSuffix}) {
    if (!part.empty()) std::memcpy(pEnd, part.data(), part.size());
    pEnd += part.size();
  }
  *pEnd = '\0';
  return ZYNGetEnv(buffer) != nullptr;
}

const char* StatusText(unsigned char iStatus) {
  return iStatus ? "ACTIVATED" : "DEACTIVATED";
}

}  // namespace

// ---------------------------------------------------------------------------
// ZYNEscVariablesData

ZYNEscVariablesData::ZYNEscVariablesData()
    : _iMovraLevel(0),
      _iSubLevel(0),
      _iRecordCapture(0),
      _iInODT(0),
      _Dicos(0),
      _pDumpDicoName(nullptr),
      _RecordVersions(0),
      _pDicoIndex(new ZYNEscNameIndex(_DicoNames)),
      _pRecordVarIndex(new ZYNEscNameIndex(_RecordVarNames)),
      _pLastDico(nullptr),
      _pLatestOverride(nullptr) {
  ZYNMOVRALevelInfo levelInfo = {};
  const int iLevelQuery = ZYNGetMOVRALevelInfo(levelInfo);
  _iInODT = ZYNGetEnv("TSW_ODT_IN") ? 1 : 0;
  if (iLevelQuery == 0) {
    _iMovraLevel = levelInfo._Values[1];
    _iSubLevel = levelInfo._Values[2];
    const char* pSimulation = ZYNGetEnv("ZYNESCVARIABLE_SIMULNEXTLEVEL");
    if (_iInODT == 1 && pSimulation) {
      const bool bNextSubLevel =
          ZYNUnicodeString(pSimulation).Compare(ZYNUnicodeString("fd")) > 0;
      // The largest level or sub-level has no next one: the run keeps its
      // own instead of wrapping round.
      const int iRaised = bNextSubLevel ? _iSubLevel : _iMovraLevel;
      if (iRaised == std::numeric_limits<int>::max()) {
        std::printf(
            "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL REFUSED : %s "
            "%d HAS NO NEXT ONE, CODE WILL BE RAN IN %d LEVEL\n",
            bNextSubLevel ? "SUB-LEVEL" : "LEVEL", iRaised, _iMovraLevel);
      } else {
        if (bNextSubLevel) {
          _iSubLevel += 1;
        } else {
          _iMovraLevel += 1;
          _iSubLevel = 0;
        }
        std::printf(
            "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL USED : CODE "
            "WILL BE RAN AS IF IN %d LEVEL!",
            _iMovraLevel);
      }
    }
  }
  if (_iMovraLevel == 0) ZYNFatalErrorSimple("_iMovraLevel", kUnitPath, 488);
  _iRecordCapture = ZYNGetEnv("ZYNRECORDCAPTURE") ? 1 : 0;
}

void ZYNEscVariablesData::LaunchDump() {
  const ZYNEscOneThreadScope oneThread(kLaunchDump);
  if (!_pDumpDicoName) return;
  // The dump component does its work while it is created, reading
  // GetDumpInfo, which needs the pending name: free it only afterwards.
  void* pDump = nullptr;
  ZYNInstantiateComponent("ZYNEscVariableODTDump", CLSID_ZYNBaseUnknown,
                          &pDump);
  if (pDump) static_cast<ZYNBaseUnknown*>(pDump)->Release();
  delete _pDumpDicoName;
  _pDumpDicoName = nullptr;
}

int ZYNEscVariablesData::LaunchDumpOnExit(int) {
  ZYNEscVariablesManager::s_Data.LaunchDump();
  return 1;
}

ZYNEscVariablesData::~ZYNEscVariablesData() {
  LaunchDump();
  _pLastDico = nullptr;
  for (int iDico = _Dicos.Size(); iDico >= 1; --iDico) {
    DeleteDico(static_cast<struct_EscVariableDico*>(_Dicos[iDico]));
  }
}

void ZYNEscVariablesData::GetDumpInfo(ZYNListValZYNString& oNames,
                                      ZYNRawCollint& oStatus,
                                      ZYNListValZYNString& oGlobalNames,
                                      ZYNRawCollint& oGlobalStatus) {
  const ZYNEscOneThreadScope oneThread(kGetDumpInfo);
  if (!_pDumpDicoName) return;
  struct_EscVariableDico* pDico =
      ZYNEscVariablesManager::GetVariableDico(*_pDumpDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 541, kGetDumpInfo);
    return;
  }
  pDico->CompactDecisions();
  oNames = pDico->_Decisions.Names();
  oStatus = pDico->_Decisions.Statuses();
  oGlobalNames = pDico->_GlobalNames;
  oGlobalStatus = pDico->_GlobalStatus;
  if (ZYNEscOverrideAccess::AnyAlive()) {
    ZYNListValZYNString overridden;
    ZYNRawCollint overriddenStatus(0);
    ZYNEscOverrideAccess::OverriddenIn(*_pDumpDicoName, overridden,
                                       overriddenStatus);
    for (int i = 1; i <= overridden.Size(); ++i) {
      if (const int iPos = oNames.Locate(overridden[i], 1)) {
        oStatus[iPos] = overriddenStatus[i];
      } else {
        oNames.Append(overridden[i]);
        oStatus.Append(overriddenStatus[i]);
      }
    }
  }
}

void ZYNEscVariablesData::GetDumpOverrides(ZYNListValZYNString& oNames) {
  const ZYNEscOneThreadScope oneThread(kGetDumpOverrides);
  if (!_pDumpDicoName || !ZYNEscOverrideAccess::AnyAlive()) return;
  ZYNRawCollint ignored(0);
  ZYNEscOverrideAccess::OverriddenIn(*_pDumpDicoName, oNames, ignored);
}

// ---------------------------------------------------------------------------
// ZYNEscVariablesManager

// Built right after the module's registration object (init_priority 2000 in
// the interfaces unit), whatever the link order.
ZYNEscVariablesData ZYNEscVariablesManager::s_Data
    __attribute__((init_priority(2001)));

ZYNEscVariablesManager::ZYNEscVariablesManager() = default;
ZYNEscVariablesManager::~ZYNEscVariablesManager() = default;

// The dictionaries already loaded: finding one and registering a new one.
// A friend of the variables data, as both read and write its lists.
struct ZYNEscLoadedDicos {
  // The loaded record of isDicoName, which becomes the last one found; null
  // when it is not loaded yet. Constant time: the last one is compared
  // first, the others are found through the index of names.
  static struct_EscVariableDico* Find(ZYNEscVariablesData& ioData,
                                      const ZYNString& isDicoName) {
    if (ioData._pLastDico &&
        ZYNEscSameText(isDicoName.View(), ioData._LastDicoName.View()))
      return ioData._pLastDico;
    const int iPos = ioData._pDicoIndex->Find(isDicoName.View());
    if (!iPos) return nullptr;
    return MakeLast(ioData, isDicoName,
                    static_cast<struct_EscVariableDico*>(ioData._Dicos[iPos]));
  }

  // Takes ipDico, checked, into the loaded dictionaries under isDicoName,
  // makes it the dictionary whose dump is pending when the end-of-run dump
  // names it, and the last one found. Returns ipDico.
  static struct_EscVariableDico* Register(ZYNEscVariablesData& ioData,
                                          struct_EscVariableDico* ipDico,
                                          const ZYNString& isDicoName) {
    ioData._Dicos.Append(ipDico);
    ioData._DicoNames.Append(isDicoName);
    ioData._pDicoIndex->Add(isDicoName.View());
    const char* pDumpName = ZYNGetEnv("ESC_DUMP_VAR_REPORT_AT_END");
    if (pDumpName && isDicoName.Compare(pDumpName) == 0)
      SetPendingDump(ioData, isDicoName);
    return MakeLast(ioData, isDicoName, ipDico);
  }

 private:
  static struct_EscVariableDico* MakeLast(ZYNEscVariablesData& ioData,
                                          const ZYNString& isDicoName,
                                          struct_EscVariableDico* ipDico) {
    ioData._LastDicoName = isDicoName;
    ioData._pLastDico = ipDico;
    return ipDico;
  }

  // Makes isDicoName the dictionary dumped at the end of the run, and
  // registers the dump with the end-of-run callbacks.
  static void SetPendingDump(ZYNEscVariablesData& ioData,
                             const ZYNString& isDicoName) {
    // The setting may have been changed at run time to name this dictionary
    // while another one's dump is pending: this one replaces it, and the
    // previous name is freed instead of leaked. The copy is made first, as
    // isDicoName may be that very name.
    ZYNString* pPrevious = ioData._pDumpDicoName;
    ioData._pDumpDicoName = new ZYNString(isDicoName);
    delete pPrevious;
    nvt::internal::v1::exit_callback::do_register(
        &ZYNEscVariablesData::LaunchDumpOnExit, 3, &InstallExitCallbacks,
        s_pExitHandle);
  }
};

namespace {

// The dictionary component named isDicoName, or a null handle when it
// cannot be created (nothing reported: the caller caches nothing, so the
// next call tries again).
ZYNIEscVariablesDictionary_var CreateDictionary(const ZYNString& isDicoName) {
  void* pRaw = nullptr;
  const HRESULT hr = ZYNInstantiateComponent(
      isDicoName, IID_ZYNIEscVariablesDictionary, &pRaw);
  ZYNIEscVariablesDictionary_var hDico(
      static_cast<ZYNIEscVariablesDictionary*>(pRaw));
  if (pRaw) static_cast<ZYNIEscVariablesDictionary*>(pRaw)->Release();
  if (FAILED(hr)) return ZYNIEscVariablesDictionary_var();
  return hDico;
}

// A new record holding what the dictionary component gives (its
// deactivation limit and its info records), not yet checked; null, with a
// report, when there is no memory for it.
DicoOwner ReadDictionary(ZYNIEscVariablesDictionary& iDico) {
  DicoOwner ownership(new (std::nothrow) struct_EscVariableDico);
  if (!ownership) {
    ReportUnexpected("!pVarDico", 118, kGetVariableDico);
    return ownership;
  }
  ownership->_iDeactivationLimit = iDico.GetDeactivationLimit();
  iDico.GetVariablesInfo(ownership->_VariableInfos);
  return ownership;
}

// 1 when the dictionary is in only-GA mode (the setting "ZYNEscOnlyGA" and
// its name is set), else 0. Stops the process when the mode is asked for on
// a replay under the harness.
unsigned char OnlyGAMode(const ZYNString& isDicoName, int iInODT,
                         int iRecordCapture) {
  const ZYNString onlyGAName = ZYNString("ZYNEscOnlyGA") + isDicoName;
  if (!ZYNGetEnv(onlyGAName)) return 0;
  if (iInODT == 1 && iRecordCapture == 0) {
    std::printf("Environnement Variable %s Is not allowed on replay",
                onlyGAName.ConvertToChar());
    ZYNFatalErrorSimple("FALSE", kUnitPath, 128);
  }
  return 1;
}

// Lists the name of each info record (empty for a null one) and indexes it
// with its profile under the running level and harness setting. Returns the
// position of the first name met a second time (the one a duplicate check
// reports), 0 when every name is met once. Linear in the records.
int IndexVariables(struct_EscVariableDico& ioDico, int iMovraLevel,
                   int iInODT) {
  int iFirstRepeat = 0;
  const int iInfoCount = ioDico._VariableInfos.Size();
  for (int iInfo = 1; iInfo <= iInfoCount; ++iInfo) {
    auto* pInfo =
        static_cast<struct_EscVariableInfo*>(ioDico._VariableInfos[iInfo]);
    const ZYNString name = pInfo ? pInfo->_Name : ZYNString();
    const int iPos = ioDico._VariableNames.Append(name);
    const unsigned char profile = ProfileOf(pInfo, iMovraLevel, iInODT);
    if (!ioDico._VariableIndex.Add(name.View(), profile) && !iFirstRepeat)
      iFirstRepeat = iPos;
  }
  return iFirstRepeat;
}

// Stops the process on a name the dictionary holds twice (iFirstRepeat, its
// position, 0 for none).
void CheckNoDuplicate(const struct_EscVariableDico& iDico, int iFirstRepeat,
                      const ZYNString& isDicoName) {
  if (!iFirstRepeat) return;
  std::printf("Variable %s In dico %s is present two times",
              iDico._VariableNames[iFirstRepeat].ConvertToChar(),
              isDicoName.ConvertToChar());
  ZYNFatalErrorSimple("FALSE", kUnitPath, 148);
}

// Stops a capture whose shell sets a setting that would falsify the record:
// one the dictionary forbids, or one that deactivates one of its variables.
void CheckRecordingSettings(ZYNIEscVariablesDictionary& iDico,
                            const struct_EscVariableDico& iVarDico) {
  const ZYNListValZYNString forbidden = iDico.GetForbiddenVariablesForRecord();
  for (int iName = forbidden.Size(); iName >= 1; --iName)
    if (ZYNGetEnv(forbidden[iName])) StopRecordingWith(forbidden[iName], 155);
  for (int iName = iVarDico._VariableNames.Size(); iName >= 1; --iName) {
    const ZYNString& name = iVarDico._VariableNames[iName];
    const ZYNString deactivated = name + ZYNString("_Deactivated");
    if (ZYNGetEnv(deactivated)) StopRecordingWith(deactivated, 163);
    const ZYNString negated = ZYNString("NO_") + name;
    if (ZYNGetEnv(negated)) StopRecordingWith(negated, 164);
  }
}

}  // namespace

struct_EscVariableDico* ZYNEscVariablesManager::GetVariableDico(
    const ZYNString& isDicoName) {
  ZYNEscVariablesData& data = s_Data;
  if (struct_EscVariableDico* pLoaded =
          ZYNEscLoadedDicos::Find(data, isDicoName))
    return pLoaded;

  const ZYNIEscVariablesDictionary_var hDico = CreateDictionary(isDicoName);
  if (!hDico) return nullptr;
  DicoOwner ownership = ReadDictionary(*hDico);
  if (!ownership) return nullptr;
  struct_EscVariableDico& dico = *ownership;

  dico._OnlyGA = OnlyGAMode(isDicoName, data._iInODT, data._iRecordCapture);
  const int iFirstRepeat =
      IndexVariables(dico, data._iMovraLevel, data._iInODT);
  if (data._iInODT == 1) CheckNoDuplicate(dico, iFirstRepeat, isDicoName);
  if (data._iRecordCapture == 1) CheckRecordingSettings(*hDico, dico);
  return ZYNEscLoadedDicos::Register(data, ownership.release(), isDicoName);
}

namespace {

// What a first decision works on: the dictionary, both names and the
// harness settings of the run.
struct ZYNEscDecisionInput {
  struct_EscVariableDico& _Dico;
  const ZYNString& _DicoName;
  const ZYNString& _VarName;
  std::string_view _Name;
  int _iInODT;
  int _iRecordCapture;
};

// A decision while its rules run: the status, the reason its trace line
// gives, and the reason and detail the cache keeps.
struct ZYNEscDecision {
  unsigned char _Status = 0;
  ZYNEscTraceReason _eTrace = ZYNEscTraceReason::NotSet;
  ZYNEscDecisionReason _eReason = ZYNEscDecisionReason::NotActive;
  int _iDetail = 0;
  bool _bChangedByRecord = false;  // the record gave another status
};

// Whether a global variable is set, evaluated once per dictionary (then
// kept in its global lists); the first evaluation is traced under the
// harness.
unsigned char IsGlobalVariableSet(struct_EscVariableDico& ioDico,
                                  const ZYNString& isGlobalVarName,
                                  const ZYNString& isDicoName, int iInODT) {
  unsigned char globalStatus = 0;
  if (ioDico._GlobalIndex.Find(isGlobalVarName.View(), globalStatus))
    return globalStatus;
  const unsigned char isSet = ZYNGetEnv(isGlobalVarName) ? 1 : 0;
  ioDico._GlobalNames.Append(isGlobalVarName);
  ioDico._GlobalStatus.Append(isSet);
  ioDico._GlobalIndex.Add(isGlobalVarName.View(), isSet);
  if (iInODT == 1)
    std::printf("ZYNEscVariables : Global Variable %33s %11s in Dico %15s\n",
                isGlobalVarName.ConvertToChar(), StatusText(isSet),
                isDicoName.ConvertToChar());
  return isSet;
}

// Whether iEntry (null when the dictionary does not hold the variable) is
// the entry of a variable that can be decided; reported when not.
bool CanDecide(const ZYNEscDecisionInput& iIn,
               const struct_EscVariableDico::Entry* iEntry) {
  if (!iEntry) {
    std::printf("Variable %s not found in dico %s",
                iIn._VarName.ConvertToChar(), iIn._DicoName.ConvertToChar());
    ReportUnexpected("iVarLocationInDico <= 0", 193, kIsActive);
    return false;
  }
  if (iEntry->Value() & kProfileNullRecord) {
    ReportUnexpected("!pInfo", 196, kIsActive);
    return false;
  }
  return true;
}

// Only-GA mode: the level alone decides a variable of a positive level.
ZYNEscDecision DecideByLevelOnly(unsigned char iProfile) {
  ZYNEscDecision decision;
  decision._eReason = ZYNEscDecisionReason::OnlyGA;
  if (iProfile & kProfileLevelActivates) {
    decision._Status = 1;
    decision._eTrace = ZYNEscTraceReason::Level;
  }
  return decision;
}

// The first of its global variables that is set activates the variable
// (the last of its list asked first).
void ApplyGlobalVariables(const ZYNEscDecisionInput& iIn, int iInfoPos,
                          ZYNEscDecision& ioDecision) {
  const ZYNListValZYNString& globals =
      static_cast<const struct_EscVariableInfo*>(
          iIn._Dico._VariableInfos[iInfoPos])
          ->_GlobalVariables;
  for (int iGlobal = globals.Size(); iGlobal >= 1; --iGlobal) {
    if (IsGlobalVariableSet(iIn._Dico, globals[iGlobal], iIn._DicoName,
                            iIn._iInODT) == 1) {
      ioDecision._Status = 1;
      ioDecision._eTrace = ZYNEscTraceReason::GlobalVariable;
      ioDecision._eReason = ZYNEscDecisionReason::GlobalVariable;
      ioDecision._iDetail = iGlobal;
      return;
    }
  }
}

// The rules, in their order: a global variable, then its own setting, then
// the level activate; an active variable is then deactivated by its
// "_Deactivated" or "NO_" setting.
ZYNEscDecision DecideByRules(const ZYNEscDecisionInput& iIn,
                             unsigned char iProfile, int iInfoPos) {
  ZYNEscDecision decision;
  if (iProfile & kProfileGlobals) ApplyGlobalVariables(iIn, iInfoPos, decision);
  if (decision._Status == 0) {
    const char* pOwnValue = ZYNGetEnv(iIn._VarName);
    if (pOwnValue && *pOwnValue) {
      decision._Status = 1;
      decision._eTrace = ZYNEscTraceReason::OwnSetting;
      decision._eReason = ZYNEscDecisionReason::OwnSetting;
    } else if (iProfile & kProfileLevelActivates) {
      decision._Status = 1;
      decision._eTrace = ZYNEscTraceReason::Level;
      decision._eReason = ZYNEscDecisionReason::Level;
    }
  }
  if (decision._Status == 1) {
    int iForcedBy = 0;
    if (IsSettingSet("", iIn._Name, "_Deactivated"))
      iForcedBy = kZYNEscForcedByDeactivated;
    else if (IsSettingSet("NO_", iIn._Name, ""))
      iForcedBy = kZYNEscForcedByNo;
    if (iForcedBy) {
      decision._Status = 0;
      decision._eTrace = ZYNEscTraceReason::ForcedOff;
      decision._eReason = ZYNEscDecisionReason::ForcedOff;
      decision._iDetail = iForcedBy;
    }
  }
  return decision;
}

// While recording: a forced deactivation stops the process, and a variable
// of a positive level that the rules left inactive is forced active.
void ApplyRecordingRules(const ZYNEscDecisionInput& iIn, unsigned char iProfile,
                         ZYNEscDecision& ioDecision) {
  if (iIn._iRecordCapture != 1) return;
  if (ioDecision._eTrace == ZYNEscTraceReason::ForcedOff) {
    std::printf("%s", kRecordBanner);
    std::printf(
        "ZYNEscVariables line %d \n You must remove from the shell the %s "
        "variable deactivation before recoring this ODT anew\n",
        281, iIn._VarName.ConvertToChar());
    ZYNFatalErrorSimple("FALSE", kUnitPath, 282);
  }
  if (ioDecision._Status == 0 && (iProfile & kProfilePositiveLevel)) {
    ioDecision._Status = 1;
    ioDecision._eReason = ZYNEscDecisionReason::RecordingLevel;
    ioDecision._iDetail = 0;
    std::printf(
        "ZYNEscVariables line %d \n As the ODT is being recorded, status of "
        "variable %s has been forced to TRUE\n",
        292, iIn._VarName.ConvertToChar());
  }
}

// Under the harness, a variable recorded in the ODT takes the status the
// capture stores or the replay reads, when it differs.
void ApplyRecordedValue(const ZYNEscDecisionInput& iIn, unsigned char iProfile,
                        ZYNEscDecision& ioDecision) {
  if (!(iProfile & kProfileRecordInODT)) return;
  ZYNRecord* pRecord = ZYNRecord::GetMain();
  if (!pRecord || (!pRecord->IsCapture() && !pRecord->IsReplay())) return;
  const int iValue =
      ZYNEscVariablesManager::GetRecordODTVersion(iIn._VarName, 1);
  if (iValue == ioDecision._Status) return;
  ioDecision._bChangedByRecord = true;
  ioDecision._Status = StatusFromRecordedValue(iValue);
  ioDecision._eReason = pRecord->IsCapture() ? ZYNEscDecisionReason::Recorded
                                             : ZYNEscDecisionReason::Replayed;
  ioDecision._iDetail = 0;
}

// Counts a forced deactivation down; the check fails when the dictionary's
// limit is reached. The countdown stops at the smallest value (a limit given
// as that value never reaches 0).
void CountForcedDeactivation(struct_EscVariableDico& ioDico) {
  if (ioDico._iDeactivationLimit > std::numeric_limits<int>::min())
    ioDico._iDeactivationLimit -= 1;
  if (ioDico._iDeactivationLimit == 0) {
    std::printf(
        "=============ZYNEscVariables ERROR : This ODT is deactivating too "
        "many variables! Re-record-it\n");
    ZYNSysCheckFailureSimple("pDico->_iDeactivationLimit != 0", kUnitPath, 319);
  }
}

// The decision's trace line under the harness, and the countdown of forced
// deactivations between its two halves.
void TraceDecision(const ZYNEscDecisionInput& iIn,
                   const ZYNEscDecision& iDecision) {
  std::printf("ZYNEscVariables : Variable %40s %11s in dico %s",
              iIn._VarName.ConvertToChar(), StatusText(iDecision._Status),
              iIn._DicoName.ConvertToChar());
  if (iDecision._eTrace == ZYNEscTraceReason::ForcedOff)
    CountForcedDeactivation(iIn._Dico);
  std::printf(" : %s%s\n", ReasonText(iDecision._eTrace),
              iDecision._bChangedByRecord
                  ? " STATUS HAS BEEN CHANGED BECAUSE OF capture.ver FILE VALUE"
                  : "");
}

// Whether a live override answers for the variable, its status then in
// oStatus. Out of line: the cached path only asks whether one is alive.
[[gnu::noinline]] bool OverriddenStatus(const ZYNString& isDicoName,
                                        const ZYNString& isVarName,
                                        unsigned char& oStatus) {
  const ZYNEscVariableOverride* pOverride =
      ZYNEscOverrideAccess::Find(isDicoName, isVarName);
  if (!pOverride) return false;
  oStatus = ZYNEscOverrideAccess::Status(*pOverride);
  return true;
}

// A variable's first decision (or first since it was forgotten): its rules,
// the recording rules, the record under the harness, the trace, and the
// decision kept in the variable's entry (ipEntry, null when the dictionary
// does not hold the variable: 0 then, reported and not kept). Kept out of
// line and given its arguments in registers, so that the cached path stays
// small and ends in a jump here.
[[gnu::noinline]] unsigned char DecideAndKeep(
    struct_EscVariableDico& ioDico, struct_EscVariableDico::Entry* ipEntry,
    const ZYNString& isDicoName, const ZYNString& isVarName, int iInODT,
    int iRecordCapture) {
  const ZYNEscDecisionInput input{ioDico,           isDicoName, isVarName,
                                  isVarName.View(), iInODT,     iRecordCapture};
  if (!CanDecide(input, ipEntry)) return 0;
  const unsigned char profile = ipEntry->Value();
  const int iInfoPos = ipEntry->Position();
  ZYNEscDecision decision;
  if (ioDico._OnlyGA && (profile & kProfilePositiveLevel)) {
    decision = DecideByLevelOnly(profile);
  } else {
    decision = DecideByRules(input, profile, iInfoPos);
    ApplyRecordingRules(input, profile, decision);
  }
  if (iInODT == 1) {
    ApplyRecordedValue(input, profile, decision);
    TraceDecision(input, decision);
  }
  // The index never changes once the dictionary is loaded: the entry found
  // before the rules ran is still the variable's.
  ioDico.AddDecision(*ipEntry, decision._Status,
                     ZYNEscPackReason(decision._eReason, decision._iDetail));
  return decision._Status;
}

// The decision kept for the variable in ioDico, or else its first decision.
// One hash and one entry of the dictionary's index serve both.
inline unsigned char DecidedOrDecide(struct_EscVariableDico& ioDico,
                                     const ZYNString& isDicoName,
                                     const ZYNString& isVarName, int iInODT,
                                     int iRecordCapture) {
  const std::string_view name = isVarName.View();
  struct_EscVariableDico::Entry* pEntry =
      ioDico._VariableIndex.FindEntry(name, ZYNEscNameIndex::HashOf(name));
  if (pEntry && struct_EscVariableDico::IsDecided(*pEntry)) [[likely]]
    return struct_EscVariableDico::DecidedStatus(*pEntry);
  return DecideAndKeep(ioDico, pEntry, isDicoName, isVarName, iInODT,
                       iRecordCapture);
}

}  // namespace

unsigned char ZYNEscVariablesManager::IsActive(const ZYNString& isDicoName,
                                               const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kIsActive);
  // A run of calls on one dictionary skips even the call of GetVariableDico.
  static constexpr auto lastDico =
      [](const ZYNString& isDico) -> struct_EscVariableDico* {
    const ZYNEscVariablesData& data = s_Data;
    return data._pLastDico &&
                   ZYNEscSameText(isDico.View(), data._LastDicoName.View())
               ? data._pLastDico
               : nullptr;
  };
  // The shortcut: no override alive and the dictionary asked last. It calls
  // nothing but the decision, so that it stays small.
  if (!ZYNEscOverrideAccess::AnyAlive()) [[likely]] {
    if (struct_EscVariableDico* pLast = lastDico(isDicoName)) [[likely]]
      return DecidedOrDecide(*pLast, isDicoName, isVarName, s_Data._iInODT,
                             s_Data._iRecordCapture);
  }
  // The way round, out of line: a live override of the variable answers
  // first, then the dictionary is found (or loaded).
  constexpr auto aroundTheShortcut =
      [](const ZYNString& isDico, const ZYNString& isVar)
          __attribute__((noinline))
              ->unsigned char {
    unsigned char overridden = 0;
    if (ZYNEscOverrideAccess::AnyAlive() &&
        OverriddenStatus(isDico, isVar, overridden))
      return overridden;
    struct_EscVariableDico* pDico = lastDico(isDico);
    if (!pDico) pDico = GetVariableDico(isDico);
    if (!pDico) {
      ReportUnexpected("!pDico", 184, kIsActive);
      return 0;
    }
    return DecidedOrDecide(*pDico, isDico, isVar, s_Data._iInODT,
                           s_Data._iRecordCapture);
  };
  return aroundTheShortcut(isDicoName, isVarName);
}

unsigned char ZYNEscVariablesManager::_IsGlobalVariableActive(
    struct_EscVariableDico* ipDico, const ZYNString& isGlobalVarName,
    const ZYNString& isDicoName) {
  if (!ipDico) return 0;
  return IsGlobalVariableSet(*ipDico, isGlobalVarName, isDicoName,
                             s_Data._iInODT);
}

int ZYNEscVariablesManager::GetRecordODTVersion(const char* iVarName,
                                                const int& iDefault) {
  const ZYNEscOneThreadScope oneThread(kGetRecordODTVersion);
  ZYNEscVariablesData& data = s_Data;
  // A null name is the empty name: it is never handed on as a null text.
  const ZYNString name(iVarName);
  if (const int iPos = data._pRecordVarIndex->Find(name.View()))
    return data._RecordVersions[iPos];

  int iValue = 0;
  ZYNRecord* pRecord = ZYNRecord::GetMain();
  if (!pRecord || (!pRecord->IsCapture() && !pRecord->IsReplay())) {
    iValue = iDefault;
  } else if (pRecord->IsCapture()) {
    pRecord->SetSoftwareRecordLevel(name.CastToCharPtr(), iDefault);
    iValue = iDefault;
  } else {
    pRecord->GetSoftwareRecordLevel(name.CastToCharPtr(), &iValue);
  }
  data._RecordVarNames.Append(name);
  data._RecordVersions.Append(iValue);
  data._pRecordVarIndex->Add(name.View());
  if (data._iInODT == 1)
    std::printf(
        "ZYNEscVariables::GetRecordODTVersion variable %s version is %d\n",
        name.ConvertToChar(), iValue);
  return iValue;
}

HRESULT ZYNEscVariablesManager::ResetVariable(const ZYNString& isDicoName,
                                              const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kResetVariable);
  if (isVarName == "") {
    ReportUnexpected("isVarName == \"\"", 406, kResetVariable);
    return E_INVALIDARG;
  }
  if (isDicoName == "") {
    ReportUnexpected("isDicoName == \"\"", 407, kResetVariable);
    return E_INVALIDARG;
  }
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 410, kResetVariable);
    return E_FAIL;
  }
  const std::string_view name = isVarName.View();
  return pDico->ForgetDecision(name, ZYNEscNameIndex::HashOf(name)) ? S_OK
                                                                    : S_FALSE;
}

HRESULT ZYNEscVariablesManager::ResetAllVariables(const ZYNString& isDicoName) {
  const ZYNEscOneThreadScope oneThread(kResetAllVariables);
  if (isDicoName == "") {
    ReportUnexpected("isDicoName == \"\"", 425, kResetAllVariables);
    return E_INVALIDARG;
  }
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 428, kResetAllVariables);
    return E_FAIL;
  }
  if (pDico->DecisionCount() == 0) return S_FALSE;
  pDico->ForgetAllDecisions();
  return S_OK;
}

ZYNUnicodeString ZYNEscVariablesManager::GetAfrValueFromVarName(
    const ZYNString& isDicoName, const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kGetAfrValueFromVarName);
  return ZYNUnicodeString(IsActive(isDicoName, isVarName) ? "TRUE" : "FALSE");
}

ZYNUnicodeString ZYNEscVariablesManager::GetAfrVarNameFromVarName(
    const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kGetAfrVarNameFromVarName);
  ZYNUnicodeString result("$");
  result += ZYNUnicodeString(isVarName.ConvertToChar());
  return result;
}
