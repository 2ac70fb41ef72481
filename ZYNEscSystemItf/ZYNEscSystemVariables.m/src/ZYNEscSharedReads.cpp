// Activation variables: IsActive in the shared mode beyond its cached read.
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
