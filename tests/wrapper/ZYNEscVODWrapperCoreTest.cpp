// Building, sharing and copying the wrapped descriptor, and every failure
// of the builders.
#include <gtest/gtest.h>

#include "ZYNListPtr.h"
#include "ZYNPLMTestDoubles.h"
#include "ZYNWrapperTestTree.h"

namespace zyntest {
namespace {

// Builds wrappers from occurrences, representation occurrences, virtual objects and ready
// descriptors, then reads them back through GetVOD. Wrapping or copying shares one descriptor,
// while GetVOD makes a new one; reference counts and later changes tell the two apart. Failures
// are planted through Plan() on the doubles, or through a ScopedDescriptorFactory that governs
// descriptor creation while it is in scope, so the place where a factory ends decides which later
// calls meet the fault. A failed build shows as an empty wrapper, except that the occurrence
// builder ignores a refused setter.
class VODWrapperCoreTest : public LiveObjectTest {};

// Empty by both accounts: IsEmpty(), and GetVOD gives E_UNEXPECTED.
bool IsEmpty(const ZYNEscVODWrapper& iWrapper) {
  PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
  HRESULT hr = iWrapper.GetVOD(pCopy);
  // GetVOD gives its caller a reference, so a copy made against expectation must be released here,
  // or it would upset the fixture's live-object count.
  if (pCopy) pCopy->Release();
  return iWrapper.IsEmpty() && hr == E_UNEXPECTED;
}

TEST_F(VODWrapperCoreTest, EveryBuilderThatMakesADescriptorIsNotEmpty) {
  WrapperTestTree tree;
  ZYNListPtrZYNIPLMNavRepOccurrence repOccs(0);
  tree.At("I1a/I2a")->ListRepOccurrences(repOccs);
  ASSERT_EQ(repOccs.Size(), 2);
  ZYNEscVODWrapper fromRepOcc(
      *ZYNOmxFromItem<ZYNIPLMNavRepOccurrence>(repOccs[1]));
  // The list is released only after the wrapper is built, since the constructor reads a
  // representation occurrence taken from it.
  _ZYNOmxReleaseListPtr(repOccs);
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  auto srVO = Own(ZYNPLMCreateVirtualObject(path, tree.rep3a, tree.R3));
  auto srVOD = ZYNPLMMakeModelDescriptor();
  ZYNEscVODWrapper fromOcc(*tree.At("I1a"));
  ZYNEscVODWrapper fromRoot(*tree.m_srRoot);
  ZYNEscVODWrapper fromVO(srVO.Get());
  ZYNEscVODWrapper fromVOD(*srVOD);
  ZYNEscVODWrapper copy(fromOcc);
  // Starts empty, so that only the assignment below can make it pass the loop's check.
  ZYNEscVODWrapper assigned(static_cast<ZYNIOmbVirtualObject*>(nullptr));
  EXPECT_TRUE(assigned.IsEmpty());
  assigned = fromVOD;
  for (const ZYNEscVODWrapper* p :
       {&fromOcc, &fromRoot, &fromRepOcc, &fromVO, &fromVOD, &copy, &assigned})
    EXPECT_FALSE(p->IsEmpty()) << p - &fromOcc;
}

TEST_F(VODWrapperCoreTest, OccurrenceGivesItsInstancePathTopFirst) {
  WrapperTestTree tree;
  ZYNEscVODWrapper root(*tree.m_srRoot);
  PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
  ASSERT_EQ(root.GetVOD(pCopy), S_OK);
  auto srCopy = Own(pCopy);
  // The root has no instances above it, so its descriptor is known by its reference instead of a
  // path. The deeper occurrence below is the reverse: a path and no reference.
  EXPECT_EQ(PathNames(*srCopy), "");
  EXPECT_EQ(RefName(*srCopy), "R0");

  ZYNEscVODWrapper deep(*tree.At("I1a/I2b/I3"));
  // GetVOD refuses an out pointer that is not null, so the variable is cleared before each reuse.
  pCopy = nullptr;
  ASSERT_EQ(deep.GetVOD(pCopy), S_OK);
  srCopy = Own(pCopy);
  EXPECT_EQ(PathNames(*srCopy), "I1a/I2b/I3");
  EXPECT_EQ(RefName(*srCopy), "");
}

TEST_F(VODWrapperCoreTest, InstanceWithoutComponentIsLeftOut) {
  auto srR0 = Own(MakePlainObject());
  auto srR1 = Own(MakePlainObject());
  auto srI1 = Own(MakeInstance(srR0, true));
  auto srI2 = Own(MakeInstance(srR1, false));
  auto srRoot = Own(FakeOccurrence::MakeRoot(srR0));
  FakeOccurrence* pChild = srRoot->NewChild(srI1, srR1);
  FakeOccurrence* pGrandChild = pChild->NewChild(srI2, srR1);
  ZYNEscVODWrapper wrapper(*pGrandChild);
  // Two instances lie between the root and the wrapped occurrence, but the path has a single
  // element: the one without a component adds no entry, not even a null one.
  EXPECT_EQ(PathNames(wrapper), "?");
  // Every father asked once, the root too.
  EXPECT_EQ(pGrandChild->Plan().Calls(PLMOp::GetFather), 1);
  EXPECT_EQ(pChild->Plan().Calls(PLMOp::GetFather), 1);
  EXPECT_EQ(srRoot->Plan().Calls(PLMOp::GetFather), 1);
}

TEST_F(VODWrapperCoreTest, RepresentationOccurrenceAddsTheRepresentation) {
  WrapperTestTree tree;
  ZYNListPtrZYNIPLMNavRepOccurrence repOccs(0);
  tree.At("I1a/I2a")->ListRepOccurrences(repOccs);
  ASSERT_EQ(repOccs.Size(), 2);
  // Lists count from 1, so this is the second representation of I1a/I2a, which is rep3b.
  ZYNEscVODWrapper wrapper(
      *ZYNOmxFromItem<ZYNIPLMNavRepOccurrence>(repOccs[2]));
  _ZYNOmxReleaseListPtr(repOccs);
  PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
  ASSERT_EQ(wrapper.GetVOD(pCopy), S_OK);
  auto srCopy = Own(pCopy);
  EXPECT_EQ(PathNames(*srCopy), "I1a/I2a");
  ZYNIPLMComponent* pRep = nullptr;
  srCopy->GetRepComponent(pRep);
  auto srRep = Own(pRep);
  // Compares the identity of the two components and not their content.
  EXPECT_TRUE(ZYNComCmp(srRep, tree.rep3b));
}

TEST_F(VODWrapperCoreTest, VirtualObjectKeepsNonNullComponentsInOrder) {
  WrapperTestTree tree;
  ZYNOmxBaseVector path;
  // Nulls stand first and third among the four entries. Dropping them must not disturb the order
  // of the other two, which gives I1a/I2b.
  path._Append(nullptr);
  path._Append(ZYNOmxToItem(tree.I1a));
  path._Append(nullptr);
  path._Append(ZYNOmxToItem(tree.I2b));
  auto srVO = Own(ZYNPLMCreateVirtualObject(path, tree.rep3a, tree.R3));
  ZYNEscVODWrapper wrapper(srVO);
  PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
  ASSERT_EQ(wrapper.GetVOD(pCopy), S_OK);
  auto srCopy = Own(pCopy);
  EXPECT_EQ(PathNames(*srCopy), "I1a/I2b");
  EXPECT_EQ(RefName(*srCopy), "R3");

  EXPECT_TRUE(
      IsEmpty(ZYNEscVODWrapper(static_cast<ZYNIOmbVirtualObject*>(nullptr))));
  ZYNOmxBaseVector none;
  auto srEmptyVO = Own(ZYNPLMCreateVirtualObject(none, tree.rep3a, tree.R3));
  // An empty path makes this builder give up, although a representation and a reference are
  // present. The root occurrence differs: its path is empty too, yet it gets a descriptor.
  EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(srEmptyVO.Get())));
}

TEST_F(VODWrapperCoreTest, CopiesAndAssignmentShareOneDescriptor) {
  WrapperTestTree tree;
  auto srVOD = ZYNPLMMakeModelDescriptor();
  EXPECT_EQ(srVOD->ReferenceCount(), 1u);
  {
    ZYNEscVODWrapper shared(*srVOD);
    // The count follows the holders of the one descriptor: srVOD itself is 1, and each wrapper
    // that shares it adds 1.
    EXPECT_EQ(srVOD->ReferenceCount(), 2u);
    ZYNEscVODWrapper copy(shared);
    EXPECT_EQ(srVOD->ReferenceCount(), 3u);
    // Changes to the shared object are seen.
    srVOD->SetReference(tree.R2);
    PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
    ASSERT_EQ(copy.GetVOD(pCopy), S_OK);
    auto srCopy = Own(pCopy);
    EXPECT_EQ(RefName(*srCopy), "R2");

    ZYNEscVODWrapper other(*tree.m_srRoot);
    // The assignment lets go of the root's descriptor and takes a reference on the shared one,
    // which brings the count from 3 to 4.
    other = copy;
    EXPECT_EQ(srVOD->ReferenceCount(), 4u);
    const ZYNEscVODWrapper& self = other;
    // Self-assignment has to leave the count at 4. An assignment that let go of its descriptor
    // before taking the new reference could destroy the object when it held the last one.
    other = self;
    EXPECT_EQ(srVOD->ReferenceCount(), 4u);
    ZYNEscVODWrapper empty(static_cast<ZYNIOmbVirtualObject*>(nullptr));
    // Assigning an empty wrapper gives up the reference held, from 4 to 3, and leaves the target
    // empty.
    other = empty;
    EXPECT_TRUE(IsEmpty(other));
    EXPECT_EQ(srVOD->ReferenceCount(), 3u);
    ZYNEscVODWrapper emptyCopy(empty);
    EXPECT_TRUE(IsEmpty(emptyCopy));
  }
  // With the block closed its wrappers are gone, and only the reference of srVOD remains.
  EXPECT_EQ(srVOD->ReferenceCount(), 1u);
}

TEST_F(VODWrapperCoreTest, GetVODGivesIndependentCopies) {
  WrapperTestTree tree;
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  auto srAux = Own(MakePlainObject());
  auto srVOD = ZYNPLMMakeModelDescriptor();
  srVOD->SetPath(path);
  srVOD->SetReference(tree.R1);
  srVOD->SetRepComponent(tree.rep1);
  srVOD->SetAuxiliaryVector(path);
  srVOD->SetAuxiliaryObject(srAux);
  ZYNEscVODWrapper wrapper(*srVOD);

  PLMIOmbVirtualObjectDescriptor* pSentinel = srVOD.Get();
  // An out pointer that already holds something is refused and left as it was. Overwriting it
  // would lose the reference it may stand for.
  PLMIOmbVirtualObjectDescriptor* pOut = pSentinel;
  EXPECT_EQ(wrapper.GetVOD(pOut), E_INVALIDARG);
  EXPECT_EQ(pOut, pSentinel);

  PLMIOmbVirtualObjectDescriptor* pFirst = nullptr;
  PLMIOmbVirtualObjectDescriptor* pSecond = nullptr;
  ASSERT_EQ(wrapper.GetVOD(pFirst), S_OK);
  ASSERT_EQ(wrapper.GetVOD(pSecond), S_OK);
  auto srFirst = Own(pFirst);
  auto srSecond = Own(pSecond);
  // Two calls give two objects, even though their content is the same.
  EXPECT_FALSE(ZYNComCmp(srFirst, srSecond));
  EXPECT_TRUE(srVOD->MatchesCriterion1(srFirst));
  EXPECT_TRUE(srVOD->MatchesCriterion2(srFirst));
  EXPECT_TRUE(srVOD->MatchesCriterion3(srFirst));
  EXPECT_TRUE(srVOD->MatchesCriterion5(srFirst));
  // The auxiliary vector is read by itself, because none of the criteria matched above covers it:
  // they stand for path, reference, representation and auxiliary object.
  ZYNOmxBaseVector aux;
  srFirst->GetAuxiliaryVector(aux);
  EXPECT_EQ(aux.Size(), 1);
  // A change to one copy must reach neither the other copy nor the wrapped descriptor, so both
  // keep R1.
  srFirst->SetReference(tree.R4);
  EXPECT_EQ(RefName(*srSecond), "R1");
  EXPECT_EQ(RefName(*srVOD), "R1");
}

TEST_F(VODWrapperCoreTest, DumpPrintsNothing) {
  WrapperTestTree tree;
  ZYNEscVODWrapper wrapper(*tree.At("I1b"));
  // Both streams are captured across a filled and an empty wrapper, since Dump has to be callable
  // on either.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  wrapper.Dump();
  ZYNEscVODWrapper(static_cast<ZYNIOmbVirtualObject*>(nullptr)).Dump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- builder failures: each leaves the wrapper empty and gives back
// everything it obtained (the fixture checks the live-object count).

struct BuilderFault {
  const char* name;
  PLMOp op;
  bool bNull;  // yield null rather than fail
};

TEST_F(VODWrapperCoreTest, OccurrenceBuilderFailures) {
  WrapperTestTree tree;
  for (bool bRoot : {true, false}) {
    SCOPED_TRACE(bRoot ? "root" : "deep");
    ZYNIPLMNavOccurrence* pOcc =
        bRoot ? tree.m_srRoot.Get() : tree.At("I1a/I2a/I3");
    {
      // The factory lives in its own block, so that the missing descriptor affects this one build
      // and not the one after it.
      ScopedDescriptorFactory factory;
      factory.EmptyAt(1);
      EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(*pOcc)));
    }
    // The setter's result is not looked at: the wrapper holds the
    // descriptor without the value it refused.
    ZYNEscVODWrapper wrapper = [&] {
      ScopedDescriptorFactory factory;
      factory.MakeFakes([&](int, FakeDescriptor& ioFake) {
        // The fault has to sit on the setter that this kind of occurrence uses: a root stores its
        // reference, a deeper one its path.
        ioFake.Plan().FailAt(bRoot ? PLMOp::SetReference : PLMOp::SetPath);
      });
      ZYNEscVODWrapper built(*pOcc);
      EXPECT_EQ(factory.Calls(), 1);
      return built;
    }();
    PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
    ASSERT_EQ(wrapper.GetVOD(pCopy), S_OK);
    auto srCopy = Own(pCopy);
    // The refused value was the only one to be stored, so the copy has neither path nor reference.
    EXPECT_EQ(PathNames(*srCopy), "");
    EXPECT_EQ(RefName(*srCopy), "");
  }
}

TEST_F(VODWrapperCoreTest, RepresentationOccurrenceBuilderFailures) {
  WrapperTestTree tree;
  auto srPlainRep = Own(MakePlainObject());
  ZYNIPLMNavOccurrence* pOcc = tree.At("I1a");
  const BuilderFault faults[] = {
      {"father fails", PLMOp::GetFather, false},
      {"no father", PLMOp::GetFather, true},
      {"no representation", PLMOp::GetRelatedRep, true},
  };
  for (const BuilderFault& f : faults) {
    SCOPED_TRACE(f.name);
    // A planted fault stays with its object, so each case takes a new representation occurrence.
    auto srRepOcc = Own(FakeRepOccurrence::Make(pOcc, tree.rep1));
    if (f.bNull)
      srRepOcc->Plan().NullAt(f.op);
    else
      srRepOcc->Plan().FailAt(f.op);
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(*srRepOcc)));
  }
  {
    SCOPED_TRACE("representation without component");
    auto srRepOcc = Own(FakeRepOccurrence::Make(pOcc, srPlainRep));
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(*srRepOcc)));
  }
  // This one carries no fault of its own. The blocks below fail through their factories alone, and
  // the last line shows it building normally once those are gone.
  auto srRepOcc = Own(FakeRepOccurrence::Make(pOcc, tree.rep1));
  {
    SCOPED_TRACE("no descriptor");
    ScopedDescriptorFactory factory;
    factory.EmptyAt(1);
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(*srRepOcc)));
  }
  {
    SCOPED_TRACE("SetRepComponent fails");
    ScopedDescriptorFactory factory;
    factory.MakeFakes([](int, FakeDescriptor& ioFake) {
      ioFake.Plan().FailAt(PLMOp::SetRepComponent);
    });
    // Here a refused setter empties the wrapper, unlike in the occurrence builder, which keeps the
    // descriptor.
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(*srRepOcc)));
  }
  EXPECT_EQ(PathNames(ZYNEscVODWrapper(*srRepOcc)), "I1a");
}

TEST_F(VODWrapperCoreTest, VirtualObjectBuilderFailures) {
  WrapperTestTree tree;
  ZYNOmxBaseVector path;
  path._Append(ZYNOmxToItem(tree.I1a));
  path._Append(ZYNOmxToItem(tree.I2a));
  // Reads of the virtual object.
  const BuilderFault reads[] = {
      {"ListPathComponents fails", PLMOp::ListPathComponents, false},
      {"ListPathComponents lists nothing", PLMOp::ListPathComponents, true},
      {"GetRepComponent fails", PLMOp::GetRepComponent, false},
      {"GetReference fails", PLMOp::GetReference, false},
  };
  for (const BuilderFault& f : reads) {
    SCOPED_TRACE(f.name);
    // A null representation or reference is no fault for this builder, so the table plants null
    // only in ListPathComponents.
    auto srVO = Own(new FakeVirtualObject(path, tree.rep3a, tree.R3));
    if (f.bNull)
      srVO->Plan().NullAt(f.op);
    else
      srVO->Plan().FailAt(f.op);
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(srVO.Get())));
  }
  // Writes to the new descriptor, and the descriptor itself.
  const PLMOp writes[] = {PLMOp::SetPath, PLMOp::SetRepComponent,
                          PLMOp::SetReference, PLMOp::MakeEmptyDescriptor};
  for (PLMOp op : writes) {
    SCOPED_TRACE(static_cast<int>(op));
    auto srVO = Own(new FakeVirtualObject(path, tree.rep3a, tree.R3));
    ScopedDescriptorFactory factory;
    // Creating the descriptor is not a call on a fake, so this fault is set on the factory and not
    // in a fake's plan.
    if (op == PLMOp::MakeEmptyDescriptor)
      factory.EmptyAt(1);
    else
      factory.MakeFakes(
          [op](int, FakeDescriptor& ioFake) { ioFake.Plan().FailAt(op); });
    EXPECT_TRUE(IsEmpty(ZYNEscVODWrapper(srVO.Get())));
  }
  // Null values are not set, so failing setters are not reached.
  auto srBareVO = Own(new FakeVirtualObject(path, nullptr, nullptr));
  ScopedDescriptorFactory factory;
  factory.MakeFakes([](int iCall, FakeDescriptor& ioFake) {
    // Only the first descriptor, the builder's own, refuses the two setters. Later ones from the
    // same factory have no fault, so reading the path back is not disturbed.
    if (iCall == 1) {
      ioFake.Plan().FailAt(PLMOp::SetRepComponent);
      ioFake.Plan().FailAt(PLMOp::SetReference);
    }
  });
  EXPECT_EQ(PathNames(ZYNEscVODWrapper(srBareVO.Get())), "I1a/I2a");
}

TEST_F(VODWrapperCoreTest, CopyFailuresGiveUnexpectedAndNothing) {
  WrapperTestTree tree;
  const PLMOp reads[] = {PLMOp::GetPath, PLMOp::GetRepComponent,
                         PLMOp::GetReference, PLMOp::GetAuxiliaryVector,
                         PLMOp::GetAuxiliaryObject};
  for (PLMOp op : reads) {
    SCOPED_TRACE(static_cast<int>(op));
    auto srFake = Own(new FakeDescriptor);
    srFake->Inner().SetReference(tree.R1);
    // The reference is set on the inner descriptor first, so the fake holds content when one of
    // its reads fails.
    srFake->Plan().FailAt(op);
    ZYNEscVODWrapper wrapper(*srFake);
    PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
    // An empty wrapper gives the same code, so a caller needs IsEmpty to tell a missing descriptor
    // from one that cannot be copied.
    EXPECT_EQ(wrapper.GetVOD(pCopy), E_UNEXPECTED);
    EXPECT_EQ(pCopy, nullptr);
    // It holds a descriptor, which only fails to copy.
    EXPECT_FALSE(wrapper.IsEmpty());
  }
  const PLMOp writes[] = {PLMOp::SetPath,
                          PLMOp::SetRepComponent,
                          PLMOp::SetReference,
                          PLMOp::SetAuxiliaryVector,
                          PLMOp::SetAuxiliaryObject,
                          PLMOp::MakeEmptyDescriptor};
  // Built before the loop's factories exist, so that only the copying meets their faults.
  ZYNEscVODWrapper wrapper(*tree.At("I1b"));
  for (PLMOp op : writes) {
    SCOPED_TRACE(static_cast<int>(op));
    ScopedDescriptorFactory factory;
    if (op == PLMOp::MakeEmptyDescriptor)
      factory.EmptyAt(1);
    else
      factory.MakeFakes(
          [op](int, FakeDescriptor& ioFake) { ioFake.Plan().FailAt(op); });
    PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
    // The descriptor of I1b holds just a path, yet each of the five setters can make the copy
    // fail: GetVOD writes unset values too, where the virtual object builder skips null ones.
    EXPECT_EQ(wrapper.GetVOD(pCopy), E_UNEXPECTED);
    EXPECT_EQ(pCopy, nullptr);
  }
}

}  // namespace
}  // namespace zyntest
