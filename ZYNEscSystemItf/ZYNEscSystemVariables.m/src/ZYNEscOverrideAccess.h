// The live test overrides of the variables system, latest first: a chain
// through the overrides themselves, headed in ZYNEscLookupState.
#pragma once

#include "ZYNEscLookupState.h"
#include "ZYNEscVariableOverride.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct ZYNEscOverrideAccess {
  // Whether any override is alive: one load, so that the callers pay
  // nothing more while none is. Atomic (the plain load it compiles to), as
  // IsActive's shortcut reads it without the shared mode's lock; the chain
  // changes under it, each change of its head one atomic store.
  static bool AnyAlive() {
    return zyn::variables::g_LookupState.LatestOverride() != nullptr;
  }
  // The latest live override of the variable, or null. Inline: IsActive
  // asks it at every call while an override is alive.
  static const ZYNEscVariableOverride* Find(const ZYNString& isDicoName,
                                            const ZYNString& isVarName) {
    for (const ZYNEscVariableOverride* pOverride =
             zyn::variables::g_LookupState.LatestOverride();
         pOverride; pOverride = pOverride->m_pPrevious)
      if (pOverride->m_VarName == isVarName &&
          pOverride->m_DicoName == isDicoName)
        return pOverride;
    return nullptr;
  }
  // The head of the chain of live overrides (the latest), null while none is
  // alive: the one place that holds it. A change of it is one atomic store
  // (see AnyAlive).
  static ZYNEscVariableOverride*& Head() {
    return zyn::variables::g_LookupState.LatestOverrideLink();
  }
  // The status iOverride answers for its variable.
  static unsigned char Status(const ZYNEscVariableOverride& iOverride) {
    return iOverride.m_Status;
  }
  // The variables of a dictionary that a live override answers for, each
  // once, latest first, with the status each is answered.
  static void OverriddenIn(const ZYNString& isDicoName,
                           ZYNListValZYNString& oNames, ZYNRawCollint& oStatus);
};
