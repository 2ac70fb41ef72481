// How often handles asked the library (their first asks, and every ask that
// their inline read could not answer), so that tests see the inline read
// taken. Kept in every build: the count costs one increment on a path that
// costs a call.
#pragma once

#include <cstdint>

#include "ZYNEscSystemItfExport.h"

// The number of asks of handles that went through the library since the
// library loaded. O(1).
ExportedByZYNEscSystemItf std::uint64_t ZYNEscHandleLibraryAsks();
