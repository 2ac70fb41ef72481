/// @file
/// Record/replay of recorded test scenarios.
///
/// The recorded levels live in the file capture.ver of the folder named by
/// ZYN_RECORD_DIR (the current folder when absent or empty). Its text is one
/// header line, then one `NAME VALUE` line per store, each line ending with
/// '\n':
///
/// @verbatim
///   ZYNRecord capture.ver 2
///   MyVariable 1
/// @endverbatim
///
/// NAME is one or more printable ASCII characters without blanks; VALUE is a
/// decimal 32-bit integer. A capture appends one line per store, in the
/// order of the stores; a later line for a name already read replaces its
/// value (the last one counts), and a last line without its '\n' is a store
/// that a crash cut short, which never returned: it is ignored. At its end,
/// and whenever superseded lines outweigh the rest (see ZYNRecordCapture),
/// the capture rewrites the file whole in its sorted form: sorted by name,
/// each name once. Files of earlier versions, headed
/// `ZYNRecord capture.ver 1`, are read as they always were: each name once,
/// and a last line without its '\n' refused as a file cut short.
///
/// A capture starts a fresh record: the file holds the names stored by the
/// running capture only, never those of an earlier run. The folder may be
/// shared with other users: the record file is never read or written
/// through a symbolic link, and a capture holds the lock file
/// capture.ver.lock beside it so that two captures never share a folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"
#include "ZYNRecordNameRule.h"

/// The record service of the process: what a capture stores and a replay
/// reads, per name (see the file's description for the record file).
/// Created at most once (GetMain).
/// Any thread may use the service, several at once: the stores and the end
/// of the capture take turns behind one lock, and a replay only reads what
/// it read once.
class ZYN_PLATFORM_API ZYNRecord {
 public:
  /// The service of the process, or null when the setting ZYN_RECORD_MODE is
  /// absent. "capture" records, "replay" replays; another value writes one
  /// line on standard error and gives null. Decided at the first call, then
  /// the same for the whole process. A capture first takes the folder's lock
  /// (stopping the process when another capture holds it), then writes an
  /// empty record file at once, and reads ZYN_RECORD_SYNC ("each", the
  /// default, or "end"; another value writes one line on standard error and
  /// gives "each"); it ends when the process exits (or at
  /// ZYNRecordEndCapture). A replay reads the file once, and stops the
  /// process (naming the file and the line) when it cannot be read, is a
  /// link or cannot be parsed. The service lives until the process ends:
  /// exit-time code may still use it.
  static ZYNRecord* GetMain();

  ///@{
  /// Non-zero while a scenario is captured, or replayed.
  int IsCapture() const;
  int IsReplay() const;
  ///@}

  /// During capture: stores iLevel under iName, appending one line to the
  /// record file and, with ZYN_RECORD_SYNC=each, syncing it before it
  /// returns. Returns 0, or -1 when not capturing or the store cannot be
  /// written. Amortised cost: one write and one fdatasync.
  int SetSoftwareRecordLevel(char* iName, int iLevel);
  /// During replay: writes the level stored under iName through opLevel.
  /// Returns 0, or -1 (target untouched) when nothing is stored under it.
  /// Costs a binary search among the recorded names.
  int GetSoftwareRecordLevel(char* iName, int* opLevel);
  /// During replay: whether a level is stored under iName, saying nothing
  /// (false outside replay). Costs one lookup of the replay's index.
  bool HoldsSoftwareRecordLevel(const char* iName) const;

  ZYNRecord(const ZYNRecord&) = delete;
  ZYNRecord& operator=(const ZYNRecord&) = delete;

 private:
  ZYNRecord();
  ~ZYNRecord();
  struct Store;
  Store* m_pStore;
};

/// How many stores failed so far in this process: calls of
/// SetSoftwareRecordLevel during a capture that returned -1, a capture's
/// first writing of its fresh record file when it failed, and an end of the
/// capture that could not make the stores durable. A program turns it into
/// its exit status.
ZYN_PLATFORM_API int ZYNRecordFailedStoreCount();

/// Ends the process's capture now, when one was started and has not ended:
/// the record file is rewritten in its sorted form and, with
/// ZYN_RECORD_SYNC=end, made durable (a failure is said on standard error,
/// and counted when stores may be lost). Later stores still work, each
/// synced. A program that reads ZYNRecordFailedStoreCount for its exit
/// status calls it first; otherwise it runs when the process exits.
ZYN_PLATFORM_API void ZYNRecordEndCapture();

/// The recorded levels by name.
using ZYNRecordLevels = std::map<std::string, int>;

/// Reads the text of a record file of either form. Returns true and fills
/// oLevels, or returns false with oErrorLine (1-based; 0 when the fault is
/// not on one line) and oError (what is wrong, one line) set. Never throws
/// but for memory.
ZYN_PLATFORM_API bool ZYNRecordParse(std::string_view iText,
                                     ZYNRecordLevels& oLevels, int& oErrorLine,
                                     std::string& oError);

/// The path of the record file in the folder iFolder (non-empty): the folder,
/// a '/' unless it ends with one, then capture.ver.
ZYN_PLATFORM_API std::string ZYNRecordFileInFolder(const std::string& iFolder);

/// Reads and parses the record file iPath as a replay does (never through a
/// link, a regular file only). Returns true and fills oLevels, or false with
/// oErrorLine (0 when the fault is not on one line) and oError set.
ZYN_PLATFORM_API bool ZYNRecordRead(const std::string& iPath,
                                    ZYNRecordLevels& oLevels, int& oErrorLine,
                                    std::string& oError);

/// The text of a record file holding iLevels in its sorted form (names
/// assumed valid).
ZYN_PLATFORM_API std::string ZYNRecordFormat(const ZYNRecordLevels& iLevels);

/// Replaces the file iPath by iText as a whole: writes a new file in the same
/// folder (created afresh under an unforeseeable name, never through a link),
/// flushes it to disk, then renames it over iPath, so that iPath is always
/// either the old file or the new one; a link at iPath is replaced, not
/// followed. Returns true, or false with
/// oError set (iPath then unchanged).
ZYN_PLATFORM_API bool ZYNWriteFileWhole(const std::string& iPath,
                                        std::string_view iText,
                                        std::string& oError);
