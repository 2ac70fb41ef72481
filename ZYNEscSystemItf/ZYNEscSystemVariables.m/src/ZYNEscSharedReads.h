// The shared mode's way into IsActive: a cached decision read without the
// lock, anything else behind it.
#pragma once

#include "ZYNString.h"

// IsActive in the shared mode: true with oStatus set, or false when this
// thread already holds the lock (IsActive then decides as in the default
// mode, under it). Out of line: the default mode never calls it.
bool ZYNEscSharedIsActive(const ZYNString& isDicoName,
                          const ZYNString& isVarName, unsigned char& oStatus);
