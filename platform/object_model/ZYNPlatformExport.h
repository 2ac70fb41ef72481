/// @file
/// Symbol visibility of the platform layer (libZYNPlatform).
#pragma once

/// Marks a class, function or object as exported by libZYNPlatform (the
/// library hides every other symbol).
#define ZYN_PLATFORM_API __attribute__((visibility("default")))
