// Activation variables: the test overrides, a chain of the live ones
// through the objects themselves, latest first.
#include "ZYNEscVariableOverride.h"

#include "ZYNEscCampaignLogHooks.h"
#include "ZYNEscDicoLoading.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"

namespace {

// Marks the state of the variable, when its dictionary is loaded, as one a
// live override answers for (or no longer), so that the handles that read
// its state inline ask the library meanwhile.
void MarkOverridden(const ZYNString& isDicoName, const ZYNString& isVarName,
                    bool ibOverridden) {
  if (std::uint16_t* pState =
          ZYNEscLoadedDicos::PeekState(ZYNEscVariablesManager::GetData(),
                                       isDicoName.View(), isVarName.View()))
    zyn::variables::SetOverridden(*pState, ibOverridden);
}

}  // namespace

ZYNEscVariableOverride::ZYNEscVariableOverride(const char* iDicoName,
                                               const char* iVarName,
                                               unsigned char iStatus)
    : m_DicoName(iDicoName),
      m_VarName(iVarName),
      m_Status(iStatus),
      m_pPrevious(nullptr) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariableOverride::ZYNEscVariableOverride");
  ZYNEscVariableOverride*& pLatest = ZYNEscOverrideAccess::Head();
  m_pPrevious = pLatest;
  __atomic_store_n(&pLatest, this, __ATOMIC_RELAXED);  // see AnyAlive
  MarkOverridden(m_DicoName, m_VarName, true);
  ZYNEscCampaignLogNoteOverride(m_DicoName, m_VarName, m_Status);
}

ZYNEscVariableOverride::~ZYNEscVariableOverride() {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariableOverride::~ZYNEscVariableOverride");
  // Usually the latest; one that outlives a later override (kept on the
  // heap) is unlinked from the middle, and the later one stays in force.
  ZYNEscVariableOverride** ppLink = &ZYNEscOverrideAccess::Head();
  while (*ppLink && *ppLink != this) ppLink = &(*ppLink)->m_pPrevious;
  if (*ppLink) __atomic_store_n(ppLink, m_pPrevious, __ATOMIC_RELAXED);
  if (!ZYNEscOverrideAccess::Find(m_DicoName, m_VarName))
    MarkOverridden(m_DicoName, m_VarName, false);
}

void ZYNEscOverrideAccess::OverriddenIn(const ZYNString& isDicoName,
                                        ZYNListValZYNString& oNames,
                                        ZYNRawCollint& oStatus) {
  for (const ZYNEscVariableOverride* pOverride = Head(); pOverride;
       pOverride = pOverride->m_pPrevious) {
    if (!(pOverride->m_DicoName == isDicoName)) continue;
    if (oNames.Locate(pOverride->m_VarName, 1) != 0) continue;
    oNames.Append(pOverride->m_VarName);
    oStatus.Append(pOverride->m_Status);
  }
}
