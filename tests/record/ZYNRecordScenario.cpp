// Scenario program for the record tests: runs record-service steps given as
// arguments and prints one line per step.
//   mode            "null", "capture" or "replay"
//   set NAME VALUE  "set RC"
//   get NAME        "get RC VALUE" (VALUE starts at 77: untouched shows 77)
//   set-at-exit NAME VALUE  stores from a static destructor that runs after
//                   the service's first use, as a module's would at exit
//   failed          "failed N": the stores that failed so far
//   syncs           "syncs D F": the fdatasync and fsync calls so far
//   syncs-at-exit   prints "syncs-at-exit D F" from a static destructor that
//                   runs after the capture's end at exit
//   repeat NAME FIRST N  sets NAME to FIRST, FIRST + 1, ... (N stores),
//                   "repeat K": how many returned 0
//   mark-each PATH NAME N  sets NAME1 .. NAMEN to 1 .. N, appending to the
//                   file PATH "storing K" before the K-th store and
//                   "stored K" once it returned 0, each with one write (for
//                   a test that kills the process at a random moment)
//   kill-in-store K the K-th store of a later mark-each is killed (SIGKILL)
//                   halfway through its first write to the record, so that
//                   a test has a kill inside a store by construction
//   together T N    T threads at once each store TK_1 .. TK_N (K: the thread,
//                   0 to T - 1) as 1 .. N, "together S": how many returned 0
//   touch PATH      creates the file PATH (tells a test a step was reached)
//   wait-for PATH   waits, at most 30 s, until the file PATH exists
//   abort           ends the process abnormally, as a crash would
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ZYNRecord.h"

namespace {

int s_nDataSyncs = 0;
int s_nSyncs = 0;
// The store mark-each is making (1-based, 0 outside), and the one to kill.
int s_iStoring = 0;
int s_iKillInStore = 0;

}  // namespace

// The platform's calls to these come here (the program's definitions take
// precedence over the C library's), so that the steps can tell how often
// the record reached for the disk.
extern "C" __attribute__((visibility("default"))) int fdatasync(int iFd) {
  ++s_nDataSyncs;
  return static_cast<int>(syscall(SYS_fdatasync, iFd));
}
extern "C" __attribute__((visibility("default"))) int fsync(int iFd) {
  ++s_nSyncs;
  return static_cast<int>(syscall(SYS_fsync, iFd));
}
// The record's writes come here too: in the store to kill, half of the
// bytes reach the file, then the process is killed.
extern "C" __attribute__((visibility("default"))) ssize_t pwrite(
    int iFd, const void* ipData, size_t iSize, off_t iOffset) {
  if (s_iKillInStore > 0 && s_iStoring == s_iKillInStore) {
    syscall(SYS_pwrite64, iFd, ipData, iSize / 2, iOffset);
    syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
  }
  return static_cast<ssize_t>(
      syscall(SYS_pwrite64, iFd, ipData, iSize, iOffset));
}

namespace {

// Built before main, so destroyed after anything the first GetMain() call
// leaves to the exit table.
struct StoreAtExit {
  std::string _Name;
  int _iValue = 0;
  bool _bSyncs = false;
  ~StoreAtExit() {
    if (_bSyncs) {
      std::printf("syncs-at-exit %d %d\n", s_nDataSyncs, s_nSyncs);
      std::fflush(stdout);
    }
    if (_Name.empty()) return;
    ZYNRecord* pRecord = ZYNRecord::GetMain();
    int rc =
        pRecord ? pRecord->SetSoftwareRecordLevel(_Name.data(), _iValue) : -2;
    std::printf("set-at-exit %d\n", rc);
    std::fflush(stdout);
  }
} s_StoreAtExit;

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    ZYNRecord* pRecord = ZYNRecord::GetMain();
    if (step == "mode") {
      std::printf("%s\n", !pRecord               ? "null"
                          : pRecord->IsCapture() ? "capture"
                          : pRecord->IsReplay()  ? "replay"
                                                 : "none");
    } else if (step == "set" && i + 2 < argc && pRecord) {
      int rc =
          pRecord->SetSoftwareRecordLevel(argv[i + 1], std::atoi(argv[i + 2]));
      std::printf("set %d\n", rc);
      i += 2;
    } else if (step == "get" && i + 1 < argc && pRecord) {
      int iValue = 77;
      int rc = pRecord->GetSoftwareRecordLevel(argv[i + 1], &iValue);
      std::printf("get %d %d\n", rc, iValue);
      i += 1;
    } else if (step == "set-at-exit" && i + 2 < argc) {
      s_StoreAtExit._Name = argv[i + 1];
      s_StoreAtExit._iValue = std::atoi(argv[i + 2]);
      i += 2;
    } else if (step == "syncs") {
      std::printf("syncs %d %d\n", s_nDataSyncs, s_nSyncs);
    } else if (step == "syncs-at-exit") {
      s_StoreAtExit._bSyncs = true;
    } else if (step == "repeat" && i + 3 < argc && pRecord) {
      const int iFirst = std::atoi(argv[i + 2]);
      const int nStores = std::atoi(argv[i + 3]);
      int nStored = 0;
      for (int k = 0; k < nStores; ++k)
        nStored +=
            pRecord->SetSoftwareRecordLevel(argv[i + 1], iFirst + k) == 0;
      std::printf("repeat %d\n", nStored);
      i += 3;
    } else if (step == "together" && i + 2 < argc && pRecord) {
      const int nThreads = std::atoi(argv[i + 1]);
      const int nStores = std::atoi(argv[i + 2]);
      std::atomic<int> nStored{0};
      std::latch start(nThreads);
      std::vector<std::thread> threads;
      for (int t = 0; t < nThreads; ++t)
        threads.emplace_back([&, t] {
          start.arrive_and_wait();
          for (int k = 1; k <= nStores; ++k) {
            std::string name =
                "T" + std::to_string(t) + "_" + std::to_string(k);
            if (pRecord->SetSoftwareRecordLevel(name.data(), k) == 0) ++nStored;
          }
        });
      for (std::thread& thread : threads) thread.join();
      std::printf("together %d\n", nStored.load());
      i += 2;
    } else if (step == "mark-each" && i + 3 < argc && pRecord) {
      const int fd =
          open(argv[i + 1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      const std::string prefix = argv[i + 2];
      const int nStores = std::atoi(argv[i + 3]);
      for (int k = 1; k <= nStores; ++k) {
        std::string line = "storing " + std::to_string(k) + "\n";
        if (write(fd, line.data(), line.size()) < 0) return 65;
        std::string name = prefix + std::to_string(k);
        s_iStoring = k;
        if (pRecord->SetSoftwareRecordLevel(name.data(), k) != 0) return 66;
        s_iStoring = 0;
        line = "stored " + std::to_string(k) + "\n";
        if (write(fd, line.data(), line.size()) < 0) return 65;
      }
      close(fd);
      i += 3;
    } else if (step == "kill-in-store" && i + 1 < argc) {
      s_iKillInStore = std::atoi(argv[++i]);
    } else if (step == "failed") {
      std::printf("failed %d\n", ZYNRecordFailedStoreCount());
    } else if (step == "touch" && i + 1 < argc) {
      std::ofstream(argv[++i]) << "";
    } else if (step == "wait-for" && i + 1 < argc) {
      const char* pPath = argv[++i];
      for (int iTry = 0; iTry < 3000 && !std::filesystem::exists(pPath); ++iTry)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (step == "abort") {
      std::fflush(stdout);
      std::abort();
    } else {
      std::fprintf(stderr, "scenario: bad step %s\n", step.c_str());
      return 64;
    }
    std::fflush(stdout);
  }
  return 0;
}
