// The shared mode's way into IsActive: a decided variable that no live
// override answers for is read without the lock, inline in IsActive: the
// dictionary as published (never freed), its index and its words of
// decision state (never moved once built), the variable's word (one acquire
// load; its answers bit clear while an override answers). Anything else goes
// through the lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "ZYNEscDecisionState.h"
#include "ZYNEscPublishedDicos.h"
#include "ZYNEscVariableDico.h"
#include "ZYNString.h"

// The decided status of the variable, read without the lock: true with
// oStatus set, false when the lock must decide (not decided, overridden, a
// dictionary not loaded or a name it does not hold). The cost of the
// default mode's cached read.
inline bool ZYNEscSharedCachedStatus(const ZYNString& isDicoName,
                                     const ZYNString& isVarName,
                                     unsigned char& oStatus) {
  const struct_EscVariableDico* pDico =
      zyn::variables::FindPublishedDico(isDicoName.View());
  if (!pDico) return false;
  const std::string_view name = isVarName.View();
  const struct_EscVariableDico::Entry* pEntry =
      pDico->_VariableIndex.FindEntry(name, ZYNEscVariableIndex::HashOf(name));
  if (!pEntry) return false;
  const std::uint16_t state = zyn::variables::LoadState(
      pDico->_States[static_cast<std::size_t>(pEntry->Position() - 1)]);
  if (!ZYNEscHandleAnswersFrom(state)) return false;
  oStatus = static_cast<unsigned char>(state);
  return true;
}

// IsActive in the shared mode when the cached read could not answer: true
// with oStatus set (IsActive again, under the lock), or false when this
// thread already holds the lock (IsActive then decides as in the default
// mode, under it). Out of line.
bool ZYNEscSharedIsActive(const ZYNString& isDicoName,
                          const ZYNString& isVarName, unsigned char& oStatus);
