// The record/replay service of the process: chosen by ZYN_RECORD_MODE, a
// capture of the record folder (ZYNRecordCapture) or the index of its file
// (ZYNRecordIndex).
#include "ZYNRecord.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>

#include "ZYNPlatformReport.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"
#include "ZYNRecordCapture.h"
#include "ZYNRecordIndex.h"

namespace {

enum class RecordMode { None, Capture, Replay };

std::atomic<int> s_iFailedStoreCount{0};

// One line of the service on standard error, formatted as printf does;
// the folder and file names it holds cannot break it (control bytes are
// written \xHH).
[[gnu::format(printf, 1, 2)]] void ReportLine(const char* iFormat, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, iFormat);
  int iLength = std::vsnprintf(buffer, sizeof buffer, iFormat, args);
  va_end(args);
  if (iLength < 0) return;
  std::string line(buffer,
                   std::min<std::size_t>(static_cast<std::size_t>(iLength),
                                         sizeof buffer - 1));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  zyn::platform::WriteErrorLine(zyn::text::OneLineText(line));
}

// Counts one failed store and gives the result of a failed store.
int FailedStore() {
  s_iFailedStoreCount.fetch_add(1, std::memory_order_relaxed);
  return -1;
}

// A setting's value in a message: '"' and '\' behind a backslash, control
// and non-ASCII bytes as \xHH.
std::string Quoted(std::string_view iText) {
  return zyn::text::Quoted(iText,
                           {zyn::text::QuoteRule::Marks::Backslashed, true});
}

// When a capture's stores reach the disk, from ZYN_RECORD_SYNC.
ZYNRecordSync SyncSetting() {
  const char* pSync = ZYNGetEnv("ZYN_RECORD_SYNC");
  if (!pSync || !*pSync || std::strcmp(pSync, "each") == 0)
    return ZYNRecordSync::Each;
  if (std::strcmp(pSync, "end") == 0) return ZYNRecordSync::End;
  ReportLine(
      "ZYNRecord: ZYN_RECORD_SYNC is %s; expected \"each\" or "
      "\"end\": each store is synced\n",
      Quoted(pSync).c_str());
  return ZYNRecordSync::Each;
}

// The capture of the process once started, for its end.
ZYNRecordCapture* s_pCapture = nullptr;
// Serialises the stores and the end of the capture, which threads may reach
// at once. Never destroyed (trivially destructible): the end of the capture
// runs at exit.
constinit std::mutex s_CaptureMutex;
static_assert(std::is_trivially_destructible_v<std::mutex>);

// Takes the folder's lock, stopping the process when another capture holds
// it. False, with one line and one failed store counted, when it cannot be
// taken otherwise in a folder that exists: the capture then stores nothing
// and leaves the record as it is, since another capture may be writing it.
bool LockFolder(ZYNRecordCapture& ioCapture, const std::string& iFolder) {
  std::string reason;
  const ZYNRecordCapture::Lock eLock = ioCapture.TakeLock(reason);
  const std::string lockPath = ioCapture.Path() + ".lock";
  if (eLock == ZYNRecordCapture::Lock::Busy) {
    std::string message = "ZYNRecord: capture: the record folder " + iFolder +
                          " is in use by another capture, which holds " +
                          lockPath + ": stopping before any store";
    ZYNFatalErrorSimple(zyn::text::OneLineText(message).c_str(),
                        zyn::text::OneLineText(lockPath).c_str(), 0);
  }
  // A folder that is not there: the fresh file's write fails and says so.
  if (eLock == ZYNRecordCapture::Lock::Taken || reason.empty()) return true;
  ReportLine(
      "ZYNRecord: capture: cannot lock the record folder %s (%s): "
      "%s; nothing is stored\n",
      iFolder.c_str(), lockPath.c_str(), reason.c_str());
  FailedStore();
  return false;
}

// The stores are in the file, but its sorted form could not be written.
void WarnUnsorted(const std::string& iError) {
  ReportLine(
      "ZYNRecord: capture: warning: cannot write the sorted record: "
      "%s; the record keeps its lines as stored\n",
      iError.c_str());
}

void EndCaptureAtExit() { ZYNRecordEndCapture(); }

}  // namespace

int ZYNRecordFailedStoreCount() {
  return s_iFailedStoreCount.load(std::memory_order_relaxed);
}

void ZYNRecordEndCapture() {
  if (!s_pCapture) return;
  const std::lock_guard<std::mutex> lock(s_CaptureMutex);
  std::string error;
  if (!s_pCapture->End(error)) {
    ReportLine(
        "ZYNRecord: capture: cannot end the capture: %s; the last "
        "stores may not be on disk\n",
        error.c_str());
    FailedStore();
  } else if (!error.empty()) {
    WarnUnsorted(error);
  }
}

struct ZYNRecord::Store {
  RecordMode eMode = RecordMode::None;
  std::string path;
  std::unique_ptr<ZYNRecordCapture> capture;
  // The capture could not take its folder's lock: it stores nothing.
  bool bLockRefused = false;
  ZYNRecordIndex replay;
};

ZYNRecord::ZYNRecord() : m_pStore(new Store) {}

ZYNRecord::~ZYNRecord() { delete m_pStore; }

ZYNRecord* ZYNRecord::GetMain() {
  // Immortal: modules and the library may still store or read levels from
  // their own static destructors and exit tables, after this library's
  // static objects are gone.
  static ZYNRecord* const s_pService = new ZYNRecord;
  static ZYNRecord* s_pMain = []() -> ZYNRecord* {
    const char* pMode = ZYNGetEnv("ZYN_RECORD_MODE");
    if (!pMode) return nullptr;
    Store& store = *s_pService->m_pStore;
    if (std::strcmp(pMode, "capture") == 0) {
      store.eMode = RecordMode::Capture;
    } else if (std::strcmp(pMode, "replay") == 0) {
      store.eMode = RecordMode::Replay;
    } else {
      ReportLine(
          "ZYNRecord: ZYN_RECORD_MODE is %s; expected \"capture\" or "
          "\"replay\": recording is off\n",
          Quoted(pMode).c_str());
      return nullptr;
    }
    const char* pDir = ZYNGetEnv("ZYN_RECORD_DIR");
    std::string folder = pDir && *pDir ? pDir : ".";
    store.path = ZYNRecordFileInFolder(folder);
    if (store.eMode == RecordMode::Capture) {
      store.capture = std::make_unique<ZYNRecordCapture>(folder, SyncSetting());
      if (!LockFolder(*store.capture, folder)) {
        store.bLockRefused = true;
        return s_pService;
      }
      // A capture starts a fresh record, so that a replay never sees the
      // values of an earlier run.
      std::string error;
      if (!store.capture->Begin(error)) {
        ReportLine("ZYNRecord: capture: %s\n", error.c_str());
        struct stat info {};
        if (lstat(store.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
          ReportLine(
              "ZYNRecord: capture: %s still holds the capture.ver "
              "of an earlier run, which a replay would read\n",
              folder.c_str());
        FailedStore();
      }
      s_pCapture = store.capture.get();
      std::atexit(EndCaptureAtExit);
      return s_pService;
    }
    std::string error;
    int iLine = 0;
    if (!store.replay.Read(store.path, iLine, error)) {
      std::string message =
          "ZYNRecord: cannot replay from " + store.path +
          (iLine > 0 ? ", line " + std::to_string(iLine) : std::string()) +
          ": " + error;
      ZYNFatalErrorSimple(zyn::text::OneLineText(message).c_str(),
                          zyn::text::OneLineText(store.path).c_str(), iLine);
    }
    return s_pService;
  }();
  return s_pMain;
}

int ZYNRecord::IsCapture() const {
  return m_pStore->eMode == RecordMode::Capture;
}

int ZYNRecord::IsReplay() const {
  return m_pStore->eMode == RecordMode::Replay;
}

int ZYNRecord::SetSoftwareRecordLevel(char* iName, int iLevel) {
  if (m_pStore->eMode != RecordMode::Capture) return -1;
  // Said once, when the lock was refused.
  if (m_pStore->bLockRefused) return -1;
  std::string_view name = iName ? iName : "";
  if (!ZYNRecordIsValidName(name)) {
    ReportLine(
        "ZYNRecord: cannot store a level under %s: a name must be "
        "non-empty printable ASCII without blanks\n",
        Quoted(name).c_str());
    return FailedStore();
  }
  std::string error;
  const std::lock_guard<std::mutex> lock(s_CaptureMutex);
  if (!m_pStore->capture->Store(name, iLevel, error)) {
    ReportLine("ZYNRecord: cannot store %s: %s\n", std::string(name).c_str(),
               error.c_str());
    return FailedStore();
  }
  if (!error.empty()) WarnUnsorted(error);
  return 0;
}

bool ZYNRecord::HoldsSoftwareRecordLevel(const char* iName) const {
  if (m_pStore->eMode != RecordMode::Replay) return false;
  return m_pStore->replay.Find(iName ? iName : "") != nullptr;
}

int ZYNRecord::GetSoftwareRecordLevel(char* iName, int* opLevel) {
  if (m_pStore->eMode != RecordMode::Replay || !opLevel) return -1;
  std::string_view name = iName ? iName : "";
  const int* pLevel = m_pStore->replay.Find(name);
  if (!pLevel) {
    ReportLine("ZYNRecord: warning: %s holds no level for %s\n",
               m_pStore->path.c_str(), Quoted(name).c_str());
    return -1;
  }
  *opLevel = *pLevel;
  return 0;
}
