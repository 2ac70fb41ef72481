// Module registration: queued initialiser tables, run later, once.
#include <gtest/gtest.h>

#include <string>

#include "ZYNComponentRegistry.h"
#include "ZYNMetaClass.h"
#include "ZYNOMModule.h"

namespace {

std::string g_Calls;

ZYNOMModule* InitA() {
  g_Calls += "A";
  return nullptr;
}
ZYNOMModule* InitB() {
  g_Calls += "B";
  return nullptr;
}
ZYNOMModule* InitC() {
  g_Calls += "C";
  return nullptr;
}
// Looks something up while initialisers are running.
ZYNOMModule* InitNested() {
  // The test below shows that a lookup itself runs pending initialisers, so this one re-enters the
  // queue while it is being worked through. It must neither run anything twice nor lose InitC,
  // which comes after it.
  g_Calls += "N";
  ZYNFillDictionary::Find(CLSID_ZYNBaseUnknown);
  return nullptr;
}

// Null slots sit in the middle here and at the start of the next table, so skipping them must not
// end the walk early.
const ZYNOMModuleInitializer g_FirstTable[] = {&InitA, nullptr, &InitB};
const ZYNOMModuleInitializer g_SecondTable[] = {nullptr, &InitNested, &InitC};
const ZYNOMModuleInitializer g_ThirdTable[] = {&InitA};
const ZYNOMModuleInitializer g_NullTable[] = {nullptr, nullptr};

TEST(ZYNOMModuleTest, RunsNonNullSlotsOnceInQueueOrder) {
  ZYNOMModule::RunPendingInitializers();  // whatever was queued before
  g_Calls.clear();
  // Registration objects live as long as the module, as in a library.
  static ZYNOMModule s_First({g_FirstTable, g_FirstTable + 3});
  static ZYNOMModule s_Second({g_SecondTable, g_SecondTable + 3});
  static ZYNOMModule s_Empty({g_NullTable, g_NullTable + 2});
  static ZYNOMModule s_None({nullptr, nullptr});
  ZYNOMModule* pFirst = &s_First;
  ZYNOMModule* pSecond = &s_Second;
  ZYNOMModule* pEmpty = &s_Empty;
  ZYNOMModule* pNone = &s_None;
  EXPECT_EQ(g_Calls, "") << "initialisers must not run at construction";
  // Null slots are not counted: three slots with one null give 2.
  EXPECT_EQ(pFirst->InitializerCount(), 2);
  EXPECT_EQ(pSecond->InitializerCount(), 2);
  EXPECT_EQ(pEmpty->InitializerCount(), 0);
  EXPECT_EQ(pNone->InitializerCount(), 0);

  ZYNOMModule::RunPendingInitializers();
  // First table A, null, B; second table null, N, C; the other two add nothing. That gives "ABNC",
  // and a second run adds no more.
  EXPECT_EQ(g_Calls, "ABNC");
  ZYNOMModule::RunPendingInitializers();
  EXPECT_EQ(g_Calls, "ABNC");
}

TEST(ZYNOMModuleTest, LookupsAndCreationsRunPendingModules) {
  ZYNOMModule::RunPendingInitializers();
  g_Calls.clear();
  static ZYNOMModule s_ThirdOnce({g_ThirdTable, g_ThirdTable + 1});
  ZYNFillDictionary::Find(CLSID_ZYNBaseUnknown);
  EXPECT_EQ(g_Calls, "A");

  // Once means once per registration object, not per table: the same table queued by a second
  // object runs again, turning "A" into "AA".
  static ZYNOMModule s_ThirdAgain({g_ThirdTable, g_ThirdTable + 1});
  void* pItf = nullptr;
  // The creation fails because nothing has that name, but the pending initialisers run all the
  // same, since one of them might have registered it.
  EXPECT_EQ(ZYNInstantiateComponent("ZYNNoSuchComponent", CLSID_ZYNBaseUnknown,
                                    &pItf),
            E_FAIL);
  EXPECT_EQ(g_Calls, "AA");
}

}  // namespace
