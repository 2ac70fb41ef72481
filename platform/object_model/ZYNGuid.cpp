// Identifiers the platform itself defines.
#include "ZYNTypes.h"

// {5A594E00-0001-4B42-9A1E-426173655500}
const GUID CLSID_ZYNBaseUnknown = {
    0x5A594E00,
    0x0001,
    0x4B42,
    {0x9A, 0x1E, 0x42, 0x61, 0x73, 0x65, 0x55, 0x00}};
