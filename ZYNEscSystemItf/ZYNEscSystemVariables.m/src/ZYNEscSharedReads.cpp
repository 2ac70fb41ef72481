// Activation variables: IsActive in the shared mode. What it reads without
// the lock never changes once published; everything else (a first
// decision, a load, an override alive) goes through IsActive again under
// the lock, as in the default mode.
#include "ZYNEscSharedReads.h"

#include "ZYNEscSharedMode.h"
#include "ZYNEscVariablesManager.h"

bool ZYNEscSharedIsActive(const ZYNString& isDicoName,
                          const ZYNString& isVarName, unsigned char& oStatus) {
  if (zyn::variables::HoldsSharedLock()) return false;
  const ZYNEscSharedLock lock;
  oStatus = ZYNEscVariablesManager::IsActive(isDicoName, isVarName);
  return true;
}
