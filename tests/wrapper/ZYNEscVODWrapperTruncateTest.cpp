// Truncation below a parent occurrence, its reports, and completion.
#include <gtest/gtest.h>

#include <functional>

#include "ZYNListPtr.h"
#include "ZYNPLMTestDoubles.h"
#include "ZYNWrapperTestTree.h"

namespace zyntest {
namespace {

class VODWrapperTruncateTest : public LiveObjectTest {};

// Truncation below every ancestor of every occurrence, then completion
// with the same wrapper, gives back the whole path.
TEST_F(VODWrapperTruncateTest, TruncateBelowEachAncestorThenComplete) {
  WrapperTestTree tree;
  for (const auto& srOcc : tree.m_All) {
    std::string whole = OccPath(srOcc);
    ZYNEscVODWrapper wrapper(*srOcc);
    ZYNOmxSR<ZYNIPLMNavOccurrence> srAncestor;
    ZYNIPLMNavOccurrence* pFather = nullptr;
    srOcc->GetFather(pFather);
    srAncestor = Own(pFather);
    for (; srAncestor;) {
      SCOPED_TRACE(whole + " below '" + OccPath(srAncestor) + "'");
      std::string ancestorPath = OccPath(srAncestor);
      std::string expectedTail =
          ancestorPath.empty() ? whole : whole.substr(ancestorPath.size() + 1);
      ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srTruncated;
      testing::internal::CaptureStderr();
      HRESULT hr = wrapper.GetTruncatedVOD(srAncestor, srTruncated);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      ASSERT_EQ(hr, S_OK);
      EXPECT_EQ(PathNames(*srTruncated), expectedTail);
      EXPECT_EQ(wrapper.IsSubVOD(srTruncated, ZYNEscVODCheckCondition,
                                 ZYNEscVODCheckCondition),
                S_OK);
      // The truncated descriptor resolves in the ancestor's sub-tree.
      ZYNIPLMNavOccurrence* pFound = nullptr;
      ZYNBaseUnknown* pRef = nullptr;
      srAncestor->GetRelatedReference(pRef);
      auto srRef = Own(pRef);
      auto srSubTree = Own(tree.m_Model.ExpandTree(srRef));
      ASSERT_EQ(ZYNEscVODWrapper(*srTruncated).GetOcc(srSubTree, pFound), S_OK);
      auto srFound = Own(pFound);
      EXPECT_EQ(OccPath(srFound), expectedTail);

      ASSERT_EQ(wrapper.CompleteTopOfVOD(*srTruncated), S_OK);
      EXPECT_EQ(PathNames(*srTruncated), whole);
      pFather = nullptr;
      srAncestor->GetFather(pFather);
      srAncestor = Own(pFather);
    }
  }
}

TEST_F(VODWrapperTruncateTest, TruncatingAtTheObjectItselfKeepsValuesOnly) {
  WrapperTestTree tree;
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  path._Append(ZYNOmxToItem(tree.I2b));
  auto srVO = Own(ZYNPLMCreateVirtualObject(path, tree.rep3a, tree.R3));
  ZYNEscVODWrapper wrapper(srVO.Get());
  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srTruncated;
  ASSERT_EQ(wrapper.GetTruncatedVOD(tree.At("I1a/I2b"), srTruncated), S_OK);
  EXPECT_EQ(PathNames(*srTruncated), "");
  EXPECT_EQ(RefName(*srTruncated), "R3");
  ZYNIPLMComponent* pRep = nullptr;
  srTruncated->GetRepComponent(pRep);
  auto srRep = Own(pRep);
  EXPECT_TRUE(ZYNComCmp(srRep, tree.rep3a));
  // Completing it changes nothing: its reference is not the root R0.
  EXPECT_EQ(wrapper.CompleteTopOfVOD(*srTruncated), E_FAIL);
  EXPECT_EQ(PathNames(*srTruncated), "");
  // An empty path whose reference is the wrapped root completes as is.
  srTruncated->SetReference(tree.R0);
  EXPECT_EQ(wrapper.CompleteTopOfVOD(*srTruncated), S_OK);
  EXPECT_EQ(PathNames(*srTruncated), "");
}

// A null item inside the wrapped path neither ends the walk (the parent
// lies after it) nor cuts off the items below it.
TEST_F(VODWrapperTruncateTest, NullItemsOfTheWrappedPathAreWalkedOver) {
  WrapperTestTree tree;
  auto srVOD = ZYNPLMMakeModelDescriptor();
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  path._Append(nullptr);
  path._Append(ZYNOmxToItem(tree.I2a));
  path._Append(ZYNOmxToItem(tree.I3));
  srVOD->SetPath(path);
  ZYNEscVODWrapper wrapper(*srVOD);
  struct Case {
    const char* parent;
    const char* expected;
  };
  const Case cases[] = {
      {"I1a", "-/I2a/I3"}, {"I1a/I2a", "I3"}, {"I1a/I2a/I3", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srTruncated;
    testing::internal::CaptureStderr();
    HRESULT hr = wrapper.GetTruncatedVOD(tree.At(c.parent), srTruncated);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(PathNames(*srTruncated), c.expected);
  }
}

// One case per report of GetTruncatedVOD: the whole stderr line, the
// result, and whether the output was replaced.
struct TruncationCase {
  const char* condition;
  int line;
  HRESULT expected;
  bool bOutputReplaced;
  std::function<HRESULT(WrapperTestTree&,
                        ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>&)>
      run;
};

TEST_F(VODWrapperTruncateTest, EveryReportWithItsLineAndResult) {
  const char* kHr = "(((HRESULT)(hr)) < 0)";
  using Out = ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>;
  // A wrapped fake holding the path I1a/I2a/I3, reference R4 and rep4.
  auto wrappedFake = [](WrapperTestTree& t) {
    auto srFake = Own(new FakeDescriptor);
    ZYNOmxBaseVector path;
    path._Append(ZYNOmxToItem(t.I1a));
    path._Append(ZYNOmxToItem(t.I2a));
    path._Append(ZYNOmxToItem(t.I3));
    srFake->Inner().SetPath(path);
    srFake->Inner().SetReference(t.R4);
    srFake->Inner().SetRepComponent(t.rep4);
    return srFake;
  };
  auto failWrapped = [wrappedFake](PLMOp iOp, HRESULT iHr, bool bNull) {
    return [=](WrapperTestTree& t, Out& ioOut) {
      auto srFake = wrappedFake(t);
      if (bNull)
        srFake->Plan().NullAt(iOp);
      else
        srFake->Plan().FailAt(iOp, 1, iHr);
      return ZYNEscVODWrapper(*srFake).GetTruncatedVOD(t.At("I1a"), ioOut);
    };
  };
  auto failNew = [wrappedFake](PLMOp iOp, HRESULT iHr) {
    return [=](WrapperTestTree& t, Out& ioOut) {
      auto srFake = wrappedFake(t);
      ZYNEscVODWrapper wrapper(*srFake);
      ScopedDescriptorFactory factory;
      if (iOp == PLMOp::MakeEmptyDescriptor)
        factory.EmptyAt(1);
      else
        factory.MakeFakes([=](int, FakeDescriptor& ioNew) {
          ioNew.Plan().FailAt(iOp, 1, iHr);
        });
      return wrapper.GetTruncatedVOD(t.At("I1a"), ioOut);
    };
  };
  const TruncationCase cases[] = {
      {"!m_srVOD || !ipParentOccToTruncatePath", 448, E_INVALIDARG, false,
       [](WrapperTestTree& t, Out& ioOut) {
         return ZYNEscVODWrapper(*t.At("I1a")).GetTruncatedVOD(nullptr, ioOut);
       }},
      {"!m_srVOD || !ipParentOccToTruncatePath", 448, E_INVALIDARG, false,
       [](WrapperTestTree& t, Out& ioOut) {
         return ZYNEscVODWrapper(static_cast<ZYNIOmbVirtualObject*>(nullptr))
             .GetTruncatedVOD(t.At("I1a"), ioOut);
       }},
      {"(((HRESULT)(hr)) < 0) || !srParentRefToTruncatePath", 455, E_FAIL,
       false,
       [](WrapperTestTree& t, Out& ioOut) {
         auto srParent = Own(FakeOccurrence::MakeRoot(t.R0));
         srParent->Plan().FailAt(PLMOp::GetRelatedReference);
         return ZYNEscVODWrapper(*t.At("I1a")).GetTruncatedVOD(srParent, ioOut);
       }},
      {"(((HRESULT)(hr)) < 0) || !srParentRefToTruncatePath", 455, E_FAIL,
       false,
       [](WrapperTestTree& t, Out& ioOut) {
         auto srParent = Own(FakeOccurrence::MakeRoot(nullptr));
         return ZYNEscVODWrapper(*t.At("I1a")).GetTruncatedVOD(srParent, ioOut);
       }},
      {kHr, 459, E_OUTOFMEMORY, false,
       failWrapped(PLMOp::GetPath, E_OUTOFMEMORY, false)},
      {"(((HRESULT)(hr)) < 0) || !srPartRootRef", 463, E_FAIL, false,
       failWrapped(PLMOp::GetRootReference, E_NOTIMPL, false)},
      {"(((HRESULT)(hr)) < 0) || !srPartRootRef", 463, E_FAIL, false,
       failWrapped(PLMOp::GetRootReference, S_OK, true)},
      {"(((HRESULT)(hr)) < 0) || !srParentInstanceToTruncatePath", 474, E_FAIL,
       false,
       [](WrapperTestTree& t, Out& ioOut) {
         // The root occurrence of another reference: no instance.
         auto srOther = Own(t.m_Model.ExpandTree(t.R2));
         return ZYNEscVODWrapper(*t.At("I1a/I2a"))
             .GetTruncatedVOD(srOther, ioOut);
       }},
      {"(((HRESULT)(hr)) < 0) || !srParentInstanceToTruncatePath", 474, E_FAIL,
       false,
       [](WrapperTestTree& t, Out& ioOut) {
         auto srParent = Own(FakeOccurrence::MakeRoot(t.R1));
         FakeOccurrence* pChild = srParent->NewChild(t.I2a, t.R3);
         pChild->Plan().FailAt(PLMOp::GetRelatedInstance);
         return ZYNEscVODWrapper(*t.At("I1a/I2a/I3"))
             .GetTruncatedVOD(pChild, ioOut);
       }},
      {"!srPLMComp", 479, E_FAIL, false,
       [](WrapperTestTree& t, Out& ioOut) {
         return ZYNEscVODWrapper(*t.m_srRoot)
             .GetTruncatedVOD(t.At("I1a"), ioOut);
       }},
      {"!bGivenParentFound", 494, E_FAIL, false,
       [](WrapperTestTree& t, Out& ioOut) {
         return ZYNEscVODWrapper(*t.At("I1a/I2a/I3"))
             .GetTruncatedVOD(t.At("I1a/I2b"), ioOut);
       }},
      {"!osrTruncatedVOD", 498, E_FAIL, true,
       failNew(PLMOp::MakeEmptyDescriptor, S_OK)},
      {kHr, 503, E_NOTIMPL, true, failNew(PLMOp::SetPath, E_NOTIMPL)},
      {kHr, 508, E_POINTER, true,
       failWrapped(PLMOp::GetRepComponent, E_POINTER, false)},
      {kHr, 513, E_NOTIMPL, true, failNew(PLMOp::SetRepComponent, E_NOTIMPL)},
      {kHr, 518, E_POINTER, true,
       failWrapped(PLMOp::GetReference, E_POINTER, false)},
      {kHr, 523, E_NOTIMPL, true, failNew(PLMOp::SetReference, E_NOTIMPL)},
  };
  for (const TruncationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    WrapperTestTree tree;
    auto srBefore = ZYNPLMMakeModelDescriptor();
    ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srOut(srBefore);
    testing::internal::CaptureStderr();
    HRESULT hr = c.run(tree, srOut);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              TruncationReport(c.condition, c.line));
    EXPECT_EQ(hr, c.expected);
    // Before the new descriptor is made the output is untouched; after,
    // it holds the new one (or nothing), and the old one is released.
    if (c.bOutputReplaced) {
      EXPECT_NE(srOut.Get(), srBefore.Get());
      EXPECT_EQ(srBefore->ReferenceCount(), 1u);
    } else {
      EXPECT_EQ(srOut.Get(), srBefore.Get());
    }
  }
}

TEST_F(VODWrapperTruncateTest, CompletionFailures) {
  WrapperTestTree tree;
  ZYNEscVODWrapper wrapper(*tree.At("I1a/I2a/I3"));
  auto descriptorOf = [&](std::vector<ZYNIPLMComponent*> iPath) {
    auto srVOD = ZYNPLMMakeModelDescriptor();
    ZYNOmxBaseVector path;
    for (auto* p : iPath) path._Append(ZYNOmxToItem(p));
    srVOD->SetPath(path);
    return srVOD;
  };
  auto asComponent = [](ZYNIPLMNavInstance* ipInstance) {
    return static_cast<ZYNIPLMComponent*>(
        ZYNOmxQI(ipInstance, ZYNIPLMComponent::ClassId(), ZYNOmxSRBorrowed));
  };
  // I3 is aggregated in R3, which the wrapped I2a places: completes.
  auto srTail = descriptorOf({asComponent(tree.I3)});
  EXPECT_EQ(wrapper.CompleteTopOfVOD(*srTail), S_OK);
  EXPECT_EQ(PathNames(*srTail), "I1a/I2a/I3");
  // A path rooted in R4, which no wrapped instance is aggregated in.
  auto srLeaf = Own(MakeInstance(tree.R4));
  auto srForeign = descriptorOf({asComponent(srLeaf)});
  EXPECT_EQ(wrapper.CompleteTopOfVOD(*srForeign), E_FAIL);
  EXPECT_EQ(PathNames(*srForeign), "?");
  // A given path without root reference (its first item is no instance).
  auto srNoRoot = descriptorOf({tree.rep1});
  EXPECT_EQ(wrapper.CompleteTopOfVOD(*srNoRoot), E_UNEXPECTED);
  // A wrapped item that is no instance.
  auto srRepPath = descriptorOf({asComponent(tree.I1a), tree.rep1});
  EXPECT_EQ(ZYNEscVODWrapper(*srRepPath).CompleteTopOfVOD(*srForeign),
            E_UNEXPECTED);
  // A wrapped root descriptor: an empty wrapped path matches by reference.
  ZYNEscVODWrapper root(*tree.m_srRoot);
  auto srWhole = descriptorOf({asComponent(tree.I1a)});
  EXPECT_EQ(root.CompleteTopOfVOD(*srWhole), S_OK);
  EXPECT_EQ(PathNames(*srWhole), "I1a");
  auto srOtherTail = descriptorOf({asComponent(tree.I3)});
  EXPECT_EQ(root.CompleteTopOfVOD(*srOtherTail), E_FAIL);
  EXPECT_EQ(PathNames(*srOtherTail), "I3");
  // Reads and writes of the given descriptor that fail give their code
  // and leave it unchanged.
  for (PLMOp op : {PLMOp::GetPath, PLMOp::SetPath}) {
    auto srFake = Own(new FakeDescriptor);
    ZYNOmxBaseVector path;
    path._Append(ZYNOmxToItem(asComponent(tree.I3)));
    srFake->Inner().SetPath(path);
    srFake->Plan().FailAt(op, 1, E_OUTOFMEMORY);
    EXPECT_EQ(wrapper.CompleteTopOfVOD(*srFake), E_OUTOFMEMORY);
    EXPECT_EQ(PathNames(srFake->Inner()), "I3");
  }
  // The wrapped path cannot be read: its code, also where the wrapped
  // reference is the given root and an unread path would pass for empty.
  {
    auto srFake = Own(new FakeDescriptor);
    ZYNOmxBaseVector path;
    path._Append(ZYNOmxToItem(asComponent(tree.I1a)));
    path._Append(ZYNOmxToItem(asComponent(tree.I2a)));
    path._Append(ZYNOmxToItem(asComponent(tree.I3)));
    srFake->Inner().SetPath(path);
    srFake->Inner().SetReference(tree.R3);
    srFake->Plan().FailAt(PLMOp::GetPath, 1, E_OUTOFMEMORY);
    auto srGiven = descriptorOf({asComponent(tree.I3)});
    EXPECT_EQ(ZYNEscVODWrapper(*srFake).CompleteTopOfVOD(*srGiven),
              E_OUTOFMEMORY);
    EXPECT_EQ(PathNames(*srGiven), "I3");
  }
  ZYNEscVODWrapper empty(static_cast<ZYNIOmbVirtualObject*>(nullptr));
  EXPECT_EQ(empty.CompleteTopOfVOD(*srTail), E_UNEXPECTED);
}

}  // namespace
}  // namespace zyntest
