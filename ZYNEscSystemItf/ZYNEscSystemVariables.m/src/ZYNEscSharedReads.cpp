// Activation variables: IsActive in the shared mode. A decided variable that
// no live override answers for is read without the lock: the dictionary as
// published (never freed), its index (never changed once built), the
// variable's state word (one acquire load; kOverriddenBit set while an
// override answers). Anything else (a first decision, a load, an override,
// a name the dictionary does not hold) goes through IsActive again under
// the lock, as in the default mode.
#include "ZYNEscSharedReads.h"

#include <string_view>

#include "ZYNEscDecisionState.h"
#include "ZYNEscPublishedDicos.h"
#include "ZYNEscSharedMode.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"

bool ZYNEscSharedIsActive(const ZYNString& isDicoName,
                          const ZYNString& isVarName, unsigned char& oStatus) {
  if (zyn::variables::HoldsSharedLock()) return false;
  if (const struct_EscVariableDico* pDico =
          zyn::variables::FindPublishedDico(isDicoName.View())) {
    const std::string_view name = isVarName.View();
    if (const struct_EscVariableDico::Entry* pEntry =
            pDico->_VariableIndex.FindEntry(
                name, ZYNEscVariableIndex::HashOf(name))) {
      const std::uint16_t state = zyn::variables::LoadState(
          pDico->_States[static_cast<std::size_t>(pEntry->Position() - 1)]);
      if ((state & 0xFF00u) == zyn::variables::kDecidedBit) [[likely]] {
        oStatus = static_cast<unsigned char>(state);
        return true;
      }
    }
  }
  const ZYNEscSharedLock lock;
  oStatus = ZYNEscVariablesManager::IsActive(isDicoName, isVarName);
  return true;
}
