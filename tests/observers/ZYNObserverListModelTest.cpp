// Long seeded sequences of every operation through the shared driver,
// applied both to three lists and to std::vector models of them, compared
// after each step: elements, size, capacity, and the reference count of
// every object.
#include <gtest/gtest.h>

#include "ZYNLiveObjects.h"
#include "ZYNObserverListDriver.h"

namespace zyntest {
namespace {

class ObserverListModelTest : public LiveObjectTest {};

TEST_F(ObserverListModelTest, SeededSequencesAgreeWithTheModel) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SeededChoices choices(seed);
    EXPECT_EQ(RunObserverListDriver(choices, 4000), "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace zyntest
