// Equality under criteria, lookup in lists and sub-descriptors.
#include <gtest/gtest.h>

#include "ZYNPLMTestDoubles.h"
#include "ZYNWrapperTestTree.h"

namespace zyntest {
namespace {

// Asks a ZYNEscVODWrapper how its descriptor relates to others: equality under a mask, position in
// a list, and whether another descriptor is a tail of its path. Where the point is which
// comparisons run, the wrapped object is a FakeDescriptor that counts its calls and can have its
// answers forced. Where the point is the outcome on paths, descriptors come from occurrences and
// instances of WrapperTestTree. The list search gives the results that equality gives entry by
// entry, so null entries and empty wrappers behave alike in both.
class VODWrapperCompareTest : public LiveObjectTest {};

// A null virtual object leaves the wrapper without a descriptor; the cast names the constructor
// that takes a pointer.
ZYNEscVODWrapper EmptyWrapper() {
  return ZYNEscVODWrapper(static_cast<ZYNIOmbVirtualObject*>(nullptr));
}

TEST_F(VODWrapperCompareTest, CriteriaAreAskedInBitOrderUntilOneFails) {
  auto srMine = Own(new FakeDescriptor);
  auto srOther = ZYNPLMMakeModelDescriptor();
  ZYNEscVODWrapper wrapper(*srMine);
  const ZYNEscVODCriteria kPathAndReference =
      ZYNEscVODCriterionPath | ZYNEscVODCriterionReference;
  struct Case {
    ZYNEscVODCriteria mask;
    int failing;  // forced to answer 0, or 0 for none
    unsigned char expected;
    int asked[6];  // calls of criteria 1-5 (index 0 unused)
  };
  // In the third row the mask is 0x01 | 0x02 = 0x03 and criterion 1 answers 0, so criterion 2 is
  // not asked. In the sixth it is 0x04 | 0x10 = 0x14: 3 answers 1, 4 is passed over as unselected,
  // and 5 answers 0. In the last row the failing criterion 3 is not selected, so the result stays
  // 1.
  const Case cases[] = {
      {ZYNEscVODNoCriteria, 1, 1, {0, 0, 0, 0, 0, 0}},
      // A bit above the five criteria is ignored.
      {0x20, 1, 1, {0, 0, 0, 0, 0, 0}},
      {kPathAndReference, 1, 0, {0, 1, 0, 0, 0, 0}},
      {kPathAndReference, 2, 0, {0, 1, 1, 0, 0, 0}},
      {ZYNEscVODAllCriteria, 0, 1, {0, 1, 1, 1, 1, 1}},
      {ZYNEscVODCriterionRepComponent | ZYNEscVODCriterionAuxiliaryObject,
       5,
       0,
       {0, 0, 0, 1, 0, 1}},
      {ZYNEscVODCriterionRootReference, 3, 1, {0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mask " << c.mask << " failing " << c.failing);
    // Call counts stay with the descriptor, so each row needs its own fake.
    auto srFresh = Own(new FakeDescriptor);
    ZYNEscVODWrapper fresh(*srFresh);
    for (int i = 1; i <= 5; ++i)
      srFresh->ForceAnswer(i, i == c.failing ? 0 : 1);
    EXPECT_EQ(fresh.IsEqual(srOther.Get(), c.mask), c.expected);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(srFresh->Asked(i), c.asked[i]) << i;
  }
  // A null descriptor, or an empty wrapper, is never equal.
  EXPECT_EQ(
      wrapper.IsEqual(static_cast<PLMIOmbVirtualObjectDescriptor*>(nullptr),
                      ZYNEscVODNoCriteria),
      0);
  EXPECT_EQ(wrapper.IsEqual(EmptyWrapper(), ZYNEscVODCriterionPath), 0);
  // Without criteria two descriptors are equal, yet an empty operand still gives 0: its absence
  // counts before the mask does.
  EXPECT_EQ(wrapper.IsEqual(EmptyWrapper(), ZYNEscVODNoCriteria), 0);
  // The path criterion was selected two calls earlier, but with nothing to compare against the own
  // descriptor is not asked.
  EXPECT_EQ(srMine->Asked(1), 0);
  // An empty wrapper needs its descriptor only when a criterion is selected.
  EXPECT_EQ(EmptyWrapper().IsEqual(srOther.Get(), ZYNEscVODNoCriteria), 1);
  EXPECT_EQ(EmptyWrapper().IsEqual(srOther.Get(), ZYNEscVODCriterionReference),
            0);
  EXPECT_EQ(
      wrapper.IsEqual(ZYNEscVODWrapper(*srOther), ZYNEscVODCriterionReference),
      1);
}

// Each named criterion is its bit and asks its comparison alone; the flags
// of IsSubVOD are 1 and 0.
TEST_F(VODWrapperCompareTest, NamedCriteriaAreTheirBits) {
  auto srOther = ZYNPLMMakeModelDescriptor();
  struct Case {
    ZYNEscVODCriteria constant;
    ZYNEscVODCriteria bit;
    int criterion;
  };
  const Case cases[] = {{ZYNEscVODCriterionPath, 0x01, 1},
                        {ZYNEscVODCriterionReference, 0x02, 2},
                        {ZYNEscVODCriterionRepComponent, 0x04, 3},
                        {ZYNEscVODCriterionRootReference, 0x08, 4},
                        {ZYNEscVODCriterionAuxiliaryObject, 0x10, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "criterion " << c.criterion);
    // Criterion n has the bit 1 << (n - 1); criterion 4, for example, is 0x08.
    EXPECT_EQ(c.constant, c.bit);
    auto srMine = Own(new FakeDescriptor);
    ZYNEscVODWrapper wrapper(*srMine);
    // No answer is forced: the fake and the new descriptor, both without values, match under each
    // criterion, so only the call counts show which one was asked.
    EXPECT_EQ(wrapper.IsEqual(srOther.Get(), c.constant), 1);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(srMine->Asked(i), i == c.criterion ? 1 : 0) << i;
  }
  EXPECT_EQ(ZYNEscVODNoCriteria, 0x00u);
  EXPECT_EQ(ZYNEscVODAllCriteria, 0x1Fu);
  EXPECT_EQ(ZYNEscVODCheckCondition, 1);
  EXPECT_EQ(ZYNEscVODSkipCondition, 0);
}

TEST_F(VODWrapperCompareTest, LocationInListFromTheStartPosition) {
  WrapperTestTree tree;
  ZYNEscVODWrapper wrapper(*tree.At("I1a/I2a"));
  ZYNEscVODWrapper other(*tree.At("I1a/I2b"));
  PLMIOmbVirtualObjectDescriptor* pSame = nullptr;
  PLMIOmbVirtualObjectDescriptor* pOther = nullptr;
  // GetVOD hands out a copy, so the matches below rest on content and not on the identity of the
  // object.
  ASSERT_EQ(wrapper.GetVOD(pSame), S_OK);
  ASSERT_EQ(other.GetVOD(pOther), S_OK);
  auto srSame = Own(pSame);
  auto srOther = Own(pOther);
  // Positions: 1 other, 2 null, 3 same, 4 other, 5 same.
  ZYNOmxList<PLMIOmbVirtualObjectDescriptor> list;
  list.Append(srOther);
  list.Append(nullptr);
  list.Append(srSame);
  list.Append(srOther);
  list.Append(srSame);
  ZYNOmxList<PLMIOmbVirtualObjectDescriptor> empty;
  struct Case {
    ZYNEscVODCriteria mask;
    int start;
    int expected;
  };
  const ZYNEscVODCriteria kPath = ZYNEscVODCriterionPath;
  const ZYNEscVODCriteria kNone = ZYNEscVODNoCriteria;
  // Positions count from 1, and a start below 1 searches from the first entry. From 4 the path
  // differs at 4 and matches at 5; from 6 the search is past the end and gives 0. Without
  // criteria, start 2 passes over the null entry and gives 3. The representation criterion matches
  // at 1 because neither occurrence's descriptor carries a representation.
  const Case cases[] = {
      {kPath, 1, 3}, {kPath, -5, 3}, {kPath, 0, 3},
      {kPath, 4, 5}, {kPath, 5, 5},  {kPath, 6, 0},
      {kNone, 1, 1}, {kNone, 2, 3},  {ZYNEscVODCriterionRepComponent, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " from " << c.start);
    EXPECT_EQ(wrapper.GetLocationInList(list, c.mask, c.start), c.expected);
  }
  EXPECT_EQ(wrapper.GetLocationInList(empty, kNone, 1), 0);
  EXPECT_EQ(EmptyWrapper().GetLocationInList(list, kPath, 1), 0);
  // Without criteria the empty wrapper matches any descriptor that is not null, so the search
  // stops at 3; with the path criterion above it finds nothing.
  EXPECT_EQ(EmptyWrapper().GetLocationInList(list, kNone, 2), 3);
}

TEST_F(VODWrapperCompareTest, SubDescriptorIsATailOfThePath) {
  WrapperTestTree tree;
  ZYNEscVODWrapper wrapper(*tree.At("I1a/I2b/I3"));
  auto descriptorOf = [&](std::vector<ZYNIPLMNavInstance*> iPath) {
    auto srVOD = ZYNPLMMakeModelDescriptor();
    ZYNOmxBaseVector path;
    for (auto* p : iPath) path._Append(ZYNOmxToItem(p));
    srVOD->SetPath(path);
    return srVOD;
  };
  struct Case {
    const char* name;
    std::vector<ZYNIPLMNavInstance*> path;
    HRESULT expected;
  };
  // A shorter path is held against the end of I1a/I2b/I3. The head I1a, I2b meets I2b, I3 and
  // fails; I2a, I3 fails on its first element; four instances cannot fit into three. The empty
  // path is a tail of every path.
  const Case cases[] = {
      {"whole", {tree.I1a, tree.I2b, tree.I3}, S_OK},
      {"tail of two", {tree.I2b, tree.I3}, S_OK},
      {"tail of one", {tree.I3}, S_OK},
      {"empty", {}, S_OK},
      {"head", {tree.I1a, tree.I2b}, S_FALSE},
      {"other middle", {tree.I2a, tree.I3}, S_FALSE},
      {"longer", {tree.I1a, tree.I1a, tree.I2b, tree.I3}, S_FALSE},
  };
  const unsigned char kNo = ZYNEscVODSkipCondition;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto srVOD = descriptorOf(c.path);
    EXPECT_EQ(wrapper.IsSubVOD(srVOD, kNo, kNo), c.expected);
  }
  // S_FALSE is a success code, so callers have to compare with S_OK; SUCCEEDED would accept a
  // refusal too.
  EXPECT_EQ(wrapper.IsSubVOD(nullptr, kNo, kNo), S_FALSE);
  auto srTail = descriptorOf({tree.I3});
  EXPECT_EQ(EmptyWrapper().IsSubVOD(srTail, kNo, kNo), S_FALSE);
}

TEST_F(VODWrapperCompareTest, RequiredConditionsComeBeforeAcceptance) {
  WrapperTestTree tree;
  auto srMine = Own(new FakeDescriptor);
  ZYNEscVODWrapper wrapper(*srMine);
  auto srOther = ZYNPLMMakeModelDescriptor();
  ZYNOmxBaseVector longer;
  longer._Append(ZYNOmxToItem(tree.I1a));
  // On real paths this descriptor would be refused, so an S_OK in the table can come only from the
  // forced acceptance.
  srOther->SetPath(longer);  // longer than the wrapped empty path
  const unsigned char kYes = ZYNEscVODCheckCondition;
  const unsigned char kNo = ZYNEscVODSkipCondition;
  struct Case {
    int condA, condB, accepts;
    unsigned char checkA, checkB;
    HRESULT expected;
  };
  const Case cases[] = {
      {0, 1, 1, kYes, kNo, S_FALSE},  {1, 0, 1, kYes, kYes, S_FALSE},
      {0, 0, 1, kNo, kNo, S_OK},      {1, 1, 1, kYes, kYes, S_OK},
      {1, 1, 0, kYes, kYes, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condA << c.condB << c.accepts
                                    << int(c.checkA) << int(c.checkB));
    // Answers 7 and 8 stand for conditions A and B, and 6 for the acceptance. A condition that
    // answers 0 matters only if its check flag is set: the first row fails on A, while the third
    // has both at 0 and still gives S_OK.
    srMine->ForceAnswer(7, c.condA);
    srMine->ForceAnswer(8, c.condB);
    srMine->ForceAnswer(6, c.accepts);
    EXPECT_EQ(wrapper.IsSubVOD(srOther, c.checkA, c.checkB), c.expected);
  }
  // The model's own conditions: A same representation, B same reference.
  ZYNEscVODWrapper deep(*tree.At("I1a/I2a/I3"));
  auto srTail = ZYNPLMMakeModelDescriptor();
  ZYNOmxBaseVector tail;
  tail._Append(ZYNOmxToItem(tree.I3));
  srTail->SetPath(tail);
  // Neither side has a representation or a reference, and two missing values satisfy both
  // conditions.
  EXPECT_EQ(deep.IsSubVOD(srTail, kYes, kYes), S_OK);
  // Now only the tail has a representation, so A fails when checked, while B alone still passes.
  srTail->SetRepComponent(tree.rep4);
  EXPECT_EQ(deep.IsSubVOD(srTail, kYes, kNo), S_FALSE);
  EXPECT_EQ(deep.IsSubVOD(srTail, kNo, kYes), S_OK);
}

}  // namespace
}  // namespace zyntest
