// The object-model containers and the in-memory product structure.
#include <gtest/gtest.h>

#include "ZYNListPtr.h"
#include "ZYNOmxBaseVector.h"
#include "ZYNPLMTestDoubles.h"
#include "ZYNWrapperTestTree.h"

namespace zyntest {
namespace {

class PLMContainersTest : public LiveObjectTest {};

// Own takes over the reference that MakeComponent returns, so the count starts at 1, and the later
// counts are that one plus the smart references alive at the time.
TEST_F(PLMContainersTest, SmartReferenceCountsItsOneReference) {
  auto srObject = Own(MakeComponent());
  EXPECT_EQ(srObject->ReferenceCount(), 1u);
  {
    // Copying a smart reference and building one from a raw pointer each add a reference, 1 + 2 =
    // 3, while the move below hands srCopy's over, so the count stays 3 and srCopy ends up empty.
    ZYNOmxSR<ZYNIPLMComponent> srCopy(srObject);
    ZYNOmxSR<ZYNIPLMComponent> srShared(srObject.Get());
    EXPECT_EQ(srObject->ReferenceCount(), 3u);
    ZYNOmxSR<ZYNIPLMComponent> srMoved(std::move(srCopy));
    EXPECT_FALSE(srCopy);
    EXPECT_EQ(srObject->ReferenceCount(), 3u);
    const auto& self = srShared;
    // Going through a const reference makes this a plain copy assignment; releasing the old
    // pointer before taking the new one could destroy the object here.
    srShared = self;  // self-assignment keeps the reference
    EXPECT_EQ(srObject->ReferenceCount(), 3u);
  }
  EXPECT_EQ(srObject->ReferenceCount(), 1u);
  ZYNOmxSR<ZYNIPLMComponent> srEmpty;
  EXPECT_THROW(srEmpty->AddRef(), ZYNOmxNullPointerError);
  EXPECT_THROW(ZYNOmx::Internals::NullPointerAssertion(),
               ZYNOmxNullPointerError);
}

// The slot is a raw pointer, so its reference is visible only in the counts: storing the same
// object twice leaves srA at 2, and storing srB moves the extra reference from srA to srB.
TEST_F(PLMContainersTest, SetComPtrTakesItsOwnReferenceAndReleasesTheOld) {
  auto srA = Own(MakeComponent());
  auto srB = Own(MakeComponent());
  IUnknown* pSlot = nullptr;
  ZYNOmx::Internals::SetComPtr(pSlot, srA);
  EXPECT_EQ(srA->ReferenceCount(), 2u);
  ZYNOmx::Internals::SetComPtr(pSlot, srA);
  EXPECT_EQ(srA->ReferenceCount(), 2u);
  ZYNOmx::Internals::SetComPtr(pSlot, srB);
  EXPECT_EQ(srA->ReferenceCount(), 1u);
  EXPECT_EQ(srB->ReferenceCount(), 2u);
  // pSlot has no destructor, so storing null is what gives back its reference to srB.
  ZYNOmx::Internals::SetComPtr(pSlot, nullptr);
  EXPECT_EQ(pSlot, nullptr);
  EXPECT_EQ(srB->ReferenceCount(), 1u);
}

TEST_F(PLMContainersTest, QueryByModeAndMissingInterface) {
  auto srRef = Own(MakePlainObject());
  auto srInstance = Own(MakeInstance(srRef, true));
  ZYNBaseUnknown* pComp =
      ZYNOmxQI(srInstance, ZYNIPLMComponent::ClassId(), ZYNOmxSRNewReference);
  ASSERT_NE(pComp, nullptr);
  EXPECT_EQ(srInstance->ReferenceCount(), 2u);
  // A query in ZYNOmxSRNewReference mode hands the caller a reference, which is released by hand
  // here.
  pComp->Release();
  // The borrowed mode adds no reference, so the result is not released and the count is still 1
  // afterwards.
  EXPECT_NE(ZYNOmxQI(srInstance, ZYNIPLMComponent::ClassId(), ZYNOmxSRBorrowed),
            nullptr);
  EXPECT_EQ(srInstance->ReferenceCount(), 1u);
  // A plain object does not offer the component interface, and a null object offers none; both
  // give null rather than an error.
  EXPECT_EQ(ZYNOmxQI(srRef, ZYNIPLMComponent::ClassId(), ZYNOmxSRNewReference),
            nullptr);
  EXPECT_EQ(
      ZYNOmxQI(nullptr, ZYNIPLMComponent::ClassId(), ZYNOmxSRNewReference),
      nullptr);
}

TEST_F(PLMContainersTest, VectorHoldsOneReferencePerItem) {
  auto srA = Own(MakeComponent());
  auto srB = Own(MakeComponent());
  auto srC = Own(MakeComponent());
  {
    ZYNOmxBaseVector vector;
    vector._Append(ZYNOmxToItem(srA));
    vector._Append(nullptr);
    // _Steal takes over the caller's reference instead of adding one, so an extra one is made
    // first and srB keeps its own: 1 + 1 = 2.
    srB->AddRef();
    vector._Steal(ZYNOmxToItem(srB), 0);
    EXPECT_EQ(srA->ReferenceCount(), 2u);
    EXPECT_EQ(srB->ReferenceCount(), 2u);
    ZYNOmxBaseVector copy(vector);
    // The copy holds A, null, B and becomes A, null, B, A, null, B. srA is then held by its owner,
    // once by vector and twice by copy, which makes 4.
    copy._Append(copy);  // appending itself doubles it
    EXPECT_EQ(copy.Size(), 6);
    EXPECT_EQ(srA->ReferenceCount(), 4u);
    // The order is now B, null, A, B, null, A, so srB comes first.
    copy.Reverse();
    EXPECT_EQ(copy._GetItem(0), ZYNOmxToItem(srB));
    // One item is removed at index 0, the leading srB, whose count drops from 4 to 3.
    copy.RemoveAt(0, 1, 0);
    EXPECT_EQ(srB->ReferenceCount(), 3u);
    // Five items are left and index 4 is the last, so only one of the nine asked for goes. An
    // index past the end, such as 7 below, reads as null.
    copy.RemoveAt(4, 9, 0);  // clipped to the end
    EXPECT_EQ(copy.Size(), 4);
    EXPECT_EQ(copy._GetItem(7), nullptr);

    ZYNOmxBaseVector other;
    other._Append(ZYNOmxToItem(srC));
    // SetVector replaces the content and takes its own references: srC is held by its owner, other
    // and vector, hence 3.
    vector.SetVector(other);
    EXPECT_EQ(vector.Size(), 1);
    EXPECT_EQ(srC->ReferenceCount(), 3u);

    // The copy now holds null, A, B, null, so nextItem returns null for an item as well as at the
    // end.
    ZYNOmxBaseIterVar iter = copy.Iterator(ZYNOmxCollecManager::manager());
    EXPECT_EQ(iter.nextItem(), copy._GetItem(0));
    iter.nextItem();
    iter.nextItem();
    EXPECT_EQ(iter.nextItem(), copy._GetItem(3));
    EXPECT_EQ(iter.nextItem(), nullptr);
  }
  EXPECT_EQ(srA->ReferenceCount(), 1u);
  EXPECT_EQ(srB->ReferenceCount(), 1u);
  EXPECT_EQ(srC->ReferenceCount(), 1u);
}

TEST_F(PLMContainersTest, ReleaseListPtrGivesBackEveryElement) {
  auto srA = Own(MakeComponent());
  ZYNListPtrZYNIPLMComponent list(0);
  for (int i = 0; i < 3; ++i) {
    // The list stores bare pointers, so each element needs its own reference beforehand: 1 + 3 =
    // 4. The null appended after them must be passed over on release.
    srA->AddRef();
    list.Append(ZYNOmxToItem(srA));
  }
  list.Append(nullptr);
  EXPECT_EQ(srA->ReferenceCount(), 4u);
  _ZYNOmxReleaseListPtr(list);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(srA->ReferenceCount(), 1u);
}

// Each criterion and condition against descriptors that differ in one
// value only.
TEST_F(PLMContainersTest, DescriptorCriteriaCompareOneValueEach) {
  WrapperTestTree tree;
  auto srAux = Own(MakePlainObject());
  // Sets the same four values on each descriptor, so a case differs from the base only in the
  // argument it changes.
  auto fill = [&](PLMIOmbVirtualObjectDescriptor& ioVOD,
                  ZYNIPLMNavInstance* ipLast, ZYNBaseUnknown* ipRef,
                  ZYNIPLMComponent* ipRep, ZYNBaseUnknown* ipAux) {
    ZYNOmxBaseVector path;
    path._Append(ZYNOmxToItem(tree.I1a));
    path._Append(ZYNOmxToItem(ipLast));
    ioVOD.SetPath(path);
    ioVOD.SetReference(ipRef);
    ioVOD.SetRepComponent(ipRep);
    ioVOD.SetAuxiliaryObject(ipAux);
  };
  auto srBase = ZYNPLMMakeModelDescriptor();
  fill(*srBase, tree.I2a, tree.R3, tree.rep3a, srAux);
  struct Case {
    const char* name;
    ZYNIPLMNavInstance* last;
    ZYNBaseUnknown* ref;
    ZYNIPLMComponent* rep;
    ZYNBaseUnknown* aux;
    // criteria 1-5, AcceptsAsSubVOD, conditions A and B
    int expected[8];
  };
  // I2b lies in R1 and places R3 just like I2a, and the first item stays I1a, so "other path"
  // changes criterion 1 but not the root reference behind criterion 4. AcceptsAsSubVOD refuses
  // another path, reference or representation but ignores the auxiliary object; condition A fails
  // only on the representation and condition B only on the reference.
  const Case cases[] = {
      {"same", tree.I2a, tree.R3, tree.rep3a, srAux, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"other path",
       tree.I2b,
       tree.R3,
       tree.rep3a,
       srAux,
       {0, 1, 1, 1, 1, 0, 1, 1}},
      {"other ref",
       tree.I2a,
       tree.R4,
       tree.rep3a,
       srAux,
       {1, 0, 1, 1, 1, 0, 1, 0}},
      {"other rep",
       tree.I2a,
       tree.R3,
       tree.rep3b,
       srAux,
       {1, 1, 0, 1, 1, 0, 0, 1}},
      {"no aux",
       tree.I2a,
       tree.R3,
       tree.rep3a,
       nullptr,
       {1, 1, 1, 1, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto srOther = ZYNPLMMakeModelDescriptor();
    fill(*srOther, c.last, c.ref, c.rep, c.aux);
    int got[8] = {srBase->MatchesCriterion1(srOther),
                  srBase->MatchesCriterion2(srOther),
                  srBase->MatchesCriterion3(srOther),
                  srBase->MatchesCriterion4(srOther),
                  srBase->MatchesCriterion5(srOther),
                  srBase->AcceptsAsSubVOD(srOther),
                  srBase->MatchesSubVODConditionA(srOther),
                  srBase->MatchesSubVODConditionB(srOther)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i] != 0, c.expected[i] != 0) << i;
  }
  // Criterion 4 sees the root reference: another first instance.
  auto srOtherRoot = ZYNPLMMakeModelDescriptor();
  // This path starts with I2a, aggregated in R1, while the base starts with I1a, aggregated in R0.
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I2a));
  srOtherRoot->SetPath(path);
  EXPECT_EQ(srBase->MatchesCriterion4(srOtherRoot), 0);
  EXPECT_EQ(srBase->MatchesCriterion1(nullptr), 0);
}

TEST_F(PLMContainersTest, RootReferenceFollowsThePathOrTheReference) {
  WrapperTestTree tree;
  // GetRootReference hands out a reference, which Own releases on return; a null root reads as an
  // empty name.
  auto rootOf = [](PLMIOmbVirtualObjectDescriptor& iVOD, HRESULT& oHr) {
    ZYNBaseUnknown* pRoot = nullptr;
    oHr = iVOD.GetRootReference(pRoot);
    auto srRoot = Own(pRoot);
    return std::string(srRoot ? ZYNPLMNameOf(srRoot) : "");
  };
  HRESULT hr = S_OK;
  auto srVOD = ZYNPLMMakeModelDescriptor();
  EXPECT_EQ(rootOf(*srVOD, hr), "");
  EXPECT_EQ(hr, E_FAIL);
  srVOD->SetReference(tree.R2);
  EXPECT_EQ(rootOf(*srVOD, hr), "R2");
  EXPECT_EQ(hr, S_OK);
  // With a path set, the root is what its first item is aggregated in, R1 for I2b, and no longer
  // the reference R2.
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I2b));
  path._Append(ZYNOmxToItem(tree.I3));
  srVOD->SetPath(path);
  EXPECT_EQ(rootOf(*srVOD, hr), "R1");
  // A representation is no instance and gives no root; the call fails instead of falling back to
  // the reference set earlier.
  ZYNOmxBaseVector repPath;
  repPath._Append(ZYNOmxToItem(tree.rep1));
  srVOD->SetPath(repPath);
  EXPECT_EQ(rootOf(*srVOD, hr), "");
  EXPECT_EQ(hr, E_FAIL);
}

TEST_F(PLMContainersTest, FactorySeamIsRestoredAndCounted) {
  {
    ScopedDescriptorFactory factory;
    // Only the second call is made to give nothing, and it still counts as a call.
    factory.EmptyAt(2);
    EXPECT_TRUE(PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor());
    EXPECT_FALSE(PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor());
    EXPECT_EQ(factory.Calls(), 2);
  }
  // The factory went out of scope above, so descriptors are made normally again.
  EXPECT_TRUE(PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor());
}

TEST_F(PLMContainersTest, TreeKeepsIdentitiesWhileHeldAndOutlivesTheModel) {
  ZYNOmxSR<ZYNIPLMNavOccurrence> srDeep;
  {
    WrapperTestTree tree;
    EXPECT_EQ(tree.m_All.size(),
              7u);  // root, I1a, I2a, I2a/I3, I2b, I2b/I3, I1b
    // At returns a borrowed pointer that m_All keeps alive, so listing the children below must
    // give this very object and not an equal new one.
    ZYNIPLMNavOccurrence* pOcc = tree.At("I1a/I2b/I3");
    ASSERT_NE(pOcc, nullptr);
    ZYNListPtrZYNIPLMNavOccurrence children(0);
    tree.At("I1a/I2b")->ListChildren(children);
    ASSERT_EQ(children.Size(), 1);
    // These lists count from 1, so children[1] is the only child.
    EXPECT_EQ(ZYNOmxFromItem<ZYNIPLMNavOccurrence>(children[1]), pOcc);
    _ZYNOmxReleaseListPtr(children);
    // Takes its own reference before the closing brace destroys the tree and its model.
    srDeep = ZYNOmxSR<ZYNIPLMNavOccurrence>(pOcc);
  }
  // The model is gone; the occurrence still knows its fathers.
  EXPECT_EQ(OccPath(srDeep), "I1a/I2b/I3");
}

}  // namespace
}  // namespace zyntest
