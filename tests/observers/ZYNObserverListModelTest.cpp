// Long seeded sequences of every operation, applied both to three lists and
// to std::vector models of the same handles, compared after each step:
// elements, size, capacity, and the reference count of every object.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "ZYNObserverListTestUtil.h"

namespace zyntest {
namespace {

using Model = std::vector<ZYNIEscObserver_var>;

// A list, its model and the capacity the storage rules predict.
struct Tracked {
  ObserverList _List;
  Model _Model;
  int _iCapacity = 1;

  void GrowByOne() {
    if (static_cast<int>(_Model.size()) == _iCapacity) _iCapacity *= 2;
  }
  void GrowTo(int iCount) { _iCapacity = std::max(_iCapacity, iCount); }
};

class ObserverListModelTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    m_Pool.push_back(ZYNIEscObserver_var());  // the null handle
    for (int key = 1; key <= 10; ++key) m_Pool.push_back(MakeObserver(key));
    m_Identities[0] = MakeIdentity();
    m_Identities[1] = MakeIdentity();
    // 3 and 4 share one identity, 5 and 6 another; 7 answers nothing.
    AsTestObserver(m_Pool[3])->SetIdentity(m_Identities[0].GetPointer());
    AsTestObserver(m_Pool[4])->SetIdentity(m_Identities[0].GetPointer());
    AsTestObserver(m_Pool[5])->SetIdentity(m_Identities[1].GetPointer());
    AsTestObserver(m_Pool[6])->SetIdentity(m_Identities[1].GetPointer());
    AsTestObserver(m_Pool[7])->SetAnswersNothing(true);
    LiveObjectTest::SetUp();  // the pool lives as long as the fixture
  }
  void TearDown() override {
    for (int i = 3; i <= 6; ++i)
      AsTestObserver(m_Pool[i])->SetIdentity(nullptr);
    LiveObjectTest::TearDown();
  }

  // What the list compares: 0 for a null implementation pointer.
  static int IdOf(const ZYNIEscObserver_var& iHandle) {
    TestObserver* p = AsTestObserver(iHandle);
    if (!p) return 0;
    switch (p->Key()) {
      case 7:
        return 0;
      case 3:
      case 4:
        return 103;
      case 5:
      case 6:
        return 105;
      default:
        return p->Key();
    }
  }
  // Handle equality, as the platform decides it.
  static bool HandlesEqual(const ZYNIEscObserver_var& iA,
                           const ZYNIEscObserver_var& iB) {
    if (!iA || !iB) return !iA && !iB;
    if (iA.GetPointer() == iB.GetPointer()) return true;
    return IdOf(iA) != 0 && IdOf(iA) == IdOf(iB);
  }
  static int ModelLocate(const Model& iModel, const ZYNIEscObserver_var& iH,
                         int iStart) {
    for (int p = iStart; p <= static_cast<int>(iModel.size()); ++p)
      if (IdOf(iModel[p - 1]) == IdOf(iH)) return p;
    return 0;
  }

  void Check(const Tracked& iT, const char* iName) {
    ASSERT_EQ(iT._List.Size(), static_cast<int>(iT._Model.size())) << iName;
    std::vector<ZYNBaseUnknown*> expected;
    for (const auto& h : iT._Model) expected.push_back(h.GetPointer());
    ASSERT_EQ(PointersOf(iT._List), expected) << iName;
    ASSERT_EQ(CapacityOf(iT._List), iT._iCapacity) << iName;
    ASSERT_EQ(UsesBuiltInBuffer(iT._List), iT._iCapacity == 1) << iName;
    ASSERT_TRUE(TailIsNull(iT._List)) << iName;
  }
  void CheckAll() {
    Check(m_A, "A");
    Check(m_B, "B");
    Check(m_R, "R");
    // Each object: the pool's handle, and one reference per occurrence in a
    // list and in its model.
    for (size_t i = 1; i < m_Pool.size(); ++i) {
      unsigned long occurrences = 0;
      for (Tracked* t : {&m_A, &m_B, &m_R})
        for (const auto& h : t->_Model)
          occurrences += h.GetPointer() == m_Pool[i].GetPointer();
      ASSERT_EQ(RefsOf(m_Pool[i]), 1 + 2 * occurrences) << "object " << i;
    }
    for (const auto& identity : m_Identities)
      ASSERT_EQ(identity.GetPointer()->ReferenceCount(), 3u);
  }

  int Rand(int iBelow) {
    return static_cast<int>(m_Rng() % static_cast<unsigned>(iBelow));
  }
  const ZYNIEscObserver_var& PoolHandle() {
    return m_Pool[static_cast<size_t>(Rand(static_cast<int>(m_Pool.size())))];
  }

  void Step();
  void StepOn(Tracked& t, Tracked& other);

  std::mt19937 m_Rng;
  std::vector<ZYNIEscObserver_var> m_Pool;
  ZYNBaseUnknown_var m_Identities[2];
  Tracked m_A;
  Tracked m_B;
  Tracked m_R;
};

void ObserverListModelTest::Step() {
  if (Rand(5) == 0)
    StepOn(m_B, m_A);
  else
    StepOn(m_A, m_B);
  if (Rand(40) == 0) {
    m_R._List.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    m_R._Model.clear();
    m_R._iCapacity = 1;
  }
}

void ObserverListModelTest::StepOn(Tracked& t, Tracked& other) {
  ObserverList& list = t._List;
  Model& model = t._Model;
  int size = static_cast<int>(model.size());
  // Keep lists short enough for quadratic checks, long enough to grow.
  int op = size > 40 && Rand(2) == 0 ? 10 : Rand(28);
  // A position of an element, when there is one.
  int k = size > 0 ? 1 + Rand(size) : 0;
  switch (op) {
    case 0: {
      const ZYNIEscObserver_var& h = PoolHandle();
      t.GrowByOne();
      list.Append(h);
      model.push_back(h);
      break;
    }
    case 1:
      if (!k) break;
      t.GrowByOne();
      model.push_back(model[k - 1]);
      list.Append(list[k]);
      break;
    case 2:
      t.GrowTo(size + static_cast<int>(other._Model.size()));
      list.Append(other._List);
      model.insert(model.end(), other._Model.begin(), other._Model.end());
      break;
    case 3: {
      if (size > 20) break;
      t.GrowTo(2 * size);
      list.Append(list);
      Model copy = model;
      model.insert(model.end(), copy.begin(), copy.end());
      break;
    }
    case 4:
    case 5:
    case 6: {
      int iPos = 1 + Rand(size + 1);
      ZYNIEscObserver_var value = op == 5 && k ? model[k - 1] : PoolHandle();
      t.GrowByOne();
      model.insert(model.begin() + (iPos - 1), value);
      if (op == 5 && k)
        list.InsertAt(iPos, list[k]);
      else if (op == 6)
        list.InsertAfter(iPos - 1, value);
      else
        list.InsertAt(iPos, value);
      break;
    }
    case 7:
    case 8: {
      if (!k) break;
      int iPos = 1 + Rand(size);
      if (op == 8) {
        model[iPos - 1] = ZYNIEscObserver_var(model[k - 1]);
        list.Replace(iPos, list[k]);
      } else {
        const ZYNIEscObserver_var& h = PoolHandle();
        model[iPos - 1] = h;
        list.Replace(iPos, h);
      }
      break;
    }
    case 9: {
      if (!k) break;
      int j = 1 + Rand(size);
      std::swap(model[k - 1], model[j - 1]);
      list.Swap(k, j);
      break;
    }
    case 10:
      if (!k) break;
      model.erase(model.begin() + (k - 1));
      list.RemovePosition(k);
      break;
    case 11: {
      bool bRelease = Rand(2) == 0;
      list.RemoveAll(bRelease ? ZYNCollec::ReleaseAllocatedMemory
                              : ZYNCollec::KeepAllocatedMemory);
      model.clear();
      if (bRelease) t._iCapacity = 1;
      break;
    }
    case 12: {
      int n = Rand(size + 7);
      int fill = Rand(3);
      ZYNIEscObserver_var value;
      const ZYNIEscObserver_var* pFill = nullptr;
      if (fill == 1) {
        pFill = &PoolHandle();
        value = *pFill;
      } else if (fill == 2 && k) {
        pFill = &list[k];
        value = model[k - 1];
      }
      if (n > size) t.GrowTo(n);
      model.resize(static_cast<size_t>(n), value);
      list.Size(n, pFill);
      break;
    }
    case 13: {
      int n = Rand(2 * size + 4);
      t.GrowTo(n);
      list.Max(n);
      break;
    }
    case 14: {
      int which = Rand(3);
      if (which == 0) {
        t.GrowTo(static_cast<int>(other._Model.size()));
        list = other._List;
        model = other._Model;
      } else if (which == 1) {
        other.GrowTo(size);
        other._List = list;
        other._Model = model;
      } else {
        ObserverList& self = list;
        list = self;
      }
      break;
    }
    case 15: {
      ObserverList copy(list);
      ASSERT_EQ(PointersOf(copy), PointersOf(list));
      ASSERT_EQ(CapacityOf(copy), size > 1 ? size : 1);
      ASSERT_TRUE(copy == list);
      break;
    }
    case 16: {
      const ZYNIEscObserver_var& h = PoolHandle();
      int iStart = 1 + Rand(size + 2);
      ASSERT_EQ(list.Locate(h, iStart), ModelLocate(model, h, iStart));
      break;
    }
    case 17: {
      const ZYNIEscObserver_var& h = PoolHandle();
      int expected = 0;
      for (const auto& e : model) expected += IdOf(e) == IdOf(h);
      ASSERT_EQ(list.NbOccur(h), expected);
      break;
    }
    case 18: {
      bool bFromList = k && Rand(2);
      ZYNIEscObserver_var h = bFromList ? model[k - 1] : PoolHandle();
      int p = ModelLocate(model, h, 1);
      if (p) model.erase(model.begin() + (p - 1));
      ASSERT_EQ(bFromList ? list.RemoveValue(list[k]) : list.RemoveValue(h), p);
      break;
    }
    case 19: {
      if (Rand(4) == 0) {
        ASSERT_EQ(list.Remove(list), size);
        model.clear();
        t._iCapacity = 1;
        break;
      }
      int expected = 0;
      for (const auto& e : other._Model) {
        int p = ModelLocate(model, e, 1);
        if (p) {
          model.erase(model.begin() + (p - 1));
          ++expected;
        }
      }
      ASSERT_EQ(list.Remove(other._List), expected);
      break;
    }
    case 20: {
      int expected = 0;
      Model kept;
      for (const auto& e : model)
        if (IdOf(e) == 0)
          ++expected;
        else
          kept.push_back(e);
      model = kept;
      ASSERT_EQ(list.RemoveNulls(), expected);
      break;
    }
    case 21:
    case 22: {
      std::set<int> seen;
      Model kept;
      Model removed;
      for (const auto& e : model) {
        int id = IdOf(e);
        if (id != 0 && !seen.insert(id).second)
          removed.push_back(e);
        else
          kept.push_back(e);
      }
      model = kept;
      if (op == 21) {
        ASSERT_EQ(list.RemoveDuplicates(), static_cast<int>(removed.size()));
      } else if (Rand(4) == 0) {
        list.RemoveDuplicates(list);
        model.insert(model.end(), removed.begin(), removed.end());
      } else {
        for (const auto& e : removed) {
          other.GrowByOne();
          other._Model.push_back(e);
        }
        list.RemoveDuplicates(other._List);
      }
      break;
    }
    case 23: {
      int which = Rand(4);
      const Tracked& second = which == 1 ? t : other;
      Tracked& result = which == 2 ? t : (which == 3 ? other : m_R);
      Model appended;
      if (&second == &t) {
        appended = model;
      } else if (!model.empty() && !second._Model.empty()) {
        std::set<int> inSecond;
        for (const auto& e : second._Model) inSecond.insert(IdOf(e));
        for (int i = size - 1; i >= 0; --i)
          if (inSecond.count(IdOf(model[static_cast<size_t>(i)])))
            appended.push_back(model[static_cast<size_t>(i)]);
      }
      if (&second == &t) {
        result.GrowTo(static_cast<int>(result._Model.size() + appended.size()));
      } else {
        for (size_t i = 0; i < appended.size(); ++i) {
          result.GrowByOne();
          result._Model.push_back(ZYNIEscObserver_var());
        }
        result._Model.resize(result._Model.size() - appended.size());
      }
      ObserverList::Intersection(list, second._List, result._List);
      result._Model.insert(result._Model.end(), appended.begin(),
                           appended.end());
      break;
    }
    case 24: {
      list.QuickSort(CompareByKey);
      Model sorted;
      for (int i = 1; i <= list.Size(); ++i) sorted.push_back(list[i]);
      for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(CompareByKey(&sorted[i - 1], &sorted[i]), 0);
      std::vector<ZYNBaseUnknown*> a, b;
      for (const auto& e : sorted) a.push_back(e.GetPointer());
      for (const auto& e : model) b.push_back(e.GetPointer());
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      ASSERT_EQ(a, b);
      model = sorted;
      break;
    }
    case 25: {
      bool equal = model.size() == other._Model.size();
      for (size_t i = 0; equal && i < model.size(); ++i)
        equal = HandlesEqual(model[i], other._Model[i]);
      ASSERT_EQ(list == other._List, equal ? 1 : 0);
      ASSERT_EQ(list != other._List, equal ? 0 : 1);
      ASSERT_EQ(list == list, 1);
      break;
    }
    case 26: {
      const ZYNIEscObserver_var& h = PoolHandle();
      other.GrowByOne();
      other._List.Append(h);
      other._Model.push_back(h);
      break;
    }
    case 27:
      if (!other._Model.empty()) {
        other._Model.pop_back();
        other._List.RemovePosition(other._List.Size());
      }
      break;
  }
}

TEST_F(ObserverListModelTest, SeededSequencesAgreeWithTheModel) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    m_Rng.seed(seed);
    for (Tracked* t : {&m_A, &m_B, &m_R}) {
      t->_List.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
      t->_Model.clear();
      t->_iCapacity = 1;
    }
    for (int step = 0; step < 4000; ++step) {
      ASSERT_NO_FATAL_FAILURE(Step()) << "step " << step;
      ASSERT_NO_FATAL_FAILURE(CheckAll()) << "step " << step;
    }
  }
  for (Tracked* t : {&m_A, &m_B, &m_R}) {
    t->_List.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    t->_Model.clear();
  }
}

}  // namespace
}  // namespace zyntest
