// The name index of the variables system, against a plain model (a vector
// searched from the front) across appends, the owner's data of entries,
// removals at every position and clears; with its own hash and with hashes that
// collide on purpose; the hash and the text comparison; and the last-dictionary
// shortcut of the variables data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZYNEscNameIndex.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesTestAccess.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestDictionary.h"

namespace {

// Every name the same hash: every lookup walks one run and compares texts.
struct SameHash {
  std::uint64_t operator()(std::string_view) const { return 0x1234; }
};
// Four hashes only, differing in their high bits: equal low 32 bits (the
// slot tag) for different hashes.
struct HighBitsHash {
  std::uint64_t operator()(std::string_view iText) const {
    return (ZYNEscHashName(iText) & 3) << 40;
  }
};

// A list, its index, and the model of both: the names, their value bytes
// and the owner's data of each first occurrence, in list order.
template <class Hash>
class IndexedList {
 public:
  using Index = ZYNEscNameIndexOf<Hash>;

  void Append(const std::string& iName, unsigned char iValue) {
    const bool bNew = FirstPosition(iName) == 0;
    m_Names.Append(ZYNString(iName));
    EXPECT_EQ(m_Index.Add(iName, iValue), bNew) << iName;
    m_Model.push_back({iName, iValue, 0, 0});
  }
  // Gives the entry of iName, when the list holds it, the owner's data.
  void SetData(const std::string& iName, std::uint32_t iData,
               unsigned char iByte) {
    const int iFirst = FirstPosition(iName);
    typename Index::Entry* pEntry =
        m_Index.FindEntry(iName, Index::HashOf(iName));
    ASSERT_EQ(pEntry != nullptr, iFirst != 0) << iName;
    if (!pEntry) return;
    pEntry->SetData(iData);
    pEntry->SetDataByte(iByte);
    m_Model[iFirst - 1].data = iData;
    m_Model[iFirst - 1].dataByte = iByte;
  }
  // Sets every entry's data to 0 in one pass over the entries.
  void ClearData() {
    m_Index.ForEachEntry([](typename Index::Entry& ioEntry) {
      ioEntry.SetData(0);
      ioEntry.SetDataByte(0);
    });
    for (Element& element : m_Model) element.data = element.dataByte = 0;
  }
  // Removes position iPos (1-based) from a list that shifts: the list first.
  void RemovePosition(int iPos) {
    const std::string name = m_Model[iPos - 1].name;
    m_Names.RemovePosition(iPos);
    m_Model.erase(m_Model.begin() + (iPos - 1));
    m_Index.Removed(name, iPos);
  }
  // Empties the list; the index frees its memory.
  void Clear() {
    m_Names.RemoveAll();
    m_Model.clear();
    m_Index.Clear();
  }
  int Size() const { return static_cast<int>(m_Model.size()); }
  const std::string& NameAt(int iPos) const { return m_Model[iPos - 1].name; }

  // Every name of iPool found at its first position with that position's
  // value byte and data, or absent; the counts agree.
  void Check(const std::vector<std::string>& iPool, const std::string& iWhen) {
    int iDistinct = 0;
    for (const std::string& name : iPool) {
      const int iFirst = FirstPosition(name);
      if (iFirst) ++iDistinct;
      unsigned char value = 0xAB;
      ASSERT_EQ(m_Index.Find(name, value), iFirst) << name << " " << iWhen;
      ASSERT_EQ(m_Index.Find(name), iFirst) << name << " " << iWhen;
      ASSERT_EQ(value, iFirst ? m_Model[iFirst - 1].value : 0xAB)
          << name << " " << iWhen;
      const typename Index::Entry* pEntry =
          m_Index.FindEntry(name, Index::HashOf(name));
      ASSERT_EQ(pEntry != nullptr, iFirst != 0) << name << " " << iWhen;
      if (!pEntry) continue;
      const Element& first = m_Model[iFirst - 1];
      ASSERT_EQ(pEntry->Position(), iFirst) << name << " " << iWhen;
      ASSERT_EQ(pEntry->Value(), first.value) << name << " " << iWhen;
      ASSERT_EQ(pEntry->Data(), first.data) << name << " " << iWhen;
      ASSERT_EQ(pEntry->DataByte(), first.dataByte) << name << " " << iWhen;
    }
    ASSERT_EQ(m_Index.Size(), iDistinct) << iWhen;
    ASSERT_EQ(m_Index.Count(), Size()) << iWhen;
  }

 private:
  struct Element {
    std::string name;
    unsigned char value;
    std::uint32_t data;
    unsigned char dataByte;
  };
  int FirstPosition(const std::string& iName) const {
    for (std::size_t k = 0; k < m_Model.size(); ++k)
      if (m_Model[k].name == iName) return static_cast<int>(k + 1);
    return 0;
  }

  ZYNListValZYNString m_Names;
  Index m_Index{m_Names};
  std::vector<Element> m_Model;
};

// Short names, names around the inline limit, long names sharing a long
// prefix, the empty name.
std::vector<std::string> NamePool(int iCount) {
  std::vector<std::string> pool = {""};
  const int kInline = ZYNEscNameIndex::kInlineKey;
  for (int i = 0; i < iCount; ++i) {
    switch (i % 4) {
      case 0:
        pool.push_back("V" + std::to_string(i));
        break;
      case 1: {
        std::string name = "N" + std::to_string(i);
        name.resize(kInline - 1 + (i / 4) % 3, 'x');  // limit - 1 .. + 1
        pool.push_back(name);
        break;
      }
      case 2:
        pool.push_back(std::string(40, 'L') + std::to_string(i));
        break;
      default:
        pool.push_back(std::string(1 + i % 7, static_cast<char>('a' + i % 26)) +
                       std::to_string(i));
    }
  }
  return pool;
}

// The share of each action of a random run, in percent; the rest of 100
// clears the list.
struct ActionMix {
  unsigned append, setData, clearData, remove;
};
// Appends and removals that shift the later positions.
constexpr ActionMix kShifting{60, 0, 0, 39};
// The owner's data written into entries that then move: the table grows,
// removals shift slots back and promote later occurrences.
constexpr ActionMix kOwnerData{50, 25, 2, 22};

template <class Hash>
void RunRandomized(unsigned iSeed, int iPoolSize, int iSteps,
                   const ActionMix& iMix = kShifting) {
  const std::vector<std::string> pool = NamePool(iPoolSize);
  std::mt19937 random(iSeed);
  IndexedList<Hash> list;
  for (int step = 0; step < iSteps; ++step) {
    const unsigned action = random() % 100;
    unsigned limit = iMix.append;
    if (action < limit || list.Size() == 0) {
      list.Append(pool[random() % pool.size()],
                  static_cast<unsigned char>(random()));
    } else if (action < (limit += iMix.setData)) {
      list.SetData(pool[random() % pool.size()],
                   static_cast<std::uint32_t>(random()),
                   static_cast<unsigned char>(random()));
    } else if (action < (limit += iMix.clearData)) {
      list.ClearData();
    } else if (action < (limit += iMix.remove)) {
      list.RemovePosition(1 + static_cast<int>(random() % list.Size()));
    } else {
      list.Clear();
    }
    list.Check(pool, "step " + std::to_string(step));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(VariablesNameIndex, RandomRunsAgreeWithTheModel) {
  RunRandomized<ZYNEscNameHash>(1, 12, 3000);   // many duplicates
  RunRandomized<ZYNEscNameHash>(2, 400, 4000);  // table grows, few repeats
}

TEST(VariablesNameIndex, CollidingHashesAgreeWithTheModel) {
  RunRandomized<SameHash>(3, 30, 1500);
  RunRandomized<HighBitsHash>(4, 60, 2000);
}

TEST(VariablesNameIndex, OwnerDataFollowsItsEntry) {
  RunRandomized<ZYNEscNameHash>(5, 12, 3000, kOwnerData);   // many repeats
  RunRandomized<ZYNEscNameHash>(6, 400, 4000, kOwnerData);  // table grows
  RunRandomized<SameHash>(7, 30, 1500, kOwnerData);
}

// A list with duplicates (first occurrences at the front and the back),
// each position removed in turn from a fresh copy; then removing from the
// front until empty and filling again.
template <class Hash>
void RemoveEveryPosition(int iCount) {
  const std::vector<std::string> pool = NamePool(iCount / 2);
  auto fill = [&](IndexedList<Hash>& ioList) {
    for (int k = 0; k < iCount; ++k)
      ioList.Append(pool[(k * 7) % pool.size()], static_cast<unsigned char>(k));
  };
  for (int iPos = 1; iPos <= iCount; ++iPos) {
    IndexedList<Hash> list;
    fill(list);
    const std::string removed = list.NameAt(iPos);
    list.RemovePosition(iPos);
    list.Check(pool, "removed " + std::to_string(iPos) + " (" + removed + ")");
    if (::testing::Test::HasFatalFailure()) return;
  }
  IndexedList<Hash> list;
  fill(list);
  while (list.Size() > 0) {
    list.RemovePosition(1);
    list.Check(pool, "size " + std::to_string(list.Size()));
    if (::testing::Test::HasFatalFailure()) return;
  }
  fill(list);
  list.Check(pool, "filled again");
}

TEST(VariablesNameIndex, RemovalAtEveryPosition) {
  // Small and large lists: the later positions are renumbered one by one or
  // in one pass over the table depending on how many move.
  RemoveEveryPosition<ZYNEscNameHash>(9);
  RemoveEveryPosition<ZYNEscNameHash>(150);
  RemoveEveryPosition<SameHash>(40);
}

TEST(VariablesNameIndex, ClearForgetsAndTheIndexRefills) {
  // Long texts filling several blocks of copies, and one longer than a
  // block.
  std::vector<std::string> pool = NamePool(800);
  pool.push_back(std::string(5000, 'H'));
  IndexedList<ZYNEscNameHash> list;
  for (std::size_t k = 0; k < pool.size(); ++k)
    list.Append(pool[k], static_cast<unsigned char>(k));
  list.Check(pool, "full");
  list.Clear();
  list.Check(pool, "cleared");
  for (std::size_t k = pool.size(); k-- > 0;)
    list.Append(pool[k], static_cast<unsigned char>(k + 1));
  list.Check(pool, "refilled in reverse");
  list.Clear();
  for (std::size_t k = 0; k < pool.size(); k += 2)
    list.Append(pool[k], static_cast<unsigned char>(k + 2));
  list.Check(pool, "refilled in half");
}

TEST(VariablesNameIndex, HashSeesEveryByte) {
  // Texts of every length up to 40 differing in one byte at every place,
  // and a NUL inside a text: all hashes distinct.
  std::vector<std::uint64_t> hashes;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'q');
    hashes.push_back(ZYNEscHashName(base));
    for (std::size_t k = 0; k < length; ++k) {
      std::string changed = base;
      changed[k] = 'r';
      hashes.push_back(ZYNEscHashName(changed));
      changed[k] = '\0';
      hashes.push_back(ZYNEscHashName(changed));
    }
  }
  const std::size_t count = hashes.size();
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::unique(hashes.begin(), hashes.end()) - hashes.begin(),
            static_cast<std::ptrdiff_t>(count));
}

TEST(VariablesNameIndex, SameTextSeesEveryByte) {
  // Texts of every length up to 72 (each way of reading them by words)
  // against an equal copy elsewhere, a copy differing in one byte at every
  // place, and a text one byte longer.
  for (std::size_t length = 0; length <= 72; ++length) {
    const std::string base(length, 'q');
    const std::string copy = base;
    EXPECT_TRUE(ZYNEscSameText(base, copy)) << length;
    EXPECT_FALSE(ZYNEscSameText(base, base + "q")) << length;
    EXPECT_FALSE(ZYNEscSameText(base + "q", base)) << length;
    for (std::size_t k = 0; k < length; ++k) {
      std::string changed = base;
      changed[k] = 'r';
      EXPECT_FALSE(ZYNEscSameText(base, changed)) << length << " at " << k;
      EXPECT_FALSE(ZYNEscSameText(changed, base)) << length << " at " << k;
    }
  }
}

// Calls alternating between two dictionaries that name the same variables
// with other levels: each call answers for its own dictionary, and the
// shortcut follows the dictionary asked last.
class VariablesLastDictionary : public zyntest::LiveObjectTest {};

TEST_F(VariablesLastDictionary, AlternatingDictionariesKeepTheirAnswers) {
  if (ZYNEscVariablesTestAccess::InODT() ||
      ZYNEscVariablesTestAccess::RecordCapture())
    GTEST_SKIP() << "needs a run outside the harness";
  const int iLevel = ZYNEscVariablesTestAccess::MovraLevel();
  zyntest::TestDictionaryContent activeContent;
  zyntest::TestDictionaryContent inactiveContent;
  for (const char* name : {"LASTDICO_A", "LASTDICO_B"}) {
    zyntest::TestVariable variable;
    variable.name = name;
    variable.level = iLevel;
    activeContent.variables.push_back(variable);
    variable.level = 0;
    inactiveContent.variables.push_back(variable);
  }
  zyntest::RegisterTestDictionary("LastDicoOn", activeContent);
  zyntest::RegisterTestDictionary("LastDicoOff", inactiveContent);
  for (int round = 0; round < 3; ++round) {
    for (const char* name : {"LASTDICO_A", "LASTDICO_B"}) {
      EXPECT_EQ(ZYNEscVariablesManager::IsActive("LastDicoOn", name), 1);
      EXPECT_EQ(ZYNEscVariablesTestAccess::LastDicoName(),
                ZYNString("LastDicoOn"));
      EXPECT_EQ(ZYNEscVariablesTestAccess::LastDico(),
                ZYNEscVariablesTestAccess::Dico("LastDicoOn"));
      EXPECT_EQ(ZYNEscVariablesManager::IsActive("LastDicoOff", name), 0);
      EXPECT_EQ(ZYNEscVariablesTestAccess::LastDico(),
                ZYNEscVariablesTestAccess::Dico("LastDicoOff"));
    }
  }
  EXPECT_EQ(zyntest::TestDictionaryCreationCount("LastDicoOn"), 1);
  EXPECT_EQ(zyntest::TestDictionaryCreationCount("LastDicoOff"), 1);
  EXPECT_TRUE(ZYNEscVariablesTestAccess::DataIndexesAgree());
  zyntest::UnregisterTestDictionary("LastDicoOn");
  zyntest::UnregisterTestDictionary("LastDicoOff");
}

}  // namespace
