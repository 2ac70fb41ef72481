// Files the programs write outside the record folder (the decision log, a
// report page, the dump): never written through a symbolic link planted at
// their name, so that whoever can write to a shared folder cannot make a run
// append to or overwrite another file.
#pragma once

#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"

/// Opens iPath for appending, created (mode 0644) when absent, without
/// following a symbolic link at its last component, and only when it is a
/// regular file: a FIFO or a device is refused without waiting for a reader.
/// Returns the descriptor (read and append, so that the end can be looked
/// at; blocking, close-on-exec), or -1 with oError set
/// to the reason ("is a symbolic link, which is never followed", "is not a
/// regular file", or the system's reason). One open and one status read.
ZYN_PLATFORM_API int ZYNOpenOutputForAppend(const std::string& iPath,
                                            std::string& oError);

/// Replaces the file iPath by iText: a new file in the same folder (never
/// through a link) is written, flushed and renamed over iPath, so that iPath
/// is the old file or the new one, never a part. Refused, iPath untouched,
/// when iPath is a symbolic link or exists as anything but a regular file or
/// a character device; a character device (/dev/null) is written in place.
/// Returns true, or false with oError set to the reason (as
/// ZYNOpenOutputForAppend gives it). Costs the write and two syncs.
ZYN_PLATFORM_API bool ZYNReplaceOutputFile(const std::string& iPath,
                                           std::string_view iText,
                                           std::string& oError);
