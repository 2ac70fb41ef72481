// Resolving descriptors to occurrences and representation occurrences.
#include <gtest/gtest.h>

#include "ZYNListPtr.h"
#include "ZYNPLMTestDoubles.h"
#include "ZYNWrapperTestTree.h"

namespace zyntest {
namespace {

// Turns descriptors back into live occurrences. GetOcc matches the path from the root of the tree
// that the start occurrence belongs to, so the start chooses the tree and not the place; GetRepOcc
// then looks for the representation at the occurrence found. Results come with a reference that
// Own takes over, and a failure leaves the out pointer null. Most checks run on WrapperTestTree,
// some on doubles with planted faults, and the last on a model large enough to show how many
// occurrences stay alive.
class VODWrapperResolveTest : public LiveObjectTest {};

// Holds no descriptor, so GetOcc and GetRepOcc answer E_UNEXPECTED even with a valid start.
ZYNEscVODWrapper EmptyWrapper() {
  return ZYNEscVODWrapper(static_cast<ZYNIOmbVirtualObject*>(nullptr));
}

// Every occurrence's wrapper resolves, from every occurrence of the tree,
// to that occurrence; each of its representation occurrences resolves too.
TEST_F(VODWrapperResolveTest, EveryOccurrenceRoundTripsFromAnyStart) {
  WrapperTestTree tree;
  for (const auto& srTarget : tree.m_All) {
    SCOPED_TRACE(OccPath(srTarget));
    ZYNEscVODWrapper wrapper(*srTarget);
    for (const auto& srStart : tree.m_All) {
      ZYNIPLMNavOccurrence* pFound = nullptr;
      ASSERT_EQ(wrapper.GetOcc(srStart, pFound), S_OK) << OccPath(srStart);
      auto srFound = Own(pFound);
      // The very same object is expected: tree.m_All holds the occurrences, so the search must
      // lead to the existing one and not to an equal one.
      EXPECT_EQ(srFound.Get(), srTarget.Get());
    }
    ZYNListPtrZYNIPLMNavRepOccurrence repOccs(0);
    srTarget->ListRepOccurrences(repOccs);
    for (int i = 1; i <= repOccs.Size(); ++i) {
      auto* pRepOcc = ZYNOmxFromItem<ZYNIPLMNavRepOccurrence>(repOccs[i]);
      ZYNEscVODWrapper repWrapper(*pRepOcc);
      ZYNIPLMNavRepOccurrence* pFound = nullptr;
      ASSERT_EQ(repWrapper.GetRepOcc(tree.At("I1b"), pFound), S_OK);
      auto srFound = Own(pFound);
      EXPECT_EQ(srFound.Get(), pRepOcc);
    }
    // pRepOcc is borrowed from the list, so the list is released only after the loop has finished
    // with it.
    _ZYNOmxReleaseListPtr(repOccs);
  }
}

TEST_F(VODWrapperResolveTest, RootDescriptorResolvesByReference) {
  WrapperTestTree tree;
  ZYNEscVODWrapper root(*tree.m_srRoot);
  // Another tree of the same root reference: its own root occurrence.
  auto srSecond = Own(tree.m_Model.ExpandTree(tree.R0));
  ZYNIPLMNavOccurrence* pFound = nullptr;
  // The root's path is empty, so the reference decides. Both trees expand R0, and the answer is
  // the root of the tree that was passed in, not the one the wrapper was built from.
  ASSERT_EQ(root.GetOcc(srSecond, pFound), S_OK);
  auto srFound = Own(pFound);
  EXPECT_EQ(srFound.Get(), srSecond.Get());
  // A tree of another reference.
  auto srOther = Own(tree.m_Model.ExpandTree(tree.R1));
  pFound = nullptr;
  EXPECT_EQ(root.GetOcc(srOther, pFound), E_FAIL);
  EXPECT_EQ(pFound, nullptr);
}

TEST_F(VODWrapperResolveTest, PathsThatMatchNoOccurrence) {
  WrapperTestTree tree;
  auto resolve = [&](std::vector<ZYNIPLMNavInstance*> iPath,
                     ZYNIPLMNavOccurrence* ipStart) -> std::string {
    auto srVOD = ZYNPLMMakeModelDescriptor();
    ZYNOmxBaseVector path;
    for (auto* p : iPath) path._Append(ZYNOmxToItem(p));
    srVOD->SetPath(path);
    ZYNEscVODWrapper wrapper(*srVOD);
    ZYNIPLMNavOccurrence* pFound = nullptr;
    HRESULT hr = wrapper.GetOcc(ipStart, pFound);
    if (FAILED(hr)) return hr == E_FAIL ? "E_FAIL" : "other failure";
    auto srFound = Own(pFound);
    // The root's own path is empty, so a result of "=" means that the root was found.
    return "=" + OccPath(srFound);
  };
  ZYNIPLMNavOccurrence* pStart = tree.At("I1a/I2b/I3");
  // The first three instances match down to I3, but no child there stands for the fourth.
  EXPECT_EQ(resolve({tree.I1a, tree.I2b, tree.I3, tree.I3}, pStart), "E_FAIL");
  EXPECT_EQ(resolve({tree.I2b}, pStart), "E_FAIL");  // not from the root
  // Null entries are skipped. Nothing remains of this path, and with no reference set to
  // contradict it the root is accepted; in the next line only I1b remains.
  EXPECT_EQ(resolve({nullptr, nullptr}, pStart), "=");
  EXPECT_EQ(resolve({nullptr, tree.I1b}, pStart), "=I1b");

  ZYNIPLMNavOccurrence* pOut = nullptr;
  ZYNEscVODWrapper wrapper(*pStart);
  EXPECT_EQ(wrapper.GetOcc(nullptr, pOut), E_INVALIDARG);
  EXPECT_EQ(EmptyWrapper().GetOcc(pStart, pOut), E_UNEXPECTED);
  EXPECT_EQ(pOut, nullptr);
}

TEST_F(VODWrapperResolveTest, PathReadFailurePassesItsCode) {
  WrapperTestTree tree;
  auto srFake = Own(new FakeDescriptor);
  // The failure is planted in the first GetPath call with a code of its own, to show that GetOcc
  // passes that code on and does not replace it with E_FAIL.
  srFake->Plan().FailAt(PLMOp::GetPath, 1, E_OUTOFMEMORY);
  ZYNEscVODWrapper wrapper(*srFake);
  ZYNIPLMNavOccurrence* pOut = nullptr;
  EXPECT_EQ(wrapper.GetOcc(tree.At("I1a"), pOut), E_OUTOFMEMORY);
  EXPECT_EQ(pOut, nullptr);
}

// On a tree of doubles: the first child of an instance wins, children
// without instance are passed over, results of the navigation are not
// looked at.
TEST_F(VODWrapperResolveTest, FirstMatchingChildWins) {
  auto srR0 = Own(MakePlainObject());
  auto srR1 = Own(MakePlainObject());
  auto srI1 = Own(MakeInstance(srR0));
  auto srRoot = Own(FakeOccurrence::MakeRoot(srR0));
  FakeOccurrence* pNoInstance = srRoot->NewChild(nullptr, srR1);
  FakeOccurrence* pFirst = srRoot->NewChild(srI1, srR1);
  // A second child with the same instance as pFirst; being later in the list, it must not be
  // chosen.
  srRoot->NewChild(srI1, srR1);
  ZYNEscVODWrapper wrapper(*pFirst);
  ZYNIPLMNavOccurrence* pFound = nullptr;
  ASSERT_EQ(wrapper.GetOcc(srRoot, pFound), S_OK);
  auto srFound = Own(pFound);
  EXPECT_EQ(srFound.Get(), pFirst);
  EXPECT_EQ(pNoInstance->Plan().Calls(PLMOp::GetRelatedInstance), 1);
  // A failing ListChildren lists nothing: no match.
  srRoot->Plan().FailAt(PLMOp::ListChildren, 2);
  pFound = nullptr;
  EXPECT_EQ(wrapper.GetOcc(srRoot, pFound), E_FAIL);
}

TEST_F(VODWrapperResolveTest, RepresentationOccurrenceFailures) {
  WrapperTestTree tree;
  ZYNIPLMNavRepOccurrence* pOut = nullptr;
  // Without representation component: E_FAIL before looking at ipOcc.
  ZYNEscVODWrapper noRep(*tree.At("I1a"));
  EXPECT_EQ(noRep.GetRepOcc(tree.At("I1a"), pOut), E_FAIL);
  EXPECT_EQ(noRep.GetRepOcc(nullptr, pOut), E_FAIL);
  EXPECT_EQ(EmptyWrapper().GetRepOcc(tree.At("I1a"), pOut), E_UNEXPECTED);

  ZYNListPtrZYNIPLMNavRepOccurrence repOccs(0);
  tree.At("I1a")->ListRepOccurrences(repOccs);
  ZYNEscVODWrapper withRep(
      *ZYNOmxFromItem<ZYNIPLMNavRepOccurrence>(repOccs[1]));
  _ZYNOmxReleaseListPtr(repOccs);
  // With a representation present, the null start is reported as such; without one, E_FAIL came
  // first.
  EXPECT_EQ(withRep.GetRepOcc(nullptr, pOut), E_INVALIDARG);
  // The occurrence is not in this tree.
  auto srOther = Own(tree.m_Model.ExpandTree(tree.R2));
  EXPECT_EQ(withRep.GetRepOcc(srOther, pOut), E_FAIL);

  // A representation that no representation occurrence stands for.
  auto srVOD = ZYNPLMMakeModelDescriptor();
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  srVOD->SetPath(path);
  srVOD->SetRepComponent(tree.rep4);
  EXPECT_EQ(ZYNEscVODWrapper(*srVOD).GetRepOcc(tree.At(""), pOut), E_FAIL);

  // Reading the representation component fails.
  auto srFake = Own(new FakeDescriptor);
  // The representation is there, but its read fails. The caller gets the same E_FAIL as for a
  // descriptor that has none.
  srFake->Inner().SetRepComponent(tree.rep1);
  srFake->Plan().FailAt(PLMOp::GetRepComponent);
  EXPECT_EQ(ZYNEscVODWrapper(*srFake).GetRepOcc(tree.At(""), pOut), E_FAIL);
  EXPECT_EQ(pOut, nullptr);
}

}  // namespace
}  // namespace zyntest

namespace zyntest {
namespace {

// A deep structure of fan-out 8: resolving makes only the occurrences on
// the way and their siblings, and keeps alive only the resolved chain.
TEST_F(VODWrapperResolveTest, DeepStructureExpandsOnlyTheWayDown) {
  const int kDepth = 64, kFanOut = 8;
  ZYNPLMModel model;
  std::vector<ZYNBaseUnknown*> refs;
  for (int d = 0; d <= kDepth; ++d)
    refs.push_back(model.AddReference(("R" + std::to_string(d)).c_str()));
  // Each of the 64 levels adds 8 instances, 512 in all, but expanding every occurrence would give
  // 8 to the power of 64 at the lowest level, so the search must not expand whole levels.
  for (int d = 0; d < kDepth; ++d)
    for (int f = 0; f < kFanOut; ++f)
      model.AddInstance(refs[d], refs[d + 1], std::to_string(f).c_str());
  auto srRoot = Own(model.ExpandTree(refs[0]));
  // Build the descriptor of the last child at every level.
  auto srVOD = ZYNPLMMakeModelDescriptor();
  {
    ZYNOmxSR<ZYNIPLMNavOccurrence> srCurrent(srRoot);
    for (int d = 0; d < kDepth; ++d) {
      ZYNListPtrZYNIPLMNavOccurrence children(0);
      srCurrent->ListChildren(children);
      // The child gets its own reference before the list is released. Index 8 is the last child,
      // whose instance is named 7.
      srCurrent = ZYNOmxSR<ZYNIPLMNavOccurrence>(
          ZYNOmxFromItem<ZYNIPLMNavOccurrence>(children[kFanOut]));
      _ZYNOmxReleaseListPtr(children);
    }
    ZYNEscVODWrapper leaf(*srCurrent);
    PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
    ASSERT_EQ(leaf.GetVOD(pCopy), S_OK);
    srVOD = Own(pCopy);
  }
  // Counted after the descent has let go of its occurrences, so the root stays but the way down
  // has to be made again.
  long iBefore = ZYNGetLiveObjectCount();
  ZYNEscVODWrapper wrapper(*srVOD);
  ZYNIPLMNavOccurrence* pFound = nullptr;
  ASSERT_EQ(wrapper.GetOcc(srRoot, pFound), S_OK);
  auto srFound = Own(pFound);
  // What is left is one occurrence per level below the root, 64 in all, held through the one
  // found. The siblings made during the search are gone, and the wrapper adds no object because it
  // shares srVOD.
  EXPECT_EQ(ZYNGetLiveObjectCount() - iBefore, kDepth);
  std::string expected;
  for (int d = 0; d < kDepth; ++d) expected += d ? "/7" : "7";
  EXPECT_EQ(OccPath(srFound), expected);

  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srTruncated;
  ZYNOmxSR<ZYNIPLMNavOccurrence> srParent(srFound);
  // Climbs 32 fathers, to the middle of the chain.
  for (int d = 0; d < kDepth / 2; ++d) {
    ZYNIPLMNavOccurrence* pFather = nullptr;
    srParent->GetFather(pFather);
    srParent = Own(pFather);
  }
  ASSERT_EQ(wrapper.GetTruncatedVOD(srParent, srTruncated), S_OK);
  // The full path has 64 digits and 63 slashes, 127 characters. The lower half has 32 digits and
  // 31 slashes, 63 characters, which is 127 / 2 in integer division.
  EXPECT_EQ(PathNames(*srTruncated).size(), expected.size() / 2);
  // The upper half is put back into the descriptor passed in, in front of what it already holds.
  ASSERT_EQ(wrapper.CompleteTopOfVOD(*srTruncated), S_OK);
  EXPECT_EQ(PathNames(*srTruncated), expected);
}

}  // namespace
}  // namespace zyntest
