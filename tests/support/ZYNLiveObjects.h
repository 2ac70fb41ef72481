// Live-object checks: a test that makes platform objects ends with none
// alive.
#pragma once

#include <gtest/gtest.h>

#include "ZYNBaseUnknown.h"

namespace zyntest {

// Fixture base: fails the test when it leaves more (or fewer) platform
// objects alive than there were when it started.
class LiveObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { m_iBaseline = ZYNGetLiveObjectCount(); }
  void TearDown() override {
    EXPECT_EQ(ZYNGetLiveObjectCount(), m_iBaseline)
        << "platform objects leaked or released twice";
  }

 private:
  long m_iBaseline = 0;
};

}  // namespace zyntest
