/// @file
/// A capture of one record folder: what the record service does while the
/// process captures, usable on its own (for instance to measure it).
#pragma once

#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"
#include "ZYNRecord.h"

/// When the stores of a capture reach the disk.
enum class ZYNRecordSync {
  Each,  ///< every store, before it returns
  End,   ///< at the end of the capture; a crash keeps a prefix of the stores
};

/// One capture of a record folder: its lock, its fresh record file, the
/// stores appended to it and its end.
class ZYN_PLATFORM_API ZYNRecordCapture {
 public:
  /// A capture into the file capture.ver of iFolder (non-empty), not started:
  /// nothing is touched until TakeLock and Begin.
  ZYNRecordCapture(const std::string& iFolder, ZYNRecordSync iSync);
  /// Closes the record file and gives the lock back; does not end the
  /// capture (the file stays as the stores left it, which a replay reads).
  ~ZYNRecordCapture();
  ZYNRecordCapture(const ZYNRecordCapture&) = delete;
  ZYNRecordCapture& operator=(const ZYNRecordCapture&) = delete;

  /// What TakeLock did.
  enum class Lock {
    Taken,  ///< the capture holds the folder's lock
    Busy,   ///< another capture holds it
    Failed  ///< it could not be taken (or the folder is not there)
  };
  /// Takes the lock file capture.ver.lock of the folder (an advisory flock,
  /// created when missing, never through a link) for the capture's life.
  /// Busy when another capture holds it; Failed with oError set (the reason)
  /// when it cannot be taken otherwise, oError empty when the folder is not
  /// there (Begin then fails and says so).
  Lock TakeLock(std::string& oError);

  /// Starts the fresh record: clears the temporaries killed captures left,
  /// then replaces capture.ver by a file holding the header alone (written
  /// whole, synced, renamed). False with oError set ("cannot write PATH:
  /// ..."), the old file then left; the first store tries again.
  bool Begin(std::string& oError);

  /// Stores iValue under iName (a valid name): appends one line to the file
  /// with one write and, unless the sync is End (and the capture has not
  /// ended), one fdatasync, before it returns; earlier lines are never
  /// rewritten by a store. When the lines that later ones superseded come to
  /// outweigh both the sorted form and 4 KiB, the file is rewritten in its
  /// sorted form (whole, as Begin), so that it stays within twice its sorted
  /// size plus 4 KiB. Returns false with oError set ("cannot write PATH:
  /// ...") when the store did not reach the file, which then holds none of
  /// it; true with oError set when the store is in the file but the sorted
  /// rewrite failed (tried again once the file has doubled). Amortised cost:
  /// one append and one sync, plus a map insertion.
  bool Store(std::string_view iName, int iValue, std::string& oError);

  /// Ends the capture: rewrites the file in its sorted form unless it holds
  /// it already (and is still the file at capture.ver), then, with the sync
  /// End, makes it durable. Later stores are synced each. Returns false with
  /// oError set when the stores could not be made durable; a sorted form
  /// that cannot be written leaves the file as the stores wrote it (true,
  /// oError then holds the reason). Costs one pass over the levels.
  bool End(std::string& oError);

  /// The path of the record file, capture.ver in the folder.
  const std::string& Path() const { return m_Path; }
  /// What was stored, by name.
  const ZYNRecordLevels& Levels() const { return m_Levels; }

 private:
  // Replaces the file by the sorted form of m_Levels and appends to it from
  // then on. False with oError set, the old file then kept.
  bool WriteSorted(std::string& oError);

  std::string m_Folder;
  std::string m_Path;
  ZYNRecordSync m_eSync;
  bool m_bEnded = false;
  int m_iLockFd = -1;
  // The record file, open for appending; -1 before Begin, or after a store
  // that could not be appended (the next one writes the file whole).
  int m_iFd = -1;
  long long m_iFileBytes = 0;    // the file's length, where the next line goes
  long long m_iSortedBytes = 0;  // the length of the sorted form of m_Levels
  long long m_iRetryBytes = 0;   // no sorted rewrite before this length
  bool m_bSorted = false;        // the file is the sorted form of m_Levels
  ZYNRecordLevels m_Levels;
};
