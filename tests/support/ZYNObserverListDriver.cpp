/*
 * Checks an observer list by doing everything twice, once on the real list and once on a plain
 * vector of pool indices. RunObserverListDriver builds a Driver, whose Run alternates Step and
 * CheckAll until the choices or the step limit end it. StepOn draws an operation and its
 * arguments, applies them to list and model, and predicts the capacity the list must then have. A
 * broken check throws CheckFailure, which Run turns into the returned message. Draws happen in a
 * fixed order, so the same seed or bytes replay the same run, and an added or moved draw changes
 * the meaning of those after it.
 */
#include "ZYNObserverListDriver.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNObserverListFields.h"
#include "ZYNTestObservers.h"

namespace zyntest {

// The remainder maps the generator's number into the range, so 13 with iBelow 5 gives 3. iBelow
// must be at least 1, since 0 would divide by zero.
int SeededChoices::Pick(int iBelow) {
  return static_cast<int>(m_Rng() % static_cast<unsigned>(iBelow));
}

// One byte makes one choice: 200 drawn for the 28 operations gives 200 % 28 = 4, InsertAt. At the
// end the pointer stays put and the answer is 0, so a step that runs out of bytes halfway still
// completes.
int ByteChoices::Pick(int iBelow) {
  if (m_pData == m_pEnd) return 0;
  return *m_pData++ % iBelow;
}

namespace {

using List = ZYNListValZYNIEscObserver_var;
using Model = std::vector<int>;  // pool indices, 0 the null handle

// The null handle and observers with keys 1 to 10, each at the index of its
// key: 3 and 4 count as one element, 5 and 6 as another, and 7 answers no
// implementation pointer.
constexpr int kPoolSize = 11;
// Lists stay short enough for the quadratic checks, long enough to grow.
constexpr int kMaxLength = 64;

// The index of a name is its case number in StepOn, so the two must keep the same order. StepOn
// also picks entry 10, RemovePosition, by number.
const char* const kOperations[] = {"Append",
                                   "AppendOwnElement",
                                   "AppendList",
                                   "AppendItself",
                                   "InsertAt",
                                   "InsertOwnElementAt",
                                   "InsertAfter",
                                   "Replace",
                                   "ReplaceWithOwnElement",
                                   "Swap",
                                   "RemovePosition",
                                   "RemoveAll",
                                   "Size",
                                   "Max",
                                   "Assign",
                                   "CopyConstruct",
                                   "Locate",
                                   "NbOccur",
                                   "RemoveValue",
                                   "Remove",
                                   "RemoveNulls",
                                   "RemoveDuplicates",
                                   "RemoveDuplicatesInto",
                                   "Intersection",
                                   "QuickSort",
                                   "Compare",
                                   "AppendToOther",
                                   "RemoveLastOfOther"};
// Taken from the table, so a new name widens the draw at once; without a matching case in StepOn
// it would be a step that does nothing.
constexpr int kOperationCount =
    static_cast<int>(sizeof(kOperations) / sizeof(kOperations[0]));

// A broken check, on its way to the step that made it.
struct CheckFailure {
  // Points to a string literal, so it stays valid after the throw has unwound the step.
  const char* _pCondition;
  int _iLine;
};

// An expression, so it can be the whole body of a loop. The condition is evaluated once, which
// matters where it changes the list, as with list.Remove(list).
#define ZYN_DRIVER_CHECK(cond) \
  ((cond) ? (void)0 : throw CheckFailure{#cond, __LINE__})

int Length(const Model& iModel) { return static_cast<int>(iModel.size()); }

// What the list compares: the implementation pointer, by pool index.
int IdOf(int iIndex) {
  // Index 7 gets the id of the null handle, so Locate, NbOccur and RemoveNulls are expected to
  // treat the two alike.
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
bool HandlesEqual(int iA, int iB) {
  // Differs from comparing ids: null equals only null, while 7 equals itself but not null,
  // although both have id 0.
  if (iA == 0 || iB == 0) return iA == iB;
  return iA == iB || (IdOf(iA) != 0 && IdOf(iA) == IdOf(iB));
}
// Positions count from 1 and 0 means not found, also when iStart lies past the end. In {5, 4, 3},
// a search for 3 from position 1 gives 2, because 4 has the same id.
int ModelLocate(const Model& iModel, int iIndex, int iStart) {
  for (int p = iStart; p <= Length(iModel); ++p)
    if (IdOf(iModel[static_cast<size_t>(p - 1)]) == IdOf(iIndex)) return p;
  return 0;
}

// A list, its model and the capacity the storage rules predict.
struct Tracked {
  List _List;
  Model _Model;
  // A new list holds one element in its built-in buffer; Check takes a capacity of 1 to mean
  // exactly that buffer.
  int _iCapacity = 1;

  // Growth by single elements doubles a full list: 1, 2, 4, 8. Call it before the model gets the
  // new element, because it compares the old length with the capacity.
  void GrowByOne() {
    if (Length(_Model) == _iCapacity) _iCapacity *= 2;
  }
  // Growth to a known count is exact and never shrinks: 3 elements plus 2 in a capacity of 4 give
  // 5, not 8.
  void GrowTo(int iCount) { _iCapacity = std::max(_iCapacity, iCount); }
  void Clear() {
    _List.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _Model.clear();
    _iCapacity = 1;
  }
};

// Owns the observer pool, the shared identities and the three tracked lists. The pool is declared
// before the lists, so it is destroyed after them.
class Driver {
 public:
  // Slot 0 takes an empty handle and slot i the observer with key i. Observers 3 and 4 then share
  // the first identity, 5 and 6 the second, which is what IdOf mirrors.
  explicit Driver(ObserverListChoices& ioChoices) : m_Choices(ioChoices) {
    m_Pool.emplace_back();
    for (int key = 1; key < kPoolSize; ++key)
      m_Pool.push_back(MakeObserver(key));
    m_Identities[0] = MakeIdentity();
    m_Identities[1] = MakeIdentity();
    AsTestObserver(m_Pool[3])->SetIdentity(m_Identities[0].GetPointer());
    AsTestObserver(m_Pool[4])->SetIdentity(m_Identities[0].GetPointer());
    AsTestObserver(m_Pool[5])->SetIdentity(m_Identities[1].GetPointer());
    AsTestObserver(m_Pool[6])->SetIdentity(m_Identities[1].GetPointer());
    AsTestObserver(m_Pool[7])->SetAnswersNothing(true);
  }
  // Also runs after a failed check, when Run has skipped its own emptying. The lists let go of
  // their elements first, then the observers of the shared identities.
  ~Driver() {
    for (Tracked* t : {&m_A, &m_B, &m_R}) t->Clear();
    for (int i = 3; i <= 6; ++i)
      AsTestObserver(m_Pool[i])->SetIdentity(nullptr);
  }
  // A copy would hold further references to the observers, and the exact counts in CheckAll would
  // no longer hold.
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // iStep and pOperation live outside the try block so that the handler can name the failing step.
  // With iMaxSteps 0 only the fresh and the emptied lists are checked.
  std::string Run(int iMaxSteps) {
    int iStep = 0;
    const char* pOperation = "start";
    try {
      CheckAll();
      for (; iMaxSteps < 0 || iStep < iMaxSteps; ++iStep) {
        // Asked only between steps, so a step that has begun is always carried through.
        if (m_Choices.Done()) break;
        pOperation = "choice";
        Step(pOperation);
        CheckAll();
      }
      pOperation = "emptying";
      for (Tracked* t : {&m_A, &m_B, &m_R}) t->Clear();
      CheckAll();
    } catch (const CheckFailure& failure) {
      std::ostringstream message;
      message << "step " << iStep << " (" << pOperation
              << "): " << failure._pCondition << " (line " << failure._iLine
              << ")";
      return message.str();
    }
    return "";
  }

 private:
  // A choice with one possible outcome consumes nothing from the source; 0 and 1 both give 0.
  // Callers can therefore pass a size that may be 0.
  int Pick(int iBelow) { return iBelow > 1 ? m_Choices.Pick(iBelow) : 0; }
  int PickPool() { return Pick(kPoolSize); }
  // Returns the pool's own handle, not a copy, because the Size operation keeps its address until
  // the list call.
  const ZYNIEscObserver_var& Handle(int iIndex) const {
    return m_Pool[static_cast<size_t>(iIndex)];
  }
  // Searches by pointer, not by id, so that 3 and 4 stay distinct. An object from outside the pool
  // ends the run as a failed check.
  int IndexOf(const ZYNIEscObserver_var& iHandle) const {
    for (int i = 0; i < kPoolSize; ++i)
      if (Handle(i).GetPointer() == iHandle.GetPointer()) return i;
    throw CheckFailure{"the list holds only objects of the pool", __LINE__};
  }

  // One operation on one of the two working lists (the other one serves as
  // argument); now and then the collector of intersections is emptied.
  void Step(const char*& oOperation) {
    // One step in five works on m_B. When a byte source has run out, this draw is 0 and m_B is
    // chosen.
    const bool bOnB = Pick(5) == 0;
    StepOn(bOnB ? m_B : m_A, bOnB ? m_A : m_B, oOperation);
    if (Pick(40) == 0) m_R.Clear();
  }
  void StepOn(Tracked& t, Tracked& other, const char*& oOperation);
  void Check(const Tracked& iT) const;
  void CheckAll() const;

  ObserverListChoices& m_Choices;
  std::vector<ZYNIEscObserver_var> m_Pool;
  ZYNBaseUnknown_var m_Identities[2];
  Tracked m_A;
  Tracked m_B;
  Tracked m_R;  // collects intersections
};

// Each case changes list and model in the same way and sets the expected capacity; Run compares
// them afterwards. A case whose arguments do not fit leaves both alone, and the step still counts.
void Driver::StepOn(Tracked& t, Tracked& other, const char*& oOperation) {
  List& list = t._List;
  Model& model = t._Model;
  // The length before the operation; the cases go on using it after the model has changed.
  const int size = Length(model);
  // Long lists shrink more often than they grow.
  const int op = size > 40 && Pick(2) == 0 ? 10 : Pick(kOperationCount);
  oOperation = kOperations[op];
  const bool bFull = size >= kMaxLength;
  // A position of an element, 0 when empty.
  const int k = size ? 1 + Pick(size) : 0;
  switch (op) {
    case 0: {
      if (bFull) break;
      const int h = PickPool();
      t.GrowByOne();
      list.Append(Handle(h));
      model.push_back(h);
      break;
    }
    case 1:
      if (bFull || !k) break;
      // list[k] refers to the list's own storage. With 4 elements in a capacity of 4, Append has
      // to move to new storage while its argument still lies in the old one.
      t.GrowByOne();
      model.push_back(model[k - 1]);
      list.Append(list[k]);
      break;
    case 2:
      if (size + Length(other._Model) > kMaxLength) break;
      t.GrowTo(size + Length(other._Model));
      list.Append(other._List);
      model.insert(model.end(), other._Model.begin(), other._Model.end());
      break;
    case 3: {
      if (2 * size > kMaxLength) break;
      t.GrowTo(2 * size);
      list.Append(list);
      // A vector may not insert a range of its own elements, so the model doubles from a copy.
      const Model copy = model;
      model.insert(model.end(), copy.begin(), copy.end());
      break;
    }
    case 4:
    case 5:
    case 6: {
      if (bFull) break;
      // Ranges over 1 to size + 1, the last meaning behind the end. InsertAfter takes the position
      // before it, so iPos 1 becomes InsertAfter(0).
      const int iPos = 1 + Pick(size + 1);
      const bool bOwn = op == 5 && k;
      // Read before the insertion shifts the model. On an empty list operation 5 has no own
      // element and inserts one from the pool.
      const int h = bOwn ? model[k - 1] : PickPool();
      t.GrowByOne();
      model.insert(model.begin() + (iPos - 1), h);
      if (bOwn)
        list.InsertAt(iPos, list[k]);
      else if (op == 6)
        list.InsertAfter(iPos - 1, Handle(h));
      else
        list.InsertAt(iPos, Handle(h));
      break;
    }
    case 7:
    case 8: {
      if (!k) break;
      const int iPos = 1 + Pick(size);
      if (op == 8) {
        model[iPos - 1] = model[k - 1];
        list.Replace(iPos, list[k]);
      } else {
        const int h = PickPool();
        model[iPos - 1] = h;
        list.Replace(iPos, Handle(h));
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
    case 11: {
      // Only a release brings the capacity back to 1; with KeepAllocatedMemory it stays, and every
      // slot must then be null.
      const bool bRelease = Pick(2) == 0;
      list.RemoveAll(bRelease ? ZYNCollec::ReleaseAllocatedMemory
                              : ZYNCollec::KeepAllocatedMemory);
      model.clear();
      if (bRelease) t._iCapacity = 1;
      break;
    }
    case 12: {
      // Gives 0 to size + 6, at most kMaxLength, so the list shrinks, keeps its size or grows.
      // Without a fill value, or with fill 2 on an empty list, new elements are null handles.
      const int n = Pick(std::min(size + 7, kMaxLength + 1));
      const int fill = Pick(3);
      int value = 0;
      const ZYNIEscObserver_var* pFill = nullptr;
      if (fill == 1) {
        value = PickPool();
        pFill = &Handle(value);
      } else if (fill == 2 && k) {
        value = model[k - 1];
        pFill = &list[k];
      }
      if (n > size) t.GrowTo(n);
      model.resize(static_cast<size_t>(n), value);
      list.Size(n, pFill);
      break;
    }
    case 13: {
      // A request below the current capacity must change nothing; with 5 elements n runs from 0 to
      // 13.
      const int n = Pick(2 * size + 4);
      t.GrowTo(n);
      list.Max(n);
      break;
    }
    case 14:
      switch (Pick(3)) {
        case 0:
          // Assignment grows the target to the source's length but keeps a larger capacity: 3
          // elements assigned to a capacity of 8 leave 8.
          t.GrowTo(Length(other._Model));
          list = other._List;
          model = other._Model;
          break;
        case 1:
          other.GrowTo(size);
          other._List = list;
          other._Model = model;
          break;
        default: {
          List& self = list;
          list = self;
        }
      }
      break;
    case 15: {
      // A copy gets the capacity of its length, at least 1, whatever the source had. It dies with
      // this block, so its references are gone before CheckAll counts them.
      const List copy(list);
      ZYN_DRIVER_CHECK(copy.Size() == size);
      ZYN_DRIVER_CHECK(CapacityOf(copy) == std::max(size, 1));
      for (int i = 1; i <= size; ++i)
        ZYN_DRIVER_CHECK(copy[i].GetPointer() == list[i].GetPointer());
      ZYN_DRIVER_CHECK(copy == list);
      break;
    }
    case 16: {
      const int h = PickPool();
      const int iStart = 1 + Pick(size + 2);
      ZYN_DRIVER_CHECK(list.Locate(Handle(h), iStart) ==
                       ModelLocate(model, h, iStart));
      break;
    }
    case 17: {
      const int h = PickPool();
      int expected = 0;
      for (int e : model) expected += IdOf(e) == IdOf(h);
      ZYN_DRIVER_CHECK(list.NbOccur(Handle(h)) == expected);
      break;
    }
    case 18: {
      const bool bFromList = k && Pick(2);
      const int h = bFromList ? model[k - 1] : PickPool();
      // The first match may stand before position k: in {4, 3} with k = 2, value 3 is found at
      // position 1 and the 4 goes.
      const int p = ModelLocate(model, h, 1);
      if (p) model.erase(model.begin() + (p - 1));
      ZYN_DRIVER_CHECK((bFromList ? list.RemoveValue(list[k])
                                  : list.RemoveValue(Handle(h))) == p);
      break;
    }
    case 19: {
      // Removing a list from itself empties it and also releases its storage, unlike the removal
      // of another list's elements.
      if (Pick(4) == 0) {
        ZYN_DRIVER_CHECK(list.Remove(list) == size);
        model.clear();
        t._iCapacity = 1;
        break;
      }
      int expected = 0;
      // Each element of the other list takes out at most one match: {3, 3, 5} less {4} leaves {3,
      // 5} and counts 1.
      for (int e : other._Model)
        if (const int p = ModelLocate(model, e, 1)) {
          model.erase(model.begin() + (p - 1));
          ++expected;
        }
      ZYN_DRIVER_CHECK(list.Remove(other._List) == expected);
      break;
    }
    case 20: {
      const auto nulls = std::count_if(model.begin(), model.end(),
                                       [](int e) { return IdOf(e) == 0; });
      std::erase_if(model, [](int e) { return IdOf(e) == 0; });
      ZYN_DRIVER_CHECK(list.RemoveNulls() == nulls);
      break;
    }
    case 21:
    case 22: {
      // Elements with id 0 never count as duplicates: {3, 0, 4, 7, 0} keeps {3, 0, 7, 0} and
      // removes only 4.
      std::set<int> seen;
      Model kept;
      Model removed;
      for (int e : model)
        (IdOf(e) != 0 && !seen.insert(IdOf(e)).second ? removed : kept)
            .push_back(e);
      if (op == 21) {
        model = kept;
        ZYN_DRIVER_CHECK(list.RemoveDuplicates() == Length(removed));
      } else if (Pick(4) == 0) {
        // Into itself: the removed elements go behind the survivors.
        model = kept;
        model.insert(model.end(), removed.begin(), removed.end());
        list.RemoveDuplicates(list);
      } else if (Length(other._Model) + Length(removed) <= kMaxLength) {
        model = kept;
        for (int e : removed) {
          other.GrowByOne();
          other._Model.push_back(e);
        }
        list.RemoveDuplicates(other._List);
      }
      break;
    }
    case 23: {
      // Second list and result: (other, collector), (itself, collector),
      // (other, itself), (other, other).
      const int which = Pick(4);
      const Tracked& second = which == 1 ? t : other;
      Tracked& result = which == 2 ? t : (which == 3 ? other : m_R);
      // Worked out in full before any model changes, because the result may be one of the two
      // operands.
      Model appended;
      if (&second == &t) {
        appended = model;
      } else if (!second._Model.empty()) {
        std::set<int> inSecond;
        for (int e : second._Model) inSecond.insert(IdOf(e));
        // Matches are expected from the last element to the first, repeats included: {1, 3, 5}
        // with {4, 1} appends 3, then 1.
        for (int i = size - 1; i >= 0; --i)
          if (inSecond.count(IdOf(model[static_cast<size_t>(i)])))
            appended.push_back(model[static_cast<size_t>(i)]);
      }
      if (Length(result._Model) + Length(appended) > kMaxLength) {
        if (&result != &m_R) break;
        m_R.Clear();
      }
      // The list itself is appended whole, other elements one by one.
      if (&second == &t) {
        result.GrowTo(Length(result._Model) + Length(appended));
      } else {
        const int iBefore = Length(result._Model);
        // Placeholders lengthen the model so that GrowByOne sees each length in turn: 3 elements
        // plus 2 in a capacity of 4 end at 8. They are cut off again before the real elements go
        // in.
        for (size_t i = 0; i < appended.size(); ++i) {
          result.GrowByOne();
          result._Model.push_back(0);
        }
        result._Model.resize(static_cast<size_t>(iBefore));
      }
      List::Intersection(list, second._List, result._List);
      result._Model.insert(result._Model.end(), appended.begin(),
                           appended.end());
      break;
    }
    case 24: {
      list.QuickSort(CompareByKey);
      Model sorted;
      for (int i = 1; i <= list.Size(); ++i) sorted.push_back(IndexOf(list[i]));
      // Keys are the pool indices, the null handle first.
      ZYN_DRIVER_CHECK(std::is_sorted(sorted.begin(), sorted.end()));
      // Order alone would not show a lost or doubled element, so the result must also match the
      // sorted model.
      Model expected = model;
      std::sort(expected.begin(), expected.end());
      ZYN_DRIVER_CHECK(sorted == expected);
      model = sorted;
      break;
    }
    case 25: {
      bool bEqual = model.size() == other._Model.size();
      for (size_t i = 0; bEqual && i < model.size(); ++i)
        bEqual = HandlesEqual(model[i], other._Model[i]);
      ZYN_DRIVER_CHECK((list == other._List) == (bEqual ? 1 : 0));
      ZYN_DRIVER_CHECK((list != other._List) == (bEqual ? 0 : 1));
      ZYN_DRIVER_CHECK((list == list) == 1);
      break;
    }
    case 26: {
      if (Length(other._Model) >= kMaxLength) break;
      const int h = PickPool();
      other.GrowByOne();
      other._List.Append(Handle(h));
      other._Model.push_back(h);
      break;
    }
    case 27:
      if (other._Model.empty()) break;
      other._Model.pop_back();
      other._List.RemovePosition(other._List.Size());
      break;
  }
}

// The size comes first, since the loop uses it to index the model.
void Driver::Check(const Tracked& iT) const {
  const List& list = iT._List;
  ZYN_DRIVER_CHECK(list.Size() == Length(iT._Model));
  for (int p = 1; p <= list.Size(); ++p)
    ZYN_DRIVER_CHECK(
        list[p].GetPointer() ==
        Handle(iT._Model[static_cast<size_t>(p - 1)]).GetPointer());
  ZYN_DRIVER_CHECK(CapacityOf(list) == iT._iCapacity);
  ZYN_DRIVER_CHECK(UsesBuiltInBuffer(list) == (iT._iCapacity == 1));
  ZYN_DRIVER_CHECK(TailIsNull(list));
}

void Driver::CheckAll() const {
  // An observer twice in m_A and once in m_B must have 4 references, the pool's included. Index 0
  // is counted but not checked, as the null handle has no object.
  int occurrences[kPoolSize] = {};
  for (const Tracked* t : {&m_A, &m_B, &m_R}) {
    Check(*t);
    for (int e : t->_Model) ++occurrences[e];
  }
  // One reference for the pool, one per element that holds the object.
  for (int i = 1; i < kPoolSize; ++i)
    ZYN_DRIVER_CHECK(RefsOf(Handle(i)) ==
                     1ul + static_cast<unsigned long>(occurrences[i]));
  // Each identity: its own handle and the two observers that answer it.
  for (const auto& identity : m_Identities)
    ZYN_DRIVER_CHECK(identity.GetPointer()->ReferenceCount() == 3u);
}

}  // namespace

std::string RunObserverListDriver(ObserverListChoices& ioChoices,
                                  int iMaxSteps) {
  // Destroyed before the caller gets the result, so the pool is released by then. ioChoices is
  // only borrowed for the call.
  Driver driver(ioChoices);
  return driver.Run(iMaxSteps);
}

}  // namespace zyntest
