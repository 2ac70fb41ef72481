// Record/replay of recorded test scenarios.
#pragma once

#include "ZYNPlatformExport.h"

class ZYN_PLATFORM_API ZYNRecord {
 public:
  // The service of the process, or null when the setting ZYN_RECORD_MODE is
  // absent. "capture" records, "replay" replays; another value writes one
  // line on standard error and gives null.
  static ZYNRecord* GetMain();

  // Non-zero while a scenario is captured, or replayed.
  int IsCapture() const;
  int IsReplay() const;

  // During capture: stores iLevel under iName and writes the whole record
  // file at once. Returns 0, or -1 when not capturing or the file cannot be
  // written.
  int SetSoftwareRecordLevel(char* iName, int iLevel);
  // During replay: writes the level stored under iName through opLevel.
  // Returns 0, or -1 (target untouched) when nothing is stored under it.
  int GetSoftwareRecordLevel(char* iName, int* opLevel);

  ZYNRecord(const ZYNRecord&) = delete;
  ZYNRecord& operator=(const ZYNRecord&) = delete;

 private:
  ZYNRecord();
  ~ZYNRecord();
  struct Store;
  Store* m_pStore;
};
