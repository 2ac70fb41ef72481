/// @file
/// Symbol visibility of libZYNEscSystemItf.
#pragma once

/// Marks a class, function or object as exported by libZYNEscSystemItf (the
/// library hides every other symbol).
#define ExportedByZYNEscSystemItf __attribute__((visibility("default")))
