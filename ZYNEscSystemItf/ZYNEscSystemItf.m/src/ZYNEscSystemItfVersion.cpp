/*
 * Hands callers the version string that the module's version header defines.
 */
#include "ZYNEscSystemItfVersion.h"

const char* ZYNEscSystemItfVersion() {
  return ZYN_ESC_SYSTEM_ITF_VERSION_STRING;
}
