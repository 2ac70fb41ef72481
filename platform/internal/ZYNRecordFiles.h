// What the record's units share: reading a record file as a replay does,
// whole writes that may stay open for appending, the clearing of what
// killed captures left behind, and the text of one stored line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zyn::record {

// The setting that bounds the size of a record file read, and its default
// (1 GiB).
inline constexpr const char* kMaxRecordBytesSetting = "ZYN_RECORD_MAX_BYTES";
inline constexpr std::uint64_t kDefaultMaxRecordBytes = 1ull << 30;

// The largest record file read, from ZYN_RECORD_MAX_BYTES (decimal bytes, up
// to 2^64-1); nullopt, with the reason in oError, for a value that is no
// such number.
std::optional<std::uint64_t> MaxRecordBytes(std::string& oError);

// The reason given when the memory to read a file is missing.
std::string NotEnoughMemory();

// Reads the whole file iPath, never through a link, a regular file only
// (a FIFO is refused, never waited on), no larger than MaxRecordBytes (its
// size checked before anything is read). Returns true and fills oText, or
// false with oError set ("is a symbolic link...", "cannot be read: ...",
// "not a regular file", "its size, N bytes, is above ...", "not enough
// memory..."). One read pass, the text sized from the file.
bool ReadWholeFile(const std::string& iPath, std::string& oText,
                   std::string& oError);

// The folder holding iPath: "." for a bare name, "/" for a name at the
// root.
std::string FolderOf(const std::string& iPath);

// Replaces iPath by iText as ZYNWriteFileWhole does (a new file under an
// unforeseeable name, fsync, rename, fsync of the folder), and gives the
// new file's descriptor, still open for writing, so that appends reach the
// file that was renamed whatever happens to the name afterwards. Returns
// the descriptor, or -1 with oError set ("cannot create a temporary file
// in FOLDER: ..." or "cannot write PATH: ...") and iPath unchanged.
int WriteWholeKeepingOpen(const std::string& iPath, std::string_view iText,
                          std::string& oError);

// The replacement of WriteWholeKeepingOpen without its texts: -1 with
// oError set to the errno of the step that failed, and *opTemporaryFailed
// (when given) true when the temporary file could not be created.
int ReplaceKeepingOpen(const std::string& iPath, std::string_view iText,
                       int& oError, bool* opTemporaryFailed = nullptr);

// Writes iText to iFd where it stands, retrying short writes and EINTR. False
// with errno set (ENOSPC when nothing more is taken).
bool WriteAll(int iFd, std::string_view iText);

// Writes iText at offset iOffset of iFd, retrying short writes and EINTR.
// False with errno set.
bool WriteAllAt(int iFd, std::string_view iText, long long iOffset);

// Removes the temporary files that captures killed before their rename left
// beside iPath (named iPath.tmp.PID, then a dot and a random part), when
// their process is gone. Only regular files go: a link of that name is left
// alone, neither followed nor removed. One pass over the folder.
void RemoveStaleTemporaries(const std::string& iPath);

// Appends the line of a record file that stores iValue under iName:
// "NAME VALUE\n".
void AppendLine(std::string& ioText, std::string_view iName, int iValue);

}  // namespace zyn::record
