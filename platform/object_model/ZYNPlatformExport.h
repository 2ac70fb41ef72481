// Symbol visibility of the platform layer (libZYNPlatform).
#pragma once

#define ZYN_PLATFORM_API __attribute__((visibility("default")))
