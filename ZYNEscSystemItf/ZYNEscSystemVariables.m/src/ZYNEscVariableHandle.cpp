// Activation variables: the handles' asks that their inline read cannot
// answer. They are the by-name calls themselves; a decided variable asked
// through a handle for the first time is answered here at the cost of a
// cached by-name call, and the handle keeps the address of its state word.
#include "ZYNEscVariableHandle.h"

#include <cstddef>
#include <cstdint>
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

// One of a handle's names: iKept bytes at iName when the handle kept its
// length (at most kZYNEscHandleKeptLength), else measured now.
std::string_view NameOf(const char* iName, std::size_t iKept) {
  // A null name was kept as 0 bytes: (null, 0) is a valid range.
  if (iKept <= kZYNEscHandleKeptLength) [[likely]]
    return std::string_view(iName, iKept);
  return iName ? std::string_view(iName) : std::string_view();
}

// A handle's two names, their lengths read from the place of ipState among
// kZYNEscHandleUndecided when it lies there (the handle was never asked, or
// is a copy of one never asked), else measured now. Inline: the first ask
// keeps them in registers (the way round reads them again).
struct HandleNames {
  std::string_view dico;
  std::string_view var;
};
[[gnu::always_inline]] inline HandleNames NamesOf(
    const char* iDicoName, const char* iVarName, const std::uint16_t* ipState) {
  constexpr std::size_t kUnknown = kZYNEscHandleKeptLength + 1;
  const std::uintptr_t offset =
      reinterpret_cast<std::uintptr_t>(ipState) -
      reinterpret_cast<std::uintptr_t>(kZYNEscHandleUndecided);
  if (offset >= sizeof(kZYNEscHandleUndecided)) [[unlikely]]
    return {NameOf(iDicoName, kUnknown), NameOf(iVarName, kUnknown)};
  const std::size_t word = offset / sizeof(std::uint16_t);
  return {NameOf(iDicoName, word / 64), NameOf(iVarName, word % 64)};
}

// Makes iState the word a handle's IsActive reads (ioKept, its member):
// one release store, as readers in other threads load it in the shared
// mode.
void KeepState(const std::uint16_t*& ioKept, const std::uint16_t& iState) {
  __atomic_store_n(&ioKept, &iState, __ATOMIC_RELEASE);
}

// The by-name IsActive for a handle whose shortcut could not answer (ipState:
// the word its inline read found), under the full scope (in the shared mode,
// the lock, so that the answer and the word kept come from one state); then,
// when the variable is decided and no override answers for it, keeps the
// address of its state word in ioKept. Out of line: the shortcut stays small.
[[gnu::noinline]] unsigned char AskByName(const char* iDicoName,
                                          const char* iVarName,
                                          const std::uint16_t* ipState,
                                          const std::uint16_t*& ioKept) {
  const ZYNEscOneThreadScope oneThread(kHandleIsActive);
  ++s_nLibraryAsks;
  const HandleNames names = NamesOf(iDicoName, iVarName, ipState);
  const ZYNString dico(names.dico);
  const ZYNString var(names.var);
  const unsigned char status = ZYNEscVariablesManager::IsActive(dico, var);
  // What IsActive decided is read inline from now on, unless an override
  // answered (its end marks the state again).
  if (ZYNEscOverrideAccess::AnyAlive() && ZYNEscOverrideAccess::Find(dico, var))
    return status;
  if (std::uint16_t* pState = ZYNEscLoadedDicos::PeekState(
          ZYNEscVariablesManager::GetData(), names.dico, names.var))
    if (zyn::variables::IsDecidedState(*pState)) KeepState(ioKept, *pState);
  return status;
}

}  // namespace

std::uint64_t ZYNEscHandleLibraryAsks() { return s_nLibraryAsks; }

const std::uint16_t kZYNEscHandleUndecided[64 * 64] = {};

unsigned char ZYNEscVariableHandle::AskLibrary(
    const std::uint16_t* ipState) const {
  const HandleNames names = NamesOf(m_pDicoName, m_pVarName, ipState);
  // IsActive's own shortcut, and under the same scope (the one-thread check
  // alone): a decided variable of one of the two dictionaries asked last, no
  // override alive. The shared mode records no recent dictionary, so that it
  // always goes the way round, under its lock.
  const ZYNEscOneThreadScope oneThread(kHandleIsActive,
                                       ZYNEscOneThreadScope::CheckOnly{});
  if (!ZYNEscOverrideAccess::AnyAlive()) [[likely]] {
    if (struct_EscVariableDico* pDico = ZYNEscLoadedDicos::Recent(
            ZYNEscVariablesManager::GetData(), names.dico)) [[likely]] {
      const struct_EscVariableDico::Entry* pEntry =
          pDico->_VariableIndex.FindEntry(
              names.var, ZYNEscVariableIndex::HashOf(names.var));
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
  return AskByName(m_pDicoName, m_pVarName, ipState, m_pState);
}

HRESULT ZYNEscVariableHandle::GetDecisionInfo(ZYNEscDecisionInfo& oInfo) const {
  const HandleNames names = NamesOf(
      m_pDicoName, m_pVarName, __atomic_load_n(&m_pState, __ATOMIC_ACQUIRE));
  return ZYNEscVariablesManager::GetDecisionInfo(ZYNString(names.dico),
                                                 ZYNString(names.var), oInfo);
}

HRESULT ZYNEscVariableHandle::Reset() const {
  const HandleNames names = NamesOf(
      m_pDicoName, m_pVarName, __atomic_load_n(&m_pState, __ATOMIC_ACQUIRE));
  return ZYNEscVariablesManager::ResetVariable(ZYNString(names.dico),
                                               ZYNString(names.var));
}
