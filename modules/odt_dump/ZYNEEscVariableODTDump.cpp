// The dump component "ZYNEscVariableODTDump": when the library launches it
// (creates it for CLSID_ZYNBaseUnknown), it writes the report of the
// dictionary whose dump is pending to the file named by ZYN_ESC_DUMP_FILE, or
// to standard output when the setting is absent or empty. The file is
// replaced whole; a link at its name is refused, never followed. Created for
// any other interface (as when its name is asked for as a dictionary's), it
// neither runs nor is created.
#include <cstdio>
#include <string>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNODTDumpReport.h"
#include "ZYNOutputFile.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"

namespace {

// One line on standard error naming the dump file and why it was not written.
void ReportWriteFailure(const char* iPath, const std::string& iReason) {
  std::fprintf(stderr, "ZYNEscVariableODTDump: cannot write %s: %s\n",
               zyn::text::OneLineName(iPath).c_str(), iReason.c_str());
}

void WriteReport() {
  ZYNListValZYNString names, globalNames, overridden;
  ZYNRawCollint status(0), globalStatus(0);
  ZYNEscVariablesData& data = ZYNEscVariablesManager::GetData();
  data.GetDumpInfo(names, status, globalNames, globalStatus);
  data.GetDumpOverrides(overridden);
  std::string text =
      ZYNFormatODTDumpReport(ZYNGetEnv("ESC_DUMP_VAR_REPORT_AT_END"), names,
                             status, globalNames, globalStatus, overridden);
  const char* pPath = ZYNGetEnv("ZYN_ESC_DUMP_FILE");
  if (!pPath || !*pPath) {
    // The library prints with printf: share its buffer to keep the order.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  // Replaced whole through a new file, never written through a link planted
  // at its name.
  std::string reason;
  if (!ZYNReplaceOutputFile(pPath, text, reason))
    ReportWriteFailure(pPath, reason);
}

// Does its work while it is created; the caller only releases it.
class ZYNEEscVariableODTDump : public ZYNBaseUnknown {
 public:
  ZYNEEscVariableODTDump() { WriteReport(); }
};

const ZYNComponentRegistration s_Registration(
    "ZYNEscVariableODTDump", [](const GUID& iIID, void** oppv) -> HRESULT {
      if (!oppv) return E_POINTER;
      *oppv = nullptr;
      // The library launches the dump for the implementation itself; the
      // component offers no other interface, so any other request is
      // refused before anything runs.
      if (!(iIID == CLSID_ZYNBaseUnknown)) return E_NOINTERFACE;
      auto* pDump = new ZYNEEscVariableODTDump;
      HRESULT hr = pDump->QueryInterface(iIID, oppv);
      pDump->Release();
      return hr;
    });

}  // namespace
