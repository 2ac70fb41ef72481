/// @file
/// Marker of the module: its plain exported name tells that the module is
/// loaded.
#pragma once

#include "ZYNEscSystemItfExport.h"

/// Returns 1.
extern "C" ExportedByZYNEscSystemItf int
NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf();
