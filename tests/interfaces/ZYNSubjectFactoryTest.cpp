// ZYNCreateZYNIEscSubject over the component registered as "ZYNEEscSubject":
// every way the creation can go, with a handle that held an object before.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ZYNComponent.h"
#include "ZYNIEscSubject.h"
#include "ZYNInterfacesTestComponents.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestComponents.h"

namespace {

using zyntest::ScopedComponentFactory;
using zyntest::ZYNETestSubject;

constexpr const char* kSubjectName = "ZYNEEscSubject";

struct FactoryCase {
  const char* label;
  // Null: nothing is registered under the name.
  ZYNComponentFactory factory;
  HRESULT expected;
};

HRESULT RefuseCreation(const GUID&, void** oppv) {
  if (oppv) *oppv = nullptr;
  return E_FAIL;
}

// Succeeds without handing out anything.
HRESULT SucceedEmpty(const GUID&, void** oppv) {
  if (oppv) *oppv = nullptr;
  return S_OK;
}

const FactoryCase kCases[] = {
    {"nothing registered", nullptr, E_FAIL},
    {"factory refuses", &RefuseCreation, E_FAIL},
    {"component without the subject interface",
     &ZYNCreateComponent<zyntest::ZYNETestAlpha>, E_FAIL},
    {"success without an object", &SucceedEmpty, E_FAIL},
    {"subject created", &ZYNCreateComponent<ZYNETestSubject>, S_OK},
};

class ZYNSubjectFactory : public zyntest::LiveObjectTest {};

TEST_F(ZYNSubjectFactory, ResultAndHandleForEachCreation) {
  for (const FactoryCase& c : kCases) {
    SCOPED_TRACE(c.label);
    std::optional<ScopedComponentFactory> registration;
    if (c.factory) registration.emplace(kSubjectName, c.factory);

    for (bool bHeldBefore : {false, true}) {
      SCOPED_TRACE(bHeldBefore ? "handle held an object" : "empty handle");
      ZYNIEscSubject_var hOld;
      ZYNIEscSubject_var hSubject;
      if (bHeldBefore) {
        hOld = new ZYNETestSubject;
        hOld->Release();
        hSubject = hOld;
        ASSERT_EQ(hOld->ReferenceCount(), 2u);
      }

      EXPECT_EQ(ZYNCreateZYNIEscSubject(hSubject), c.expected);

      // The previous object is let go whatever the outcome.
      if (bHeldBefore) {
        EXPECT_EQ(hOld->ReferenceCount(), 1u);
      }
      if (c.expected == S_OK) {
        ASSERT_TRUE(hSubject);
        EXPECT_FALSE(hSubject == hOld);
        // The handle owns the only reference to the new subject.
        EXPECT_EQ(hSubject->ReferenceCount(), 1u);
        int iCount = -1;
        EXPECT_EQ(hSubject->GetObserverCount(iCount), S_OK);
        EXPECT_EQ(iCount, 0);
      } else {
        EXPECT_FALSE(hSubject);
      }
    }
  }
}

}  // namespace
