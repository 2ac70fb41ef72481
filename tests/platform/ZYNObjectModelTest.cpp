// Base object, handles, component identity and meta classes.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <thread>

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNLiveObjects.h"
#include "ZYNMetaClass.h"
#include "ZYNOMGuard.h"
#include "ZYNTestComponents.h"

namespace {

using zyntest::ZYNETestAlpha;
using zyntest::ZYNETestAlphaBeta;
using zyntest::ZYNITestAlpha;
using zyntest::ZYNITestAlpha_var;
using zyntest::ZYNITestBeta;
using zyntest::ZYNITestBeta_var;

class ZYNBaseUnknownTest : public zyntest::LiveObjectTest {};

TEST_F(ZYNBaseUnknownTest, CountsReferencesAndDeletesAtZero) {
  long iBefore = ZYNGetLiveObjectCount();
  // A new object already carries one reference, owned by its creator, so it needs one Release and
  // no AddRef.
  auto* pObject = new ZYNBaseUnknown;
  EXPECT_EQ(ZYNGetLiveObjectCount(), iBefore + 1);
  EXPECT_EQ(pObject->ReferenceCount(), 1u);
  EXPECT_EQ(pObject->AddRef(), 2u);
  EXPECT_EQ(pObject->Release(), 1u);
  EXPECT_EQ(ZYNGetLiveObjectCount(), iBefore + 1);
  EXPECT_EQ(pObject->Release(), 0u);
  EXPECT_EQ(ZYNGetLiveObjectCount(), iBefore);
}

TEST_F(ZYNBaseUnknownTest, CopyIsANewObjectWithItsOwnCount) {
  ZYNBaseUnknown* pFirst = new ZYNBaseUnknown;
  // Raises the source to 2 references, so a count wrongly copied along would show as 2 instead of
  // 1.
  pFirst->AddRef();
  ZYNBaseUnknown* pCopy = new ZYNBaseUnknown(*pFirst);
  EXPECT_EQ(pCopy->ReferenceCount(), 1u);
  EXPECT_FALSE(pCopy->IsEqual(pFirst));
  *pCopy = *pFirst;
  // Assignment must leave both counts alone. Copying the 2 over would keep pCopy alive after its
  // one Release; the other way round, pFirst would be deleted too early.
  EXPECT_EQ(pCopy->ReferenceCount(), 1u);
  EXPECT_EQ(pFirst->ReferenceCount(), 2u);
  pCopy->Release();
  pFirst->Release();
  pFirst->Release();
}

TEST_F(ZYNBaseUnknownTest, AnswersItsImplementationAndNothingElse) {
  ZYNBaseUnknown* pObject = new ZYNBaseUnknown;
  void* pFound = nullptr;
  EXPECT_EQ(pObject->QueryInterface(CLSID_ZYNBaseUnknown, &pFound), S_OK);
  EXPECT_EQ(pFound, pObject);
  EXPECT_EQ(pObject->ReferenceCount(), 2u);
  // A successful query adds a reference for the caller, which is given back here.
  static_cast<ZYNBaseUnknown*>(pFound)->Release();

  // Starts non-null, so the null check below proves that a failed query overwrites the caller's
  // pointer and does not leave a stale one behind.
  pFound = pObject;
  EXPECT_EQ(pObject->QueryInterface(zyntest::IID_ZYNITestAlpha, &pFound),
            E_NOINTERFACE);
  EXPECT_EQ(pFound, nullptr);
  EXPECT_EQ(pObject->QueryInterface(CLSID_ZYNBaseUnknown, nullptr), E_POINTER);
  EXPECT_EQ(pObject->ReferenceCount(), 1u);

  // Unlike the query by id above, nothing is released for a pointer found by name; the single
  // Release at the end returns the creator's reference.
  EXPECT_EQ(pObject->QueryInterface("ZYNBaseUnknown"), pObject);
  EXPECT_EQ(pObject->QueryInterface("ZYNITestAlpha"), nullptr);
  EXPECT_EQ(pObject->QueryInterface(static_cast<const char*>(nullptr)),
            nullptr);
  EXPECT_EQ(pObject->GetImpl(0), pObject);
  EXPECT_EQ(pObject->IsNull(), 0);
  pObject->Release();
}

TEST_F(ZYNBaseUnknownTest, DispatchByNameIsNotSupported) {
  ZYNBaseUnknown* pObject = new ZYNBaseUnknown;
  // Starts at 7 to show that the count is set to 0 even though the call reports E_NOTIMPL.
  unsigned int iCount = 7;
  EXPECT_EQ(pObject->GetTypeInfoCount(&iCount), E_NOTIMPL);
  EXPECT_EQ(iCount, 0u);
  // Any non-null value will do: it is never dereferenced and is there to show that the call clears
  // it.
  ITypeInfo* pInfo = reinterpret_cast<ITypeInfo*>(pObject);
  EXPECT_EQ(pObject->GetTypeInfo(0, 0, &pInfo), E_NOTIMPL);
  EXPECT_EQ(pInfo, nullptr);
  EXPECT_EQ(
      pObject->GetIDsOfNames(CLSID_ZYNBaseUnknown, nullptr, 0, 0, nullptr),
      E_NOTIMPL);
  EXPECT_EQ(pObject->Invoke(0, CLSID_ZYNBaseUnknown, 0, 0, nullptr, nullptr,
                            nullptr, nullptr),
            E_NOTIMPL);
  pObject->Release();
}

TEST_F(ZYNBaseUnknownTest, MetaObjectIsItsOwnAndCreatedOnce) {
  ZYNMetaClass* pMeta = ZYNBaseUnknown::MetaObject();
  ASSERT_NE(pMeta, nullptr);
  EXPECT_EQ(ZYNBaseUnknown::MetaObject(), pMeta);
  EXPECT_STREQ(pMeta->GetClassName(), "ZYNBaseUnknown");
  EXPECT_TRUE(pMeta->IsComplete());
  EXPECT_EQ(pMeta->GetParent(), nullptr);
  EXPECT_EQ(pMeta->GetClassId(), CLSID_ZYNBaseUnknown);
  // The creation count belongs to the whole process, so it stays 1 no matter which test asked for
  // the meta object first.
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("ZYNBaseUnknown"), 1);
  // The dictionary finds the same object by id, so pointer comparison is enough to tell meta
  // classes apart.
  EXPECT_EQ(ZYNFillDictionary::Find(CLSID_ZYNBaseUnknown), pMeta);

  ZYNBaseUnknown* pObject = new ZYNBaseUnknown;
  EXPECT_EQ(pObject->GetMetaObject(), pMeta);
  EXPECT_STREQ(pObject->IsA(), "ZYNBaseUnknown");
  EXPECT_EQ(pObject->IsAKindOf("ZYNBaseUnknown"), 1);
  EXPECT_EQ(pObject->IsAKindOf("ZYNITestAlpha"), 0);
  EXPECT_EQ(pObject->IsAKindOf(nullptr), 0);
  pObject->Release();
}

TEST(ZYNMetaClassTest, DescribesAnInterfaceUnderItsParent) {
  ZYNMetaClass* pMeta = ZYNITestAlpha::MetaObject();
  EXPECT_EQ(ZYNITestAlpha::MetaObject(), pMeta);
  EXPECT_STREQ(pMeta->GetClassName(), "ZYNITestAlpha");
  EXPECT_STREQ(pMeta->GetFrameworkName(), "ZYNTestSupport");
  EXPECT_EQ(pMeta->GetClassId(), zyntest::IID_ZYNITestAlpha);
  // Compares pointers, not names: the parent link must lead to the one shared meta object of the
  // base.
  EXPECT_EQ(pMeta->GetParent(), ZYNBaseUnknown::MetaObject());
  EXPECT_TRUE(pMeta->IsComplete());
  EXPECT_TRUE(pMeta->IsAKindOf("ZYNITestAlpha"));
  EXPECT_TRUE(pMeta->IsAKindOf("ZYNBaseUnknown"));
  EXPECT_FALSE(pMeta->IsAKindOf("ZYNITestBeta"));
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("ZYNITestAlpha"), 1);
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("NoSuchClass"), 0);
}

TEST(ZYNMetaClassTest, EpilogCompletesAndDictionaryKeepsTheFirstEntry) {
  // An id used by no other class here. The dictionary is shared by the tests of the process, and
  // this one needs the id to be unknown at first.
  const GUID iid = {0x7E570020, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x20}};
  ZYNMetaClass* pMeta = nvt::internal::fct_InitMetaObjectItf(
      iid, ZYNBaseUnknown::MetaObject(), "ZYNITestEpilog", "Tests");
  EXPECT_FALSE(pMeta->IsComplete());
  nvt::internal::fct_InitMetaObjectItfEpilog(*pMeta, "Tests", iid);
  EXPECT_TRUE(pMeta->IsComplete());

  // Neither creating nor completing the meta class enters it in the dictionary; that takes the
  // explicit Register.
  EXPECT_EQ(ZYNFillDictionary::Find(iid), nullptr);
  EXPECT_TRUE(ZYNFillDictionary::Register(iid, pMeta));
  // The second entry is refused, not swapped in, so pointers handed out by earlier lookups stay
  // the right answer for the id.
  EXPECT_FALSE(ZYNFillDictionary::Register(iid, ZYNBaseUnknown::MetaObject()));
  EXPECT_EQ(ZYNFillDictionary::Find(iid), pMeta);
}

TEST(ZYNMetaClassTest, LockIsRecursiveAndReleasedByAnError) {
  try {
    // The second guard takes the lock on the same thread, which would hang if it were not
    // recursive. The throw then unwinds both guards, inner first.
    nvt::internal::om_guard outer;
    nvt::internal::om_guard inner;
    throw std::runtime_error("passes through");
  } catch (const std::runtime_error&) {
  }
  // Another thread can take it: nothing is left locked.
  bool bTaken = false;
  // This has to be a different thread: the lock is recursive, so this one could take it again even
  // if it had been left locked. The join makes reading bTaken afterwards free of races, but a lock
  // left behind would hang here instead of failing.
  std::thread([&] {
    nvt::internal::om_guard guard;
    bTaken = true;
  }).join();
  EXPECT_TRUE(bTaken);
}

// Storage that survives the object's deletion, so that a second release
// reads a count of zero instead of freed memory.
class KeptStorageObject : public ZYNBaseUnknown {
 public:
  static void* operator new(std::size_t);
  // Does nothing, so the bytes stay readable after the object deletes itself on its last release.
  static void operator delete(void*) {}
};
// A plain byte array has no alignment of its own to rely on, so it is given the alignment of the
// class to be built in it.
alignas(
    KeptStorageObject) unsigned char g_KeptStorage[sizeof(KeptStorageObject)];
// Returns the same buffer each time, so no more than one such object may exist at once.
void* KeptStorageObject::operator new(std::size_t) { return g_KeptStorage; }

// The second release of a deleted object, as a faulty caller makes it. The
// storage is still there; only the dynamic type check would object first.
__attribute__((no_sanitize("vptr"))) void ReleaseAgain(
    ZYNBaseUnknown* ipObject) {
  // The qualified name makes this a direct call. A virtual one would go through the table pointer
  // of an object whose destructor has already run.
  ipObject->ZYNBaseUnknown::Release();
}

TEST(ZYNBaseUnknownDeathTest, ReleaseWithoutReferenceIsFatal) {
  // Runs the block in a child process, so the fatal exit does not end the test program. The first
  // Release takes the count from 1 to 0 and deletes; the second finds 0 and must print this
  // message and exit with status 3.
  EXPECT_EXIT(
      {
        ZYNBaseUnknown* pObject = new KeptStorageObject;
        pObject->Release();
        ReleaseAgain(pObject);
      },
      ::testing::ExitedWithCode(3),
      "^ZYN FATAL ERROR: m_cRef > 0 \\(.*ZYNBaseUnknown\\.cpp:[0-9]+\\)\n$");
}

class ZYNHandleTest : public zyntest::LiveObjectTest {};

TEST_F(ZYNHandleTest, CopyMoveAndAssignKeepCountsRight) {
  ZYNETestAlpha* pObject = new ZYNETestAlpha;
  {
    // The handle takes a reference of its own beside the creator's, hence 2.
    ZYNITestAlpha_var hFirst(pObject);
    EXPECT_EQ(pObject->ReferenceCount(), 2u);
    ZYNITestAlpha_var hCopy(hFirst);
    EXPECT_EQ(pObject->ReferenceCount(), 3u);
    // A move hands the reference over: the count stays at 3 and the source is left null.
    ZYNITestAlpha_var hMoved(std::move(hCopy));
    EXPECT_EQ(pObject->ReferenceCount(), 3u);
    EXPECT_TRUE(!hCopy);
    EXPECT_FALSE(!hMoved);

    ZYNITestAlpha_var hAssigned;
    hAssigned = hFirst;
    EXPECT_EQ(pObject->ReferenceCount(), 4u);
    hAssigned = hFirst;  // same pointer again
    EXPECT_EQ(pObject->ReferenceCount(), 4u);
    // Through this alias both sides of the next assignments are one handle. Copying must not lose
    // the reference, and moving must not clear the handle it has just filled.
    ZYNITestAlpha_var& hSelf = hAssigned;
    hAssigned = hSelf;
    EXPECT_EQ(pObject->ReferenceCount(), 4u);
    hAssigned = std::move(hSelf);
    EXPECT_EQ(pObject->ReferenceCount(), 4u);
    EXPECT_EQ(hAssigned.GetPointer(), pObject);

    // hMoved gives up its old reference and takes over the one from hAssigned, so 4 becomes 3.
    hMoved = std::move(hAssigned);
    EXPECT_EQ(pObject->ReferenceCount(), 3u);
    EXPECT_TRUE(!hAssigned);
    // Assigning a null pointer releases what the handle held: 3 becomes 2, the creator's and
    // hFirst's.
    hMoved = static_cast<ZYNITestAlpha*>(nullptr);
    EXPECT_EQ(pObject->ReferenceCount(), 2u);
    EXPECT_EQ(hFirst->Alpha(), 10);
  }
  EXPECT_EQ(pObject->ReferenceCount(), 1u);
  pObject->Release();
}

TEST_F(ZYNHandleTest, LastHandleSurvivesReassignmentToItsOwnPointer) {
  ZYNETestAlpha* pObject = new ZYNETestAlpha;
  ZYNITestAlpha_var hOnly(pObject);
  pObject->Release();  // the handle holds the only reference now
  // The count is 1 here. Releasing the old pointer before adding a reference for the new one would
  // delete the object being assigned, so the order inside the assignment matters.
  hOnly = static_cast<ZYNITestAlpha*>(hOnly);
  EXPECT_EQ(hOnly->Alpha(), 10);
  EXPECT_EQ(pObject->ReferenceCount(), 1u);
}

TEST_F(ZYNHandleTest, NullHandleRaisesOnAccess) {
  ZYNITestAlpha_var hNull;
  EXPECT_TRUE(!hNull);
  EXPECT_FALSE(static_cast<bool>(hNull));
  EXPECT_EQ(hNull.GetPointer(), nullptr);
  // The arrow itself throws on a null handle, before Alpha is called through a null pointer.
  EXPECT_THROW(hNull->Alpha(), ZYNNullHandleError);
  ZYNBaseUnknown_var hBase;
  EXPECT_THROW(hBase->AddRef(), ZYNNullHandleError);
}

TEST_F(ZYNHandleTest, CastQueriesTheOtherInterface) {
  ZYNETestAlphaBeta* pBoth = new ZYNETestAlphaBeta;
  ZYNETestAlpha* pAlphaOnly = new ZYNETestAlpha;
  {
    ZYNITestAlpha_var hAlpha(pBoth);
    // Building a handle from one of another interface queries the component. The new handle holds
    // its own reference: creator, hAlpha and hBeta make 3.
    ZYNITestBeta_var hBeta(hAlpha);
    ASSERT_FALSE(!hBeta);
    EXPECT_EQ(hBeta->Beta(), 2);
    EXPECT_EQ(pBoth->ReferenceCount(), 3u);
    EXPECT_TRUE(hAlpha == hBeta);

    ZYNITestAlpha_var hOther(pAlphaOnly);
    // A component without the interface gives a null handle, not an exception, and the failed
    // query leaves no reference behind: creator and hOther make 2.
    ZYNITestBeta_var hMissing(hOther);
    EXPECT_TRUE(!hMissing);
    EXPECT_EQ(pAlphaOnly->ReferenceCount(), 2u);
    EXPECT_FALSE(hAlpha == hOther);

    // The extra parentheses are needed: without them this line would declare a function instead of
    // a handle.
    ZYNITestBeta_var hFromNull((ZYNBaseUnknown_var()));
    EXPECT_TRUE(!hFromNull);
    EXPECT_TRUE(hFromNull == hMissing);  // both null
    EXPECT_FALSE(hFromNull == hAlpha);
  }
  EXPECT_EQ(pBoth->ReferenceCount(), 1u);
  pBoth->Release();
  pAlphaOnly->Release();
}

class ZYNComponentIdentityTest : public zyntest::LiveObjectTest {};

TEST_F(ZYNComponentIdentityTest, EveryInterfaceYieldsTheSameImplementation) {
  long iBefore = ZYNGetLiveObjectCount();
  ZYNETestAlphaBeta* pComponent = new ZYNETestAlphaBeta;
  EXPECT_EQ(ZYNGetLiveObjectCount(), iBefore + 1);

  void* pAlpha = nullptr;
  void* pBeta = nullptr;
  void* pImpl = nullptr;
  ASSERT_EQ(pComponent->QueryInterface(zyntest::IID_ZYNITestAlpha, &pAlpha),
            S_OK);
  ASSERT_EQ(pComponent->QueryInterface(zyntest::IID_ZYNITestBeta, &pBeta),
            S_OK);
  ASSERT_EQ(pComponent->QueryInterface(CLSID_ZYNBaseUnknown, &pImpl), S_OK);
  auto* pAlphaItf = static_cast<ZYNBaseUnknown*>(pAlpha);
  auto* pBetaItf = static_cast<ZYNBaseUnknown*>(pBeta);
  // One component, two interface addresses. Comparing raw pointers would call them different, so
  // identity has to go through the implementation pointer.
  EXPECT_NE(pAlpha, pBeta);
  // The creator's reference plus one for each of the three queries.
  EXPECT_EQ(pComponent->ReferenceCount(), 4u);

  // From the secondary interface too.
  void* pImplFromBeta = nullptr;
  ASSERT_EQ(pBetaItf->QueryInterface(CLSID_ZYNBaseUnknown, &pImplFromBeta),
            S_OK);
  EXPECT_EQ(pImplFromBeta, pImpl);
  EXPECT_EQ(pAlphaItf->GetImpl(0), pImpl);
  EXPECT_EQ(pBetaItf->GetImpl(0), pImpl);
  EXPECT_TRUE(pAlphaItf->IsEqual(pBetaItf));
  EXPECT_TRUE(pBetaItf->IsEqual(pAlphaItf));
  EXPECT_FALSE(pAlphaItf->IsEqual(nullptr));

  // Same class, different object: a shared type must not count as the same component.
  ZYNETestAlphaBeta* pOther = new ZYNETestAlphaBeta;
  // Two interfaces of one component are equal in either order. One null makes a pair unequal,
  // while two nulls are equal.
  struct Case {
    IUnknown* pA;
    IUnknown* pB;
    int iExpected;
  } cases[] = {
      {pAlphaItf, pBetaItf, 1},
      {pBetaItf, pAlphaItf, 1},
      {pAlphaItf, pAlphaItf, 1},
      {pAlphaItf, static_cast<zyntest::ZYNITestAlpha*>(pOther), 0},
      {pAlphaItf, nullptr, 0},
      {nullptr, pBetaItf, 0},
      {nullptr, nullptr, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZYNComCmp(c.pA, c.pB), c.iExpected);
  EXPECT_FALSE(pOther->IsEqual(pAlphaItf));
  pOther->Release();

  // ZYNComCmp gave back what it queried.
  EXPECT_EQ(pComponent->ReferenceCount(), 5u);
  // The 5 are the creator's reference and those of the four queries made above. These four
  // releases return the queried ones, leaving 1.
  static_cast<ZYNBaseUnknown*>(pImplFromBeta)->Release();
  static_cast<ZYNBaseUnknown*>(pImpl)->Release();
  pBetaItf->Release();
  pAlphaItf->Release();
  EXPECT_EQ(pComponent->ReferenceCount(), 1u);
  pComponent->Release();
  EXPECT_EQ(ZYNGetLiveObjectCount(), iBefore);
}

TEST_F(ZYNComponentIdentityTest, CreateComponentHandsOutOneReference) {
  void* pItf = nullptr;
  ASSERT_EQ(
      ZYNCreateComponent<ZYNETestAlphaBeta>(zyntest::IID_ZYNITestBeta, &pItf),
      S_OK);
  // A cast from void* cannot adjust the address, so it goes to the base type first; the second
  // cast then finds the derived interface from there.
  auto* pBeta = static_cast<ZYNITestBeta*>(static_cast<ZYNBaseUnknown*>(pItf));
  EXPECT_EQ(pBeta->Beta(), 2);
  // The creator's own reference must not be left on top of the caller's, or the single Release
  // below would leak the component.
  EXPECT_EQ(pBeta->ReferenceCount(), 1u);
  pBeta->Release();

  // pItf still holds the address released above, so the null check proves that a failed creation
  // clears it.
  EXPECT_EQ(ZYNCreateComponent<ZYNETestAlpha>(zyntest::IID_ZYNITestBeta, &pItf),
            E_NOINTERFACE);
  EXPECT_EQ(pItf, nullptr);
}

}  // namespace
