// Fresh-process cases of the interfaces unit, linked to the library:
//   classname-first  ClassName() before anything else created the meta class
//   race             many threads ask at once for a meta class not yet made
//   noop             loads the library and ends (for the platform call log)
// Prints its findings; exits 0 unless the case is unknown.
#include <cstdio>
#include <cstring>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNMetaClass.h"
#include "ZYNOMModule.h"

namespace {

int ClassNameFirst() {
  std::printf("creations before %d\n",
              nvt::internal::MetaObjectCreationCount("ZYNIEscObserver"));
  const char* pName = ZYNIEscObserver::ClassName();
  std::printf("ClassName %s\n", pName);
  std::printf("creations %d\n",
              nvt::internal::MetaObjectCreationCount("ZYNIEscObserver"));
  ZYNMetaClass* pMeta = ZYNIEscObserver::MetaObject();
  std::printf("same meta class %d\n", pMeta->GetClassName() == pName);
  ZYNOMModule::RunPendingInitializers();
  std::printf("after initialisers: creations %d, entry is the same %d\n",
              nvt::internal::MetaObjectCreationCount("ZYNIEscObserver"),
              ZYNFillDictionary::Find(IID_ZYNIEscObserver) == pMeta);
  return 0;
}

int Race() {
  constexpr int kThreads = 16;
  std::printf("creations before %d\n",
              nvt::internal::MetaObjectCreationCount("ZYNIEscSubject"));
  std::vector<const void*> results(kThreads, nullptr);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&results, &start, i] {
      start.arrive_and_wait();
      // Half of them go through ClassName(), which reaches the same slot.
      results[i] = (i % 2 == 0)
                       ? static_cast<const void*>(ZYNIEscSubject::MetaObject())
                       : static_cast<const void*>(ZYNIEscSubject::ClassName());
    });
  }
  for (std::thread& thread : threads) thread.join();

  ZYNMetaClass* pMeta = ZYNIEscSubject::MetaObject();
  bool bAllSame = true;
  for (int i = 0; i < kThreads; ++i) {
    const void* pExpected =
        (i % 2 == 0) ? static_cast<const void*>(pMeta)
                     : static_cast<const void*>(pMeta->GetClassName());
    bAllSame = bAllSame && results[i] == pExpected;
  }
  std::printf("creations %d\n",
              nvt::internal::MetaObjectCreationCount("ZYNIEscSubject"));
  std::printf("every thread got the same meta class %d\n", bAllSame);
  std::printf("name %s\n", ZYNIEscSubject::ClassName());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* pCase = argc > 1 ? argv[1] : "";
  if (std::strcmp(pCase, "classname-first") == 0) return ClassNameFirst();
  if (std::strcmp(pCase, "race") == 0) return Race();
  if (std::strcmp(pCase, "noop") == 0) return 0;
  std::fprintf(stderr, "unknown case '%s'\n", pCase);
  return 2;
}
