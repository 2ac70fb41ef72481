// Activation variables: the process-wide data, built when the library loads
// (the software level and the harness settings of the run), and freed with
// its dictionaries when it unloads.
#include "ZYNEscVariablesStartUp.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ZYNEscCampaignLogHooks.h"
#include "ZYNEscDicoLoading.h"
#include "ZYNEscLookupState.h"
#include "ZYNEscSharedMode.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesReport.h"
#include "ZYNExitCallback.h"
#include "ZYNProcess.h"

namespace {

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

}  // namespace

void zyn::variables::RegisterDumpOnExit(int (*iLaunchDump)(int)) {
  nvt::internal::v1::exit_callback::do_register(
      iLaunchDump, 3, &InstallExitCallbacks, s_pExitHandle);
}

ZYNEscVariablesData::ZYNEscVariablesData()
    : _iMovraLevel(0),
      _iSubLevel(0),
      _iRecordCapture(0),
      _iInODT(0),
      _Dicos(0),
      _pDumpDicoName(nullptr),
      _RecordVersions(0) {
  zyn::variables::g_LookupState.Start();
  ZYNMOVRALevelInfo levelInfo = {};
  const int iLevelQuery = ZYNGetMOVRALevelInfo(levelInfo);
  _iInODT = ZYNGetEnv(kZYNEscHarnessSetting) ? 1 : 0;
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
  if (_iMovraLevel == 0)
    ZYNFatalErrorSimple("_iMovraLevel", zyn::variables::kUnitPath, 488);
  _iRecordCapture = ZYNGetEnv("ZYNRECORDCAPTURE") ? 1 : 0;
  ZYNEscCampaignLogReadSetting();
  zyn::variables::ReadThreadsSetting();
}

int ZYNEscVariablesData::LaunchDumpOnExit(int) {
  ZYNEscVariablesManager::s_Data.LaunchDump();
  return 1;
}

ZYNEscVariablesData::~ZYNEscVariablesData() {
  // Shared: the calls under way end first, and threads still running may
  // go on reading the dictionaries they found, which are never freed.
  const ZYNEscSharedLock sharedLock;
  LaunchDump();
  // The decisions kept at the end, the dump's included, before they go.
  ZYNEscCampaignLogWrite(*this);
  // Shared: the indexes of names stay too, for the calls of threads still
  // running, which take the lock after this.
  if (zyn::variables::IsShared()) return;
  zyn::variables::g_LookupState.ForgetRecent();
  for (int iDico = _Dicos.Size(); iDico >= 1; --iDico) {
    zyn::variables::DeleteDico(
        static_cast<struct_EscVariableDico*>(_Dicos[iDico]));
  }
  zyn::variables::g_LookupState.Stop();
}

// Built right after the module's registration object (init_priority 2000 in
// the interfaces unit), whatever the link order.
ZYNEscVariablesData ZYNEscVariablesManager::s_Data
    __attribute__((init_priority(2001)));

bool ZYNEscVariablesManager::IsUnderHarness() { return s_Data._iInODT == 1; }

ZYNEscVariablesManager::ZYNEscVariablesManager() = default;
ZYNEscVariablesManager::~ZYNEscVariablesManager() = default;
