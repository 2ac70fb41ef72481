// The subject component "ZYNEEscSubject" from the build's components folder:
// the factory creates it with no setting, every operation's results and
// references, and notifications during which observers attach or detach
// themselves or others, notify again, or let the last references go.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZYNComponent.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNLiveObjects.h"
#include "ZYNRef.h"
#include "ZYNTestFiles.h"

namespace {

using Log = std::vector<std::string>;

// Writes "NAME:EVENT" to a shared log at each update, then runs its action
// once (the action may reach the subject and the other observers).
class ScriptedObserver : public ZYNComponent<ZYNIEscObserver> {
 public:
  ScriptedObserver(std::string iName, Log& ioLog)
      : m_Name(std::move(iName)), m_Log(ioLog) {}
  HRESULT Update(ZYNIEscSubject* ipSubject, const char* iEvent) override {
    m_Log.push_back(m_Name + ":" + iEvent);
    if (std::function<void(ZYNIEscSubject*)> action = std::move(m_Action)) {
      m_Action = nullptr;
      action(ipSubject);
    }
    // Touched after the action: a use after free if the object did not
    // survive it.
    ++m_iUpdates;
    return m_hrResult;
  }
  std::function<void(ZYNIEscSubject*)> m_Action;
  HRESULT m_hrResult = S_OK;
  int m_iUpdates = 0;

 private:
  std::string m_Name;
  Log& m_Log;
};

class ZYNEEscSubjectTest : public zyntest::LiveObjectTest {
 protected:
  // The subject as a program linked to the package gets it: from the
  // components folder, with no setting.
  ZYNIEscSubject_var NewSubject() {
    ZYNIEscSubject_var hSubject;
    EXPECT_EQ(ZYNCreateZYNIEscSubject(hSubject), S_OK);
    return hSubject;
  }
  ZYNRef<ScriptedObserver> NewObserver(const char* iName) {
    return ZYNMake<ScriptedObserver>(iName, m_Log);
  }

  zyntest::ScopedEnv m_DefaultFolder{"ZYN_NO_DEFAULT_COMPONENTS", std::nullopt};
  zyntest::ScopedEnv m_NoPath{"ZYN_COMPONENT_PATH", std::nullopt};
  Log m_Log;
};

int CountOf(const ZYNIEscSubject_var& iSubject) {
  int iCount = -1;
  EXPECT_EQ(iSubject->GetObserverCount(iCount), S_OK);
  return iCount;
}

TEST_F(ZYNEEscSubjectTest, TheFactoryCreatesItOutOfTheBox) {
  ZYNIEscSubject_var hSubject = NewSubject();
  ASSERT_TRUE(hSubject);
  EXPECT_EQ(hSubject->ReferenceCount(), 1u);
  EXPECT_EQ(CountOf(hSubject), 0);
  EXPECT_EQ(hSubject->NotifyObservers("nobody"), S_OK);
}

TEST_F(ZYNEEscSubjectTest, AttachAndDetachResultsAndReferences) {
  ZYNIEscSubject_var hSubject = NewSubject();
  ZYNRef<ScriptedObserver> srA = NewObserver("A");
  ZYNRef<ScriptedObserver> srB = NewObserver("B");
  struct Step {
    const char* label;
    std::function<HRESULT()> operation;
    HRESULT expected;
    int iCount;
    unsigned long iRefsOfA;
  } steps[] = {
      {"attach null", [&] { return hSubject->AttachObserver(nullptr); },
       E_INVALIDARG, 0, 1},
      {"attach A", [&] { return hSubject->AttachObserver(srA.Get()); }, S_OK, 1,
       2},
      {"attach A again", [&] { return hSubject->AttachObserver(srA.Get()); },
       S_FALSE, 1, 2},
      {"attach B", [&] { return hSubject->AttachObserver(srB.Get()); }, S_OK, 2,
       2},
      {"detach null", [&] { return hSubject->DetachObserver(nullptr); },
       E_INVALIDARG, 2, 2},
      {"detach A", [&] { return hSubject->DetachObserver(srA.Get()); }, S_OK, 1,
       1},
      {"detach A again", [&] { return hSubject->DetachObserver(srA.Get()); },
       S_FALSE, 1, 1},
      {"attach A back", [&] { return hSubject->AttachObserver(srA.Get()); },
       S_OK, 2, 2},
      {"detach all", [&] { return hSubject->DetachAllObservers(); }, S_OK, 0,
       1},
      {"detach all of none", [&] { return hSubject->DetachAllObservers(); },
       S_FALSE, 0, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    EXPECT_EQ(step.operation(), step.expected);
    EXPECT_EQ(CountOf(hSubject), step.iCount);
    EXPECT_EQ(srA->ReferenceCount(), step.iRefsOfA);
  }
  EXPECT_EQ(srB->ReferenceCount(), 1u);
}

TEST_F(ZYNEEscSubjectTest, NotifiesInOrderAndReportsTheFirstFailure) {
  ZYNIEscSubject_var hSubject = NewSubject();
  ZYNRef<ScriptedObserver> srA = NewObserver("A");
  ZYNRef<ScriptedObserver> srB = NewObserver("B");
  ZYNRef<ScriptedObserver> srC = NewObserver("C");
  for (auto* p : {srA.Get(), srB.Get(), srC.Get()}) hSubject->AttachObserver(p);
  ZYNIEscSubject* pSeen = nullptr;
  srA->m_Action = [&](ZYNIEscSubject* ipSubject) { pSeen = ipSubject; };

  EXPECT_EQ(hSubject->NotifyObservers("saved"), S_OK);
  EXPECT_EQ(m_Log, (Log{"A:saved", "B:saved", "C:saved"}));
  EXPECT_EQ(pSeen, static_cast<ZYNIEscSubject*>(hSubject));

  srB->m_hrResult = E_UNEXPECTED;
  srC->m_hrResult = E_FAIL;
  m_Log.clear();
  EXPECT_EQ(hSubject->NotifyObservers("closed"), E_UNEXPECTED);
  EXPECT_EQ(m_Log, (Log{"A:closed", "B:closed", "C:closed"}));

  m_Log.clear();
  EXPECT_EQ(hSubject->NotifyObservers(nullptr), E_INVALIDARG);
  EXPECT_TRUE(m_Log.empty());
}

// Observers A, B and C are attached in this order; one of them acts during
// the first notification; the second shows who is attached afterwards.
struct ReentryCase {
  const char* label;
  int iActor;  // 0 for A, 1 for B, 2 for C
  // The action, given the subject, the three observers and a fourth, D,
  // not attached.
  std::function<void(ZYNIEscSubject*, std::vector<ZYNRef<ScriptedObserver>>&)>
      action;
  Log first;
  Log second;
};

const ReentryCase kReentryCases[] = {
    {"B detaches itself",
     1,
     [](ZYNIEscSubject* ipSubject, auto& ioObservers) {
       ipSubject->DetachObserver(ioObservers[1].Get());
     },
     {"A:1", "B:1", "C:1"},
     {"A:2", "C:2"}},
    {"A detaches C before its turn",
     0,
     [](ZYNIEscSubject* ipSubject, auto& ioObservers) {
       ipSubject->DetachObserver(ioObservers[2].Get());
     },
     {"A:1", "B:1"},
     {"A:2", "B:2"}},
    {"C detaches A after its turn",
     2,
     [](ZYNIEscSubject* ipSubject, auto& ioObservers) {
       ipSubject->DetachObserver(ioObservers[0].Get());
     },
     {"A:1", "B:1", "C:1"},
     {"B:2", "C:2"}},
    {"A attaches D, reached from the next notification on",
     0,
     [](ZYNIEscSubject* ipSubject, auto& ioObservers) {
       ipSubject->AttachObserver(ioObservers[3].Get());
     },
     {"A:1", "B:1", "C:1"},
     {"A:2", "B:2", "C:2", "D:2"}},
    {"A detaches all",
     0,
     [](ZYNIEscSubject* ipSubject, auto&) { ipSubject->DetachAllObservers(); },
     {"A:1"},
     {}},
    {"A detaches C and attaches it back: still reached",
     0,
     [](ZYNIEscSubject* ipSubject, auto& ioObservers) {
       ipSubject->DetachObserver(ioObservers[2].Get());
       ipSubject->AttachObserver(ioObservers[2].Get());
     },
     {"A:1", "B:1", "C:1"},
     {"A:2", "B:2", "C:2"}},
    {"B notifies again: a nested round reaches all first",
     1,
     [](ZYNIEscSubject* ipSubject, auto&) {
       ipSubject->NotifyObservers("nested");
     },
     {"A:1", "B:1", "A:nested", "B:nested", "C:nested", "C:1"},
     {"A:2", "B:2", "C:2"}},
};

TEST_F(ZYNEEscSubjectTest, ObserversActingDuringANotification) {
  for (const ReentryCase& c : kReentryCases) {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    ZYNIEscSubject_var hSubject = NewSubject();
    std::vector<ZYNRef<ScriptedObserver>> observers{
        NewObserver("A"), NewObserver("B"), NewObserver("C"), NewObserver("D")};
    for (int i = 0; i < 3; ++i) hSubject->AttachObserver(observers[i].Get());
    observers[c.iActor]->m_Action = [&](ZYNIEscSubject* ipSubject) {
      c.action(ipSubject, observers);
    };

    EXPECT_EQ(hSubject->NotifyObservers("1"), S_OK);
    EXPECT_EQ(m_Log, c.first);
    m_Log.clear();
    EXPECT_EQ(hSubject->NotifyObservers("2"), S_OK);
    EXPECT_EQ(m_Log, c.second);
  }
}

// The subject's references are the only ones: letting them go during a
// notification ends nothing before the notification returns.
TEST_F(ZYNEEscSubjectTest, LastReferencesLetGoDuringANotification) {
  ZYNIEscSubject_var hSubject = NewSubject();
  ZYNIEscSubject* pSubject = hSubject;
  ZYNRef<ScriptedObserver> srA = NewObserver("A");
  ZYNRef<ScriptedObserver> srB = NewObserver("B");
  hSubject->AttachObserver(srA.Get());
  hSubject->AttachObserver(srB.Get());
  // A detaches itself and B, then the last handle on the subject goes.
  srA->m_Action = [&](ZYNIEscSubject* ipSubject) {
    ipSubject->DetachAllObservers();
    hSubject = ZYNIEscSubject_var();
  };
  srA.Reset();
  srB.Reset();
  EXPECT_EQ(pSubject->NotifyObservers("last"), S_OK);
  EXPECT_EQ(m_Log, (Log{"A:last"}));
}

}  // namespace
