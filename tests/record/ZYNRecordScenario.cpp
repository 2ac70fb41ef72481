// Scenario program for the record tests: runs record-service steps given as
// arguments and prints one line per step.
//   mode            "null", "capture" or "replay"
//   set NAME VALUE  "set RC"
//   get NAME        "get RC VALUE" (VALUE starts at 77: untouched shows 77)
//   set-at-exit NAME VALUE  stores from a static destructor that runs after
//                   the service's first use, as a module's would at exit
//   failed          "failed N": the stores that failed so far
//   touch PATH      creates the file PATH (tells a test a step was reached)
//   wait-for PATH   waits, at most 30 s, until the file PATH exists
//   abort           ends the process abnormally, as a crash would
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ZYNRecord.h"

namespace {

// Built before main, so destroyed after anything the first GetMain() call
// leaves to the exit table.
struct StoreAtExit {
  std::string _Name;
  int _iValue = 0;
  ~StoreAtExit() {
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
