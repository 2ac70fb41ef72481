// Ownership helpers: ZYNMake and ZYNAdopt hand a new object's first
// reference to one handle, and ZYNRef converts to interface handles by
// sharing (from a named handle) or by handing over (from a temporary).
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "ZYNLiveObjects.h"
#include "ZYNRef.h"
#include "ZYNTestComponents.h"

namespace {

using zyntest::ZYNETestAlphaBeta;
using zyntest::ZYNITestAlpha_var;
using zyntest::ZYNITestBeta_var;

// A component whose constructor takes arguments.
class ZYNETestNumber : public ZYNComponent<zyntest::ZYNITestAlpha> {
 public:
  ZYNETestNumber(int iBase, int iOffset) : m_iValue(iBase + iOffset) {}
  int Alpha() const override { return m_iValue; }

 private:
  int m_iValue;
};

// Wrapping a raw pointer always says whether it adopts or shares.
static_assert(
    !std::is_constructible_v<ZYNRef<ZYNETestNumber>, ZYNETestNumber*>);

class ZYNRefTest : public zyntest::LiveObjectTest {};

TEST_F(ZYNRefTest, ANewObjectHasOneOwner) {
  ZYNRef<ZYNETestNumber> srMade = ZYNMake<ZYNETestNumber>(40, 2);
  EXPECT_EQ(srMade->Alpha(), 42);
  EXPECT_EQ(srMade->ReferenceCount(), 1u);

  ZYNRef<ZYNETestAlphaBeta> srAdopted = ZYNAdopt(new ZYNETestAlphaBeta);
  EXPECT_EQ(srAdopted->ReferenceCount(), 1u);

  // An interface handle made straight from a new object owns it alone.
  ZYNITestAlpha_var hOnly = ZYNMake<ZYNETestAlphaBeta>();
  EXPECT_EQ(hOnly->ReferenceCount(), 1u);
}

TEST_F(ZYNRefTest, CopiesShareAndMovesHandOver) {
  ZYNRef<ZYNETestAlphaBeta> srFirst = ZYNMake<ZYNETestAlphaBeta>();
  ZYNETestAlphaBeta* pObject = srFirst.Get();

  ZYNRef<ZYNETestAlphaBeta> srCopy = srFirst;
  EXPECT_EQ(pObject->ReferenceCount(), 2u);
  ZYNRef<ZYNETestAlphaBeta> srShared =
      ZYNRef<ZYNETestAlphaBeta>::Share(pObject);
  EXPECT_EQ(pObject->ReferenceCount(), 3u);

  ZYNRef<ZYNETestAlphaBeta> srMoved = std::move(srCopy);
  EXPECT_FALSE(srCopy);
  EXPECT_EQ(pObject->ReferenceCount(), 3u);

  srShared = srShared;  // self-assignment keeps the reference
  EXPECT_EQ(pObject->ReferenceCount(), 3u);
  srShared = ZYNRef<ZYNETestAlphaBeta>();
  EXPECT_EQ(pObject->ReferenceCount(), 2u);
  srMoved.Reset();
  EXPECT_EQ(pObject->ReferenceCount(), 1u);

  ZYNETestAlphaBeta* pDetached = srFirst.Detach();
  EXPECT_FALSE(srFirst);
  EXPECT_EQ(pDetached->ReferenceCount(), 1u);
  pDetached->Release();
}

TEST_F(ZYNRefTest, InterfaceHandlesShareOrTakeOver) {
  ZYNRef<ZYNETestAlphaBeta> srObject = ZYNMake<ZYNETestAlphaBeta>();
  ZYNETestAlphaBeta* pObject = srObject.Get();

  ZYNITestAlpha_var hAlpha = srObject;  // a named handle shares
  ZYNITestBeta_var hBeta = srObject;
  EXPECT_EQ(pObject->ReferenceCount(), 3u);
  EXPECT_EQ(hAlpha->Alpha(), 1);
  EXPECT_EQ(hBeta->Beta(), 2);
  EXPECT_TRUE(hAlpha == hBeta);

  ZYNITestAlpha_var hTaken = std::move(srObject);  // a temporary hands over
  EXPECT_FALSE(srObject);
  EXPECT_EQ(pObject->ReferenceCount(), 3u);
}

TEST_F(ZYNRefTest, ANullHandleRefusesAccess) {
  ZYNRef<ZYNETestAlphaBeta> srNull;
  EXPECT_FALSE(srNull);
  EXPECT_EQ(srNull.Get(), nullptr);
  EXPECT_THROW(srNull->Alpha(), ZYNNullHandleError);
  EXPECT_EQ(srNull.Detach(), nullptr);
  EXPECT_FALSE(ZYNAdopt<ZYNETestAlphaBeta>(nullptr));
  EXPECT_FALSE(ZYNRef<ZYNETestAlphaBeta>::Share(nullptr));

  ZYNITestAlpha_var hShared = srNull;
  ZYNITestAlpha_var hTaken = std::move(srNull);
  EXPECT_FALSE(hShared);
  EXPECT_FALSE(hTaken);
}

}  // namespace
