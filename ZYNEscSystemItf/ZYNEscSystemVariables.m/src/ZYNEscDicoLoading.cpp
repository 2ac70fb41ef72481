// Activation variables: finding a loaded dictionary, and loading a new one
// from its component with the checks that may stop the process.
// The records are deleted as they are read and the freed pages given back,
// so that a loaded dictionary's memory is its table and index alone.
#include "ZYNEscDicoLoading.h"

#include <cstdio>
#include <memory>
#include <new>

#include "ZYNComponentRegistry.h"
#include "ZYNEscDecisionTraces.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariableProfile.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesReport.h"
#include "ZYNEscVariablesStartUp.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNProcess.h"

using zyn::variables::kUnitPath;
using zyn::variables::ReportUnexpected;

void zyn::variables::DeleteDico(struct_EscVariableDico* ipDico) {
  delete ipDico;
}

namespace {

const char* const kGetVariableDico = "ZYNEscVariablesManager::GetVariableDico";

// Owns a dictionary record while it is filled and checked, so that an error
// raised by the dictionary component leaks no record (nothing is
// registered, the next call tries again).
struct DicoDeleter {
  void operator()(struct_EscVariableDico* ipDico) const {
    zyn::variables::DeleteDico(ipDico);
  }
};
typedef std::unique_ptr<struct_EscVariableDico, DicoDeleter> DicoOwner;

// The info records a dictionary component handed over, owned until each is
// read into the dictionary's table and deleted, so that an error raised
// meanwhile leaks none of them.
struct HandedRecords {
  ZYNRawCollPV _Infos{0};
  HandedRecords() = default;
  HandedRecords(const HandedRecords&) = delete;
  HandedRecords& operator=(const HandedRecords&) = delete;
  ~HandedRecords() {
    for (int iInfo = _Infos.Size(); iInfo >= 1; --iInfo) Delete(iInfo);
  }
  const struct_EscVariableInfo* At(int iInfo) const {
    return static_cast<const struct_EscVariableInfo*>(_Infos[iInfo]);
  }
  void Delete(int iInfo) {
    delete static_cast<struct_EscVariableInfo*>(_Infos[iInfo]);
    _Infos[iInfo] = nullptr;
  }
};

// From this many records on, the memory they held is given back to the
// system once they are deleted (it lies between blocks still in use).
constexpr int kManyRecords = 10000;

}  // namespace

struct_EscVariableDico* ZYNEscLoadedDicos::Find(ZYNEscVariablesData& ioData,
                                                const ZYNString& isDicoName) {
  if (struct_EscVariableDico* pRecent = Recent(ioData, isDicoName.View()))
    return pRecent;
  const int iPos =
      zyn::variables::g_LookupState.DicoIndex().Find(isDicoName.View());
  if (!iPos) return nullptr;
  return MakeLast(static_cast<struct_EscVariableDico*>(ioData._Dicos[iPos]));
}

struct_EscVariableDico* ZYNEscLoadedDicos::Peek(
    const ZYNEscVariablesData& iData, std::string_view isDicoName) {
  const ZYNEscLookupState& state = zyn::variables::g_LookupState;
  for (struct_EscVariableDico* pRecent : state.RecentDicos())
    if (pRecent && ZYNEscSameText(isDicoName, pRecent->_Name.View()))
      return pRecent;
  const int iPos = state.DicoIndex().Find(isDicoName);
  return iPos ? static_cast<struct_EscVariableDico*>(iData._Dicos[iPos])
              : nullptr;
}

std::uint16_t* ZYNEscLoadedDicos::PeekState(const ZYNEscVariablesData& iData,
                                            std::string_view isDicoName,
                                            std::string_view isVarName) {
  struct_EscVariableDico* pDico = Peek(iData, isDicoName);
  if (!pDico) return nullptr;
  const struct_EscVariableDico::Entry* pEntry = pDico->_VariableIndex.FindEntry(
      isVarName, ZYNEscVariableIndex::HashOf(isVarName));
  return pEntry ? &pDico->StateOf(*pEntry) : nullptr;
}

struct_EscVariableDico* ZYNEscLoadedDicos::Register(
    ZYNEscVariablesData& ioData, struct_EscVariableDico* ipDico,
    const ZYNString& isDicoName) {
  ipDico->_Name = isDicoName;
  ioData._Dicos.Append(ipDico);
  ioData._DicoNames.Append(isDicoName);
  zyn::variables::g_LookupState.DicoIndex().Add(isDicoName.View());
  const char* pDumpName = ZYNGetEnv("ESC_DUMP_VAR_REPORT_AT_END");
  if (pDumpName && isDicoName.Compare(pDumpName) == 0)
    SetPendingDump(ioData, isDicoName);
  return MakeLast(ipDico);
}

void ZYNEscLoadedDicos::SetPendingDump(ZYNEscVariablesData& ioData,
                                       const ZYNString& isDicoName) {
  // The setting may have been changed at run time to name this dictionary
  // while another one's dump is pending: this one replaces it, and the
  // previous name is freed instead of leaked. The copy is made first, as
  // isDicoName may be that very name.
  ZYNString* pPrevious = ioData._pDumpDicoName;
  ioData._pDumpDicoName = new ZYNString(isDicoName);
  delete pPrevious;
  zyn::variables::RegisterDumpOnExit(&ZYNEscVariablesData::LaunchDumpOnExit);
}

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

// A new record holding the dictionary component's deactivation limit, its
// info records in oRecords, not yet read nor checked; null, with a report,
// when there is no memory for it.
DicoOwner ReadDictionary(ZYNIEscVariablesDictionary& iDico,
                         HandedRecords& oRecords) {
  DicoOwner ownership(new (std::nothrow) struct_EscVariableDico);
  if (!ownership) {
    ReportUnexpected("!pVarDico", 118, kGetVariableDico);
    return ownership;
  }
  ownership->_iDeactivationLimit = iDico.GetDeactivationLimit();
  iDico.GetVariablesInfo(oRecords._Infos);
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

// Reads each info record into the dictionary's table, indexes its name
// (empty for a null record) with its profile under the running level and
// harness setting, and deletes the record. Returns the position of the
// first name met a second time (the one a duplicate check reports), 0 when
// every name is met once. Linear in the records; the table and the index
// are sized once.
int IndexVariables(struct_EscVariableDico& ioDico, HandedRecords& ioRecords,
                   int iMovraLevel, int iInODT) {
  int iFirstRepeat = 0;
  const int iInfoCount = ioRecords._Infos.Size();
  ioDico._Variables.Reserve(iInfoCount);
  ioDico._VariableIndex.Reserve(iInfoCount);
  ioDico._States.assign(static_cast<std::size_t>(iInfoCount), 0);
  for (int iInfo = 1; iInfo <= iInfoCount; ++iInfo) {
    const struct_EscVariableInfo* pInfo = ioRecords.At(iInfo);
    const int iPos = ioDico._Variables.Append(pInfo);
    const unsigned char profile =
        zyn::variables::ProfileOf(pInfo, iMovraLevel, iInODT);
    if (!ioDico._VariableIndex.Add(ioDico._Variables.Name(iPos), profile) &&
        !iFirstRepeat)
      iFirstRepeat = iPos;
    ioRecords.Delete(iInfo);
  }
  if (iInfoCount >= kManyRecords) ZYNReturnFreeMemory();
  return iFirstRepeat;
}

// Stops the process on a name the dictionary holds twice (iFirstRepeat, its
// position, 0 for none).
void CheckNoDuplicate(const struct_EscVariableDico& iDico, int iFirstRepeat,
                      const ZYNString& isDicoName) {
  if (!iFirstRepeat) return;
  std::printf("Variable %s In dico %s is present two times",
              iDico._Variables.Name(iFirstRepeat).data(),
              isDicoName.ConvertToChar());
  ZYNFatalErrorSimple("FALSE", kUnitPath, 148);
}

// Stops a capture whose shell sets a setting that would falsify the record:
// one the dictionary forbids, or one that deactivates one of its variables.
void CheckRecordingSettings(ZYNIEscVariablesDictionary& iDico,
                            const struct_EscVariableDico& iVarDico) {
  using zyn::variables::StopRecordingWith;
  const ZYNListValZYNString forbidden = iDico.GetForbiddenVariablesForRecord();
  for (int iName = forbidden.Size(); iName >= 1; --iName)
    if (ZYNGetEnv(forbidden[iName])) StopRecordingWith(forbidden[iName], 155);
  for (int iName = iVarDico._Variables.Size(); iName >= 1; --iName) {
    const ZYNString name(iVarDico._Variables.Name(iName));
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

  ZYNIEscVariablesDictionary_var hDico = CreateDictionary(isDicoName);
  if (!hDico) return nullptr;
  HandedRecords records;
  DicoOwner ownership = ReadDictionary(*hDico, records);
  if (!ownership) return nullptr;
  struct_EscVariableDico& dico = *ownership;
  // Only a capture asks the component anything more: its own data go
  // before the table is built, so that both are never held at once.
  if (data._iRecordCapture != 1) hDico = ZYNIEscVariablesDictionary_var();

  dico._OnlyGA = OnlyGAMode(isDicoName, data._iInODT, data._iRecordCapture);
  const int iFirstRepeat =
      IndexVariables(dico, records, data._iMovraLevel, data._iInODT);
  if (data._iInODT == 1) CheckNoDuplicate(dico, iFirstRepeat, isDicoName);
  if (data._iRecordCapture == 1) CheckRecordingSettings(*hDico, dico);
  return ZYNEscLoadedDicos::Register(data, ownership.release(), isDicoName);
}
