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

const char* const kHandleIsActive = "ZYNEscVariableHandle::IsActive";

std::string_view NameOf(const char* iName) {
  return iName ? std::string_view(iName) : std::string_view();
}

// Makes iState the word a handle's IsActive reads (ioKept, its member):
// one release store, as readers in other threads load it in the shared
// mode.
void KeepState(const std::uint16_t*& ioKept, const std::uint16_t& iState) {
  __atomic_store_n(&ioKept, &iState, __ATOMIC_RELEASE);
}

// The by-name IsActive for a handle whose shortcut could not answer, under
// the full scope (in the shared mode, the lock, so that the answer and the
// word kept come from one state); then, when the variable is decided and no
// override answers for it, keeps the address of its state word in ioKept.
// Out of line: the shortcut stays small.
[[gnu::noinline]] unsigned char AskByName(const char* iDicoName,
                                          const char* iVarName,
                                          const std::uint16_t*& ioKept) {
  const ZYNEscOneThreadScope oneThread(kHandleIsActive);
  ++s_nLibraryAsks;
  const std::string_view dicoName = NameOf(iDicoName);
  const std::string_view varName = NameOf(iVarName);
  const ZYNString dico(dicoName);
  const ZYNString var(varName);
  const unsigned char status = ZYNEscVariablesManager::IsActive(dico, var);
  // What IsActive decided is read inline from now on, unless an override
  // answered (its end marks the state again).
  if (ZYNEscOverrideAccess::AnyAlive() && ZYNEscOverrideAccess::Find(dico, var))
    return status;
  if (std::uint16_t* pState = ZYNEscLoadedDicos::PeekState(
          ZYNEscVariablesManager::GetData(), dicoName, varName))
    if (zyn::variables::IsDecidedState(*pState)) KeepState(ioKept, *pState);
  return status;
}

}  // namespace

std::uint64_t ZYNEscHandleLibraryAsks() { return s_nLibraryAsks; }

unsigned char ZYNEscVariableHandle::AskLibrary() const {
  // IsActive's own shortcut, and under the same scope (the one-thread check
  // alone): a decided variable of one of the two dictionaries asked last, no
  // override alive. The shared mode records no recent dictionary, so that it
  // always goes the way round, under its lock.
  const ZYNEscOneThreadScope oneThread(kHandleIsActive,
                                       ZYNEscOneThreadScope::CheckOnly{});
  if (!ZYNEscOverrideAccess::AnyAlive()) [[likely]] {
    if (struct_EscVariableDico* pDico = ZYNEscLoadedDicos::Recent(
            ZYNEscVariablesManager::GetData(), NameOf(m_pDicoName)))
        [[likely]] {
      const std::string_view varName = NameOf(m_pVarName);
      const struct_EscVariableDico::Entry* pEntry =
          pDico->_VariableIndex.FindEntry(varName,
                                          ZYNEscVariableIndex::HashOf(varName));
      if (pEntry) [[likely]] {
        const std::uint16_t& state = pDico->StateOf(*pEntry);
        if (zyn::variables::IsDecidedState(state)) [[likely]] {
          ++s_nLibraryAsks;
          KeepState(m_pState, state);
          return static_cast<unsigned char>(state);
        }
      }
    }
  }
  return AskByName(m_pDicoName, m_pVarName, m_pState);
}

HRESULT ZYNEscVariableHandle::GetDecisionInfo(ZYNEscDecisionInfo& oInfo) const {
  return ZYNEscVariablesManager::GetDecisionInfo(
      ZYNString(NameOf(m_pDicoName)), ZYNString(NameOf(m_pVarName)), oInfo);
}

HRESULT ZYNEscVariableHandle::Reset() const {
  return ZYNEscVariablesManager::ResetVariable(ZYNString(NameOf(m_pDicoName)),
                                               ZYNString(NameOf(m_pVarName)));
}
