// Activation variables: the recorded versions of variables, fetched from
// the record service (stored by a capture, read back by a replay) once per
// process and name, then kept.
#include <cstdio>

#include "ZYNEscLookupState.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNRecord.h"

namespace {

const char* const kGetRecordODTVersion =
    "ZYNEscVariablesManager::GetRecordODTVersion";

}  // namespace

int ZYNEscVariablesManager::GetRecordODTVersion(const char* iVarName,
                                                const int& iDefault) {
  const ZYNEscOneThreadScope oneThread(kGetRecordODTVersion);
  ZYNEscVariablesData& data = s_Data;
  // A null name is the empty name: it is never handed on as a null text.
  const ZYNString name(iVarName);
  ZYNEscNameIndex& index = zyn::variables::g_LookupState.RecordVarIndex();
  if (const int iPos = index.Find(name.View()))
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
  index.Add(name.View());
  if (data._iInODT == 1)
    std::printf(
        "ZYNEscVariables::GetRecordODTVersion variable %s version is %d\n",
        name.ConvertToChar(), iValue);
  return iValue;
}
