// Activation variables: the handles' asks that their inline read cannot
// answer. They are the by-name calls themselves; a decided variable asked
// through a handle for the first time is answered here at the cost of a
// cached by-name call, and the handle keeps the address of its state word.
#include "ZYNEscVariableHandle.h"

#include <string_view>

#include "ZYNEscDicoLoading.h"
#include "ZYNEscHandleAsks.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNString.h"

namespace {

constinit std::uint64_t s_nLibraryAsks = 0;

std::string_view NameOf(const char* iName) {
  return iName ? std::string_view(iName) : std::string_view();
}

// Makes iState the word a handle's IsActive reads (ioKept, its member):
// one release store, as readers in other threads load it in the shared
// mode.
void KeepState(const std::uint16_t*& ioKept, const std::uint16_t& iState) {
  __atomic_store_n(&ioKept, &iState, __ATOMIC_RELEASE);
}

}  // namespace

std::uint64_t ZYNEscHandleLibraryAsks() { return s_nLibraryAsks; }

unsigned char ZYNEscVariableHandle::AskLibrary() const {
  const ZYNEscOneThreadScope oneThread("ZYNEscVariableHandle::IsActive");
  ++s_nLibraryAsks;
  const std::string_view dicoName = NameOf(m_pDicoName);
  const std::string_view varName = NameOf(m_pVarName);
  // A decided variable of one of the two dictionaries asked last, no
  // override alive: the answer of IsActive's own shortcut, without making
  // the two names into texts.
  if (!ZYNEscOverrideAccess::AnyAlive()) {
    if (struct_EscVariableDico* pDico = ZYNEscLoadedDicos::Recent(
            ZYNEscVariablesManager::GetData(), dicoName)) {
      const struct_EscVariableDico::Entry* pEntry =
          pDico->_VariableIndex.FindEntry(varName,
                                          ZYNEscVariableIndex::HashOf(varName));
      if (pEntry && pDico->IsDecided(*pEntry)) {
        KeepState(m_pState, pDico->StateOf(*pEntry));
        return pDico->DecidedStatus(*pEntry);
      }
    }
  }
  const ZYNString dico(dicoName);
  const ZYNString var(varName);
  const unsigned char status = ZYNEscVariablesManager::IsActive(dico, var);
  // What IsActive decided is read inline from now on, unless an override
  // answered (its end marks the state again).
  if (ZYNEscOverrideAccess::AnyAlive() && ZYNEscOverrideAccess::Find(dico, var))
    return status;
  if (std::uint16_t* pState = ZYNEscLoadedDicos::PeekState(
          ZYNEscVariablesManager::GetData(), dicoName, varName))
    if (zyn::variables::IsDecidedState(*pState)) KeepState(m_pState, *pState);
  return status;
}

HRESULT ZYNEscVariableHandle::GetDecisionInfo(ZYNEscDecisionInfo& oInfo) const {
  return ZYNEscVariablesManager::GetDecisionInfo(
      ZYNString(NameOf(m_pDicoName)), ZYNString(NameOf(m_pVarName)), oInfo);
}

HRESULT ZYNEscVariableHandle::Reset() const {
  return ZYNEscVariablesManager::ResetVariable(ZYNString(NameOf(m_pDicoName)),
                                               ZYNString(NameOf(m_pVarName)));
}
