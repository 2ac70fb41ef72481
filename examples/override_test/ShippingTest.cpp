// Both paths of the module's switch, each forced for the scope of one test:
// the dictionary Checkout need not exist and nothing is set in the
// environment.
#include <gtest/gtest.h>

#include "Shipping.h"
#include "ZYNEscVariableOverride.h"

namespace {

TEST(Shipping, FreeWhileTheVariableIsActive) {
  const ZYNEscVariableOverride freeShipping("Checkout", "FreeShipping", 1);
  EXPECT_EQ(ShippingCost(0.5), 0);
  EXPECT_EQ(ShippingCost(12.0), 0);
}

TEST(Shipping, ChargedByWeightOtherwise) {
  const ZYNEscVariableOverride paidShipping("Checkout", "FreeShipping", 0);
  EXPECT_EQ(ShippingCost(0.5), 7);
  EXPECT_EQ(ShippingCost(2.0), 9);
  EXPECT_EQ(ShippingCost(2.1), 11);
}

// An inner scope wins while it lives; the outer one answers again after.
TEST(Shipping, InnerOverrideWins) {
  const ZYNEscVariableOverride paidShipping("Checkout", "FreeShipping", 0);
  {
    const ZYNEscVariableOverride freeShipping("Checkout", "FreeShipping", 1);
    EXPECT_EQ(ShippingCost(3.0), 0);
  }
  EXPECT_EQ(ShippingCost(3.0), 11);
}

}  // namespace
