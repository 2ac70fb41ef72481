// Fuzz target: the observer list, driven by a stream of operations. Each
// operation takes one byte and its arguments from the following bytes; the
// same operation is applied to a std::vector model of pool indices.
#include <algorithm>
#include <set>
#include <vector>

#include "ZYNFuzzTargets.h"
#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNTestObservers.h"

namespace {

using zyntest::AsTestObserver;
using zyntest::CompareByKey;
using List = ZYNListValZYNIEscObserver_var;
using Model = std::vector<int>;  // pool indices, 0 the null handle

constexpr int kPoolSize = 9;    // the null handle and 8 observers
constexpr int kMaxLength = 64;  // lists stay short: checks are quadratic

int Length(const Model& iModel) { return static_cast<int>(iModel.size()); }

class Driver {
 public:
  Driver(const std::uint8_t* ipData, std::size_t iSize)
      : m_pData(ipData), m_pEnd(ipData + iSize) {
    m_Pool.emplace_back();
    for (int key = 1; key < kPoolSize; ++key)
      m_Pool.push_back(zyntest::MakeObserver(key));
    m_Identity[0] = zyntest::MakeIdentity();
    m_Identity[1] = zyntest::MakeIdentity();
    // 3 and 4 count as one element, 5 and 6 as another; 7 has a null
    // implementation pointer.
    AsTestObserver(m_Pool[3])->SetIdentity(m_Identity[0].GetPointer());
    AsTestObserver(m_Pool[4])->SetIdentity(m_Identity[0].GetPointer());
    AsTestObserver(m_Pool[5])->SetIdentity(m_Identity[1].GetPointer());
    AsTestObserver(m_Pool[6])->SetIdentity(m_Identity[1].GetPointer());
    AsTestObserver(m_Pool[7])->SetAnswersNothing(true);
  }
  ~Driver() {
    for (int i = 3; i <= 6; ++i)
      AsTestObserver(m_Pool[i])->SetIdentity(nullptr);
  }

  void Run() {
    while (m_pData != m_pEnd) {
      const std::uint8_t op = Next();
      const int iSide = op & 1;
      Step(op >> 1, m_Lists[iSide], m_Models[iSide], m_Lists[1 - iSide],
           m_Models[1 - iSide]);
      CheckAll();
    }
    for (int i = 0; i < 3; ++i) {
      m_Lists[i].RemoveAll();
      m_Models[i].clear();
    }
    CheckAll();
  }

 private:
  std::uint8_t Next() { return m_pData == m_pEnd ? 0 : *m_pData++; }
  // A number in [0, iBelow).
  int Pick(int iBelow) { return iBelow > 0 ? Next() % iBelow : 0; }
  int PickPool() { return Pick(kPoolSize); }

  // What the list compares: the implementation pointer, by pool index.
  static int IdOf(int iIndex) {
    switch (iIndex) {
      case 7:
        return 0;
      case 4:
        return 3;
      case 6:
        return 5;
      default:
        return iIndex;
    }
  }
  // Handle equality: the same object, or the same implementation.
  static bool HandlesEqual(int iA, int iB) {
    if (iA == 0 || iB == 0) return iA == iB;
    return iA == iB || (IdOf(iA) != 0 && IdOf(iA) == IdOf(iB));
  }
  static int Locate(const Model& iModel, int iIndex, int iStart) {
    for (int p = iStart; p <= static_cast<int>(iModel.size()); ++p)
      if (IdOf(iModel[p - 1]) == IdOf(iIndex)) return p;
    return 0;
  }
  int IndexOf(const ZYNIEscObserver_var& iHandle) const {
    for (int i = 0; i < kPoolSize; ++i)
      if (m_Pool[i].GetPointer() == iHandle.GetPointer()) return i;
    zynfuzz::CheckFailed("the list holds an object of the pool", __FILE__,
                         __LINE__);
  }

  void Step(int iOp, List& list, Model& model, List& other, Model& otherModel);
  void CheckAll() const;

  const std::uint8_t* m_pData;
  const std::uint8_t* m_pEnd;
  std::vector<ZYNIEscObserver_var> m_Pool;
  ZYNBaseUnknown_var m_Identity[2];
  // Two lists the operations work on, and a third that collects
  // intersections.
  List m_Lists[3];
  Model m_Models[3];
};

void Driver::Step(int iOp, List& list, Model& model, List& other,
                  Model& otherModel) {
  const int size = Length(model);
  const bool bFull = size >= kMaxLength;
  // A position of an element, 0 when empty.
  const int k = size ? 1 + Pick(size) : 0;
  switch (iOp % 26) {
    case 0: {
      if (bFull) break;
      int h = PickPool();
      list.Append(m_Pool[h]);
      model.push_back(h);
      break;
    }
    case 1:
      if (bFull || !k) break;
      list.Append(list[k]);
      model.push_back(model[k - 1]);
      break;
    case 2:
      if (size + Length(otherModel) > kMaxLength) break;
      list.Append(other);
      model.insert(model.end(), otherModel.begin(), otherModel.end());
      break;
    case 3: {
      if (2 * size > kMaxLength) break;
      list.Append(list);
      Model copy = model;
      model.insert(model.end(), copy.begin(), copy.end());
      break;
    }
    case 4:
    case 5:
    case 6: {
      if (bFull) break;
      const int iPos = 1 + Pick(size + 1);
      if (iOp % 26 == 5 && k) {
        model.insert(model.begin() + (iPos - 1), model[k - 1]);
        list.InsertAt(iPos, list[k]);
      } else {
        const int h = PickPool();
        model.insert(model.begin() + (iPos - 1), h);
        if (iOp % 26 == 6)
          list.InsertAfter(iPos - 1, m_Pool[h]);
        else
          list.InsertAt(iPos, m_Pool[h]);
      }
      break;
    }
    case 7:
    case 8: {
      if (!k) break;
      const int iPos = 1 + Pick(size);
      if (iOp % 26 == 8) {
        model[iPos - 1] = model[k - 1];
        list.Replace(iPos, list[k]);
      } else {
        const int h = PickPool();
        model[iPos - 1] = h;
        list.Replace(iPos, m_Pool[h]);
      }
      break;
    }
    case 9: {
      if (!k) break;
      const int j = 1 + Pick(size);
      std::swap(model[k - 1], model[j - 1]);
      list.Swap(k, j);
      break;
    }
    case 10:
      if (!k) break;
      model.erase(model.begin() + (k - 1));
      list.RemovePosition(k);
      break;
    case 11:
      list.RemoveAll(Pick(2) ? ZYNCollec::ReleaseAllocatedMemory
                             : ZYNCollec::KeepAllocatedMemory);
      model.clear();
      break;
    case 12: {
      const int n = Pick(kMaxLength + 1);
      const int fill = Pick(3);
      int value = 0;
      const ZYNIEscObserver_var* pFill = nullptr;
      if (fill == 1) {
        value = PickPool();
        pFill = &m_Pool[value];
      } else if (fill == 2 && k) {
        value = model[k - 1];
        pFill = &list[k];
      }
      model.resize(static_cast<size_t>(n), value);
      list.Size(n, pFill);
      break;
    }
    case 13:
      list.Max(Pick(2 * kMaxLength));
      break;
    case 14:
      switch (Pick(3)) {
        case 0:
          list = other;
          model = otherModel;
          break;
        case 1:
          other = list;
          otherModel = model;
          break;
        default: {
          List& self = list;
          list = self;
        }
      }
      break;
    case 15: {
      List copy(list);
      ZYN_FUZZ_CHECK(copy.Size() == size);
      ZYN_FUZZ_CHECK(copy == list);
      for (int i = 1; i <= size; ++i)
        ZYN_FUZZ_CHECK(copy[i].GetPointer() == list[i].GetPointer());
      break;
    }
    case 16: {
      const int h = PickPool();
      const int iStart = 1 + Pick(size + 2);
      ZYN_FUZZ_CHECK(list.Locate(m_Pool[h], iStart) ==
                     Locate(model, h, iStart));
      break;
    }
    case 17: {
      const int h = PickPool();
      int expected = 0;
      for (int e : model) expected += IdOf(e) == IdOf(h);
      ZYN_FUZZ_CHECK(list.NbOccur(m_Pool[h]) == expected);
      break;
    }
    case 18: {
      const bool bFromList = k && Pick(2);
      const int h = bFromList ? model[k - 1] : PickPool();
      const int p = Locate(model, h, 1);
      if (p) model.erase(model.begin() + (p - 1));
      ZYN_FUZZ_CHECK((bFromList ? list.RemoveValue(list[k])
                                : list.RemoveValue(m_Pool[h])) == p);
      break;
    }
    case 19: {
      if (Pick(4) == 0) {
        ZYN_FUZZ_CHECK(list.Remove(list) == size);
        model.clear();
        break;
      }
      int expected = 0;
      for (int e : otherModel)
        if (const int p = Locate(model, e, 1)) {
          model.erase(model.begin() + (p - 1));
          ++expected;
        }
      ZYN_FUZZ_CHECK(list.Remove(other) == expected);
      break;
    }
    case 20: {
      const auto nulls = std::count_if(model.begin(), model.end(),
                                       [](int e) { return IdOf(e) == 0; });
      std::erase_if(model, [](int e) { return IdOf(e) == 0; });
      ZYN_FUZZ_CHECK(list.RemoveNulls() == nulls);
      break;
    }
    case 21:
    case 22: {
      std::set<int> seen;
      Model kept;
      Model removed;
      for (int e : model)
        (IdOf(e) != 0 && !seen.insert(IdOf(e)).second ? removed : kept)
            .push_back(e);
      if (iOp % 26 == 21) {
        model = kept;
        ZYN_FUZZ_CHECK(list.RemoveDuplicates() ==
                       static_cast<int>(removed.size()));
      } else if (Pick(4) == 0) {
        model = kept;
        model.insert(model.end(), removed.begin(), removed.end());
        list.RemoveDuplicates(list);
      } else if (Length(otherModel) + Length(removed) <= kMaxLength) {
        model = kept;
        otherModel.insert(otherModel.end(), removed.begin(), removed.end());
        list.RemoveDuplicates(other);
      }
      break;
    }
    case 23: {
      // Second list and result: (other, collector), (self, collector),
      // (other, self), (other, other).
      const int which = Pick(4);
      const List& second = which == 1 ? list : other;
      const Model& secondModel = which == 1 ? model : otherModel;
      List& result = which == 2 ? list : (which == 3 ? other : m_Lists[2]);
      Model& resultModel =
          which == 2 ? model : (which == 3 ? otherModel : m_Models[2]);
      Model appended;
      if (which == 1) {
        appended = model;
      } else {
        std::set<int> inSecond;
        for (int e : secondModel) inSecond.insert(IdOf(e));
        for (int i = size - 1; i >= 0; --i)
          if (inSecond.count(IdOf(model[static_cast<size_t>(i)])))
            appended.push_back(model[static_cast<size_t>(i)]);
        if (secondModel.empty()) appended.clear();
      }
      if (Length(resultModel) + Length(appended) > kMaxLength) {
        if (&result != &m_Lists[2]) break;
        m_Lists[2].RemoveAll();
        m_Models[2].clear();
      }
      List::Intersection(list, second, result);
      resultModel.insert(resultModel.end(), appended.begin(), appended.end());
      break;
    }
    case 24: {
      list.QuickSort(CompareByKey);
      Model sorted;
      for (int i = 1; i <= list.Size(); ++i) sorted.push_back(IndexOf(list[i]));
      // Keys are the pool indices, the null handle first.
      ZYN_FUZZ_CHECK(std::is_sorted(sorted.begin(), sorted.end()));
      Model expected = model;
      std::sort(expected.begin(), expected.end());
      ZYN_FUZZ_CHECK(sorted == expected);
      model = sorted;
      break;
    }
    case 25: {
      bool bEqual = model.size() == otherModel.size();
      for (size_t i = 0; bEqual && i < model.size(); ++i)
        bEqual = HandlesEqual(model[i], otherModel[i]);
      ZYN_FUZZ_CHECK((list == other) == (bEqual ? 1 : 0));
      ZYN_FUZZ_CHECK((list != other) == (bEqual ? 0 : 1));
      ZYN_FUZZ_CHECK((list == list) == 1);
      break;
    }
  }
}

void Driver::CheckAll() const {
  int occurrences[kPoolSize] = {};
  for (int i = 0; i < 3; ++i) {
    const List& list = m_Lists[i];
    const Model& model = m_Models[i];
    ZYN_FUZZ_CHECK(list.Size() == static_cast<int>(model.size()));
    for (int p = 1; p <= list.Size(); ++p) {
      ZYN_FUZZ_CHECK(list[p].GetPointer() ==
                     m_Pool[static_cast<size_t>(model[p - 1])].GetPointer());
      ++occurrences[model[p - 1]];
    }
  }
  // One reference for the pool, one per element that holds the object.
  for (int i = 1; i < kPoolSize; ++i)
    ZYN_FUZZ_CHECK(m_Pool[i].GetPointer()->ReferenceCount() ==
                   1ul + static_cast<unsigned long>(occurrences[i]));
}

}  // namespace

namespace zynfuzz {

int ObserverList(const std::uint8_t* ipData, std::size_t iSize) {
  const long nAlive = ZYNGetLiveObjectCount();
  {
    Driver driver(ipData, iSize);
    driver.Run();
  }
  ZYN_FUZZ_CHECK(ZYNGetLiveObjectCount() == nAlive);
  return 0;
}

}  // namespace zynfuzz
