/// @file
/// Process services: environment, software level, fatal stops and failed
/// checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZYNPlatformExport.h"

/// The variable's value, or null when it is not set. A variable set to the
/// empty value yields "", not null.
ZYN_PLATFORM_API const char* ZYNGetEnv(const char* iName);

/// The software level record: eight 32-bit integers. [1] is the level and
/// [2] the sub-level; [0] is the record's format version (1), the others 0.
struct ZYNMOVRALevelInfo {
  std::int32_t _Values[8];  ///< version, level, sub-level, then zeros
};

/// Fills the record from the setting ZYN_SOFTWARE_LEVEL ("L" or "L.S", S
/// being 0 when left out), or from the built-in default level when the
/// setting is absent. Returns 0 on success; a value of another form writes
/// one line on standard error and returns -1.
ZYN_PLATFORM_API int ZYNGetMOVRALevelInfo(ZYNMOVRALevelInfo& oInfo);

/// Reports an unrecoverable error and ends the process at once: flushes
/// standard output, writes one line on standard error with the text, the
/// file and the line, and exits with status 3 without running exit handlers.
[[noreturn]] ZYN_PLATFORM_API void ZYNFatalErrorSimple(const char* iText,
                                                       const char* iFile,
                                                       int iLine);

/// Sets the function that writes out what a program holds back of its
/// standard output beyond stdio (null, the default: none). The platform calls
/// it before each report it writes on standard error, asking for what the
/// program deems complete (ibAll false: a program may hold back the text of
/// a step still running, as stdio's buffer would), and with ibAll true,
/// after flushing stdout, before a fatal stop. Set it once, before anything
/// runs.
ZYN_PLATFORM_API void ZYNSetOutputFlush(void (*ipFlush)(bool ibAll));

/// Writes one line on standard error for a failed check and returns.
ZYN_PLATFORM_API void ZYNSysCheckFailureSimple(const char* iText,
                                               const char* iFile, int iLine);

/// How many times ZYNSysCheckFailureSimple was called so far in this process
/// (any thread). A program turns it into its exit status.
ZYN_PLATFORM_API int ZYNCheckFailureCount();

/// Gives back to the system the memory the allocator holds free, including
/// free pages between blocks still in use (which freeing alone keeps), so
/// that a process that freed much at once shrinks. Linear in the heap: for
/// after a large release, not for a loop.
ZYN_PLATFORM_API void ZYNReturnFreeMemory();

/// The size of a huge page, the alignment ZYNAdviseHugePages needs.
inline constexpr std::size_t ZYN_HUGE_PAGE_SIZE = 2 * 1024 * 1024;

/// Asks the system to back the iSize bytes at ipStart (aligned to
/// ZYN_HUGE_PAGE_SIZE, not yet touched) with huge pages, so that a large
/// table read at random misses the address cache far less. Nothing where the
/// system has none; memory and its contents are unchanged either way.
ZYN_PLATFORM_API void ZYNAdviseHugePages(void* ipStart, std::size_t iSize);

/// Status with which ZYNFatalErrorSimple ends the process.
inline constexpr int ZYN_FATAL_EXIT_STATUS = 3;
