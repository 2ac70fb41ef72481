// End-of-run order of the library when another module loads it: the program
// links only the platform, registers a dump component, loads the library
// through a test module, asks one decision, then either unloads it
// ("dlclose") or simply ends with it loaded ("exit").
//
// The dump component prints one line when it is created, naming the
// library's function it was launched from, found on the call stack.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"

namespace {

// The library's function on the stack that launched the dump.
std::string LaunchedFrom() {
  void* frames[128];
  const int iFrames = backtrace(frames, 128);
  for (int i = 0; i < iFrames; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) == 0 || !info.dli_sname) continue;
    int iStatus = 0;
    char* pName =
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &iStatus);
    const std::string name = (iStatus == 0 && pName) ? pName : info.dli_sname;
    std::free(pName);
    if (name.find("ZYNEscVariablesData::LaunchDumpOnExit") != std::string::npos)
      return "the end-of-run callback";
    if (name.find("ZYNEscVariablesData::~ZYNEscVariablesData") !=
        std::string::npos)
      return "the destruction of the variables data";
  }
  return "elsewhere";
}

class ZYNETestDump : public ZYNBaseUnknown {
 public:
  ZYNETestDump() {
    std::printf("dump component created from %s\n", LaunchedFrom().c_str());
  }
};

HRESULT CreateDump(const GUID& iIID, void** oppv) {
  auto* pDump = new ZYNETestDump;
  const HRESULT hr = pDump->QueryInterface(iIID, oppv);
  pDump->Release();
  return hr;
}

template <class F>
F Lookup(void* ipModule, const char* iName) {
  void* pSymbol = dlsym(ipModule, iName);
  if (!pSymbol) {
    std::fprintf(stderr, "missing %s\n", iName);
    std::exit(2);
  }
  return reinterpret_cast<F>(pSymbol);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "dlclose") != 0 &&
                   std::strcmp(argv[1], "exit") != 0)) {
    std::fprintf(stderr, "usage: %s dlclose|exit SHIM\n", argv[0]);
    return 2;
  }
  ZYNRegisterComponentFactory("ZYNEscVariableODTDump", &CreateDump);

  void* pShim = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  if (!pShim) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  constexpr const char* kDico = "ZYNUnloadDictionary";
  Lookup<void (*)(const char*)>(pShim,
                                "ZYNUnloadShimRegisterDictionary")(kDico);
  auto isActive =
      Lookup<int (*)(const char*, const char*)>(pShim, "ZYNUnloadShimIsActive");
  isActive(kDico, "ZYNUnloadVariable");
  Lookup<void (*)(const char*)>(pShim,
                                "ZYNUnloadShimUnregisterDictionary")(kDico);
  std::printf("library in use\n");

  if (std::strcmp(argv[1], "exit") == 0) {
    std::printf("ending with the library loaded\n");
    return 0;
  }
  if (dlclose(pShim) != 0) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  std::printf("library unloaded\n");
  return 0;
}
