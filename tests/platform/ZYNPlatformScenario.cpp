// Scenarios of the platform suite that must run in a process of their own:
// fatal stops, the end of the run, and the call log of a module's start-up.
//
//   zyn_platform_scenario fatal      prints without newline, then stops
//   zyn_platform_scenario exit-end   registers exit callbacks, then returns
//   zyn_platform_scenario call-log   reaches the logged entry points
//   zyn_platform_scenario search-folders  prints the component search
//                                         folders, one a line
//   zyn_platform_scenario create NAME... creates each NAME, prints the result
//   zyn_platform_scenario create-together NAME  creates NAME from 4 threads
//                                               at once, prints the count
//   zyn_platform_scenario in-folder DIR ARGS...  changes to folder DIR, then
//                                               runs the scenario ARGS
//   zyn_platform_scenario swap-folders A B  swaps the folders A and B
//                                           (renameat2 RENAME_EXCHANGE)
//                                           over and over until killed
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNExitCallback.h"
#include "ZYNOMModule.h"
#include "ZYNProcess.h"

namespace cb = nvt::internal::v1::exit_callback;

namespace {

// A registration object built at load, as a module builds its own.
ZYNOMModule* InitNothing() { return nullptr; }
const ZYNOMModuleInitializer g_Initializers[] = {&InitNothing};
ZYNOMModule g_Module({g_Initializers, g_Initializers + 1});

int Fatal() {
  std::atexit([] { std::printf("exit handler ran\n"); });
  std::printf("printf text");
  std::cout << ", cout text";
  ZYNFatalErrorSimple("iPos > 0 && iPos <= _Size", "src/ZYNSample.cpp", 42);
}

int* g_hA = nullptr;
int* g_hB = nullptr;

int CallbackA1(int) {
  std::printf("A1 order 5\n");
  return 1;
}
int CallbackA2(int) {
  std::printf("A2 order 1\n");
  return 1;
}
int CallbackB(int) {
  std::printf("B order 2\n");
  return 1;
}
// The module's exit-table entry: hands the handle back.
void ExitTableA() {
  int iRan = cb::call(g_hA);
  std::printf("exit table A: %d ran, handle %s\n", iRan,
              g_hA ? "kept" : "cleared");
}
int InstallerA() {
  std::printf("installer A\n");
  return std::atexit(&ExitTableA) == 0 ? 0 : -1;
}
int FailingInstaller() { return -1; }

int ExitEnd() {
  std::printf("register A5: %d\n",
              cb::do_register(&CallbackA1, 5, &InstallerA, g_hA));
  std::printf("register A1: %d\n",
              cb::do_register(&CallbackA2, 1, &InstallerA, g_hA));
  std::printf("register B: %d\n",
              cb::do_register(&CallbackB, 2, &FailingInstaller, g_hB));
  std::printf("main ends\n");
  return 0;
}

int* g_hLog = nullptr;
int LogCallback(int) { return 1; }
void ExitTableLog() { cb::call(g_hLog); }
int LogInstaller() { return std::atexit(&ExitTableLog) == 0 ? 0 : -1; }

int CallLog() {
  ZYNMOVRALevelInfo info{};
  ZYNGetMOVRALevelInfo(info);
  cb::do_register(&LogCallback, 3, &LogInstaller, g_hLog);
  void* pItf = nullptr;
  ZYNInstantiateComponent("ZYNNoSuchComponent", CLSID_ZYNBaseUnknown, &pItf);
  return 0;
}

int SearchFolders() {
  for (const std::string& folder : ZYNComponentSearchFolders())
    std::printf("%s\n", folder.c_str());
  return 0;
}

int Create(int iCount, char** iNames) {
  for (int i = 0; i < iCount; ++i) {
    void* pItf = nullptr;
    HRESULT hr =
        ZYNInstantiateComponent(iNames[i], CLSID_ZYNBaseUnknown, &pItf);
    std::printf("%s %s\n", iNames[i],
                SUCCEEDED(hr) ? "created" : "not created");
    if (pItf) static_cast<ZYNBaseUnknown*>(pItf)->Release();
  }
  return 0;
}

// The first creations of a process race to load the module folders.
int CreateTogether(const char* iName) {
  std::atomic<int> iCreated{0};
  std::atomic<bool> bGo{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      while (!bGo) std::this_thread::yield();
      void* pItf = nullptr;
      if (SUCCEEDED(
              ZYNInstantiateComponent(iName, CLSID_ZYNBaseUnknown, &pItf)))
        ++iCreated;
      if (pItf) static_cast<ZYNBaseUnknown*>(pItf)->Release();
    });
  bGo = true;
  for (std::thread& thread : threads) thread.join();
  std::printf("%s created %d times\n", iName, iCreated.load());
  return 0;
}

// What another user who can write to the folder holding A and B can do, as
// fast as it can, while runs load modules from under one of them.
int SwapFolders(const char* iA, const char* iB) {
  for (;;) ::renameat2(AT_FDCWD, iA, AT_FDCWD, iB, RENAME_EXCHANGE);
}

int Run(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "swap-folders") == 0)
    return SwapFolders(argv[2], argv[3]);
  if (argc >= 4 && std::strcmp(argv[1], "in-folder") == 0) {
    if (::chdir(argv[2]) != 0) {
      std::perror(argv[2]);
      return 2;
    }
    argv[2] = argv[0];
    return Run(argc - 2, argv + 2);
  }
  if (argc == 2 && std::strcmp(argv[1], "fatal") == 0) return Fatal();
  if (argc == 2 && std::strcmp(argv[1], "exit-end") == 0) return ExitEnd();
  if (argc == 2 && std::strcmp(argv[1], "call-log") == 0) return CallLog();
  if (argc == 2 && std::strcmp(argv[1], "search-folders") == 0)
    return SearchFolders();
  if (argc == 3 && std::strcmp(argv[1], "create-together") == 0)
    return CreateTogether(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "create") == 0)
    return Create(argc - 2, argv + 2);
  std::fprintf(
      stderr,
      "usage: %s fatal|exit-end|call-log|search-folders|create NAME...|"
      "create-together NAME|in-folder DIR ARGS...\n",
      argv[0]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
