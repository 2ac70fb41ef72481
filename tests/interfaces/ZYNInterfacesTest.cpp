// The three interfaces in a loaded library: identifiers, meta classes,
// dictionary entries, handle casts, object semantics and the marker.
#include <gtest/gtest.h>

#include <cstring>

#include "ZYNEscSystemItfMarker.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNInterfacesTestComponents.h"
#include "ZYNLiveObjects.h"
#include "ZYNMetaClass.h"
#include "ZYNOMModule.h"
#include "ZYNTestComponents.h"

namespace {

using zyntest::ZYNETestObserver;
using zyntest::ZYNETestSubject;

// What each interface must answer.
struct InterfaceCase {
  const char* name;
  const GUID* exported;
  GUID expected;
  const GUID& (*classId)();
  ZYNMetaClass* (*metaObject)();
  const char* (*className)();
};

const InterfaceCase kInterfaces[] = {
    {"ZYNIEscObserver",
     &IID_ZYNIEscObserver,
     {0x20BA7158,
      0x2037,
      0x45E9,
      {0x91, 0xE7, 0x19, 0x97, 0x99, 0xA6, 0xDD, 0x32}},
     &ZYNIEscObserver::ClassId,
     &ZYNIEscObserver::MetaObject,
     &ZYNIEscObserver::ClassName},
    {"ZYNIEscSubject",
     &IID_ZYNIEscSubject,
     {0x9ABCF045,
      0xEF06,
      0x4B50,
      {0xB4, 0xE4, 0x31, 0x4F, 0xA3, 0x80, 0x95, 0x35}},
     &ZYNIEscSubject::ClassId,
     &ZYNIEscSubject::MetaObject,
     &ZYNIEscSubject::ClassName},
    {"ZYNIEscVariablesDictionary",
     &IID_ZYNIEscVariablesDictionary,
     {0xA78AF66D,
      0x7371,
      0x4A20,
      {0xAF, 0x9B, 0x0A, 0xA0, 0xE4, 0x6C, 0x88, 0x9D}},
     &ZYNIEscVariablesDictionary::ClassId,
     &ZYNIEscVariablesDictionary::MetaObject,
     &ZYNIEscVariablesDictionary::ClassName},
};

TEST(ZYNInterfaces, IdentifiersMetaClassesAndDictionaryEntries) {
  for (const InterfaceCase& c : kInterfaces) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(*c.exported == c.expected);
    EXPECT_EQ(&c.classId(), c.exported);
    EXPECT_EQ(&c.classId(), &c.classId());

    // The dictionary lookup runs the module's pending initialisers.
    const ZYNMetaClass* pFound = ZYNFillDictionary::Find(*c.exported);
    ZYNMetaClass* pMeta = c.metaObject();
    ASSERT_NE(pMeta, nullptr);
    EXPECT_EQ(pFound, pMeta);
    EXPECT_EQ(c.metaObject(), pMeta);
    EXPECT_EQ(nvt::internal::MetaObjectCreationCount(c.name), 1);

    EXPECT_STREQ(c.className(), c.name);
    EXPECT_EQ(c.className(), pMeta->GetClassName());
    EXPECT_STREQ(pMeta->GetFrameworkName(), "ZYNEscSystemItf");
    EXPECT_TRUE(pMeta->GetClassId() == c.expected);
    EXPECT_EQ(pMeta->GetParent(), ZYNBaseUnknown::MetaObject());
    EXPECT_TRUE(pMeta->IsComplete());
  }
  // Running the initialisers again creates nothing more.
  ZYNOMModule::RunPendingInitializers();
  for (const InterfaceCase& c : kInterfaces)
    EXPECT_EQ(nvt::internal::MetaObjectCreationCount(c.name), 1) << c.name;
}

TEST(ZYNInterfaces, MarkerReturnsOne) {
  EXPECT_EQ(NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf(), 1);
}

class ZYNInterfaceHandles : public zyntest::LiveObjectTest {};

// The typed handle's cast keeps the object only when it offers the
// interface, with a reference of its own.
TEST_F(ZYNInterfaceHandles, CastKeepsOnlyObjectsOfferingTheInterface) {
  ZYNBaseUnknown_var hObserver(new ZYNETestObserver);
  hObserver.GetPointer()->Release();  // the handle holds the only reference
  ASSERT_EQ(hObserver->ReferenceCount(), 1u);

  ZYNIEscObserver_var hAsObserver(hObserver);
  ASSERT_TRUE(hAsObserver);
  EXPECT_EQ(hAsObserver->ReferenceCount(), 2u);
  EXPECT_TRUE(hAsObserver == hObserver);

  ZYNIEscSubject_var hAsSubject(hObserver);
  EXPECT_FALSE(hAsSubject);
  ZYNIEscVariablesDictionary_var hAsDictionary(hObserver);
  EXPECT_FALSE(hAsDictionary);

  ZYNIEscObserver_var hFromNull{ZYNBaseUnknown_var()};
  EXPECT_FALSE(hFromNull);
  EXPECT_EQ(hObserver->ReferenceCount(), 2u);
}

// Copies are new objects with one reference; assignment leaves the
// reference count and identity of the target alone.
TEST_F(ZYNInterfaceHandles, CopyAndAssignmentKeepObjectIdentity) {
  auto* pFirst = new ZYNETestObserver;
  auto* pCopy = new ZYNETestObserver(*pFirst);
  EXPECT_EQ(pCopy->ReferenceCount(), 1u);
  EXPECT_FALSE(pCopy->IsEqual(pFirst));

  pFirst->AddRef();
  *pCopy = *pFirst;
  EXPECT_EQ(pCopy->ReferenceCount(), 1u);
  *pCopy = std::move(*pFirst);
  EXPECT_EQ(pCopy->ReferenceCount(), 1u);
  EXPECT_EQ(pFirst->ReferenceCount(), 2u);

  auto* pSource = new ZYNETestSubject;
  auto* pMoved = new ZYNETestSubject(std::move(*pSource));
  EXPECT_EQ(pMoved->ReferenceCount(), 1u);
  EXPECT_FALSE(pMoved->IsEqual(pSource));
  pMoved->Release();
  pSource->Release();

  pCopy->Release();
  pFirst->Release();
  pFirst->Release();
}

}  // namespace
