// The name index of the variables system, against a plain model (a vector
// searched from the front) across appends and changes of the entries'
// payloads; with its own hash and with hashes that collide on purpose; the
// hash and the text comparison; and the last-dictionary shortcut of the
// variables data.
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

// What the tests keep in each entry: a value given when the name is added
// and data written later, as an owner keeps a profile and a decision.
struct TestPayload {
  std::uint16_t data = 0;
  unsigned char value = 0;
  bool operator==(const TestPayload&) const = default;
};

// A list, its index, and the model of both: the names and the payload of
// each first occurrence, in list order.
template <class Hash>
class IndexedList {
 public:
  using Index = ZYNEscNameIndexOf<Hash, TestPayload>;

  void Append(const std::string& iName, unsigned char iValue) {
    const bool bNew = FirstPosition(iName) == 0;
    m_Names.Append(ZYNString(iName));
    EXPECT_EQ(m_Index.Add(iName, TestPayload{0, iValue}), bNew) << iName;
    m_Model.push_back({iName, TestPayload{0, iValue}});
  }
  // Gives the entry of iName, when the list holds it, new data; the entry
  // is then reached again through its slot number.
  void SetData(const std::string& iName, std::uint16_t iData) {
    const int iFirst = FirstPosition(iName);
    typename Index::Entry* pEntry =
        m_Index.FindEntry(iName, Index::HashOf(iName));
    ASSERT_EQ(pEntry != nullptr, iFirst != 0) << iName;
    if (!pEntry) return;
    m_Index.SlotAt(m_Index.SlotOf(*pEntry)).Value().data = iData;
    m_Model[iFirst - 1].payload.data = iData;
  }
  int Size() const { return static_cast<int>(m_Model.size()); }

  // Every name of iPool found at its first position with that position's
  // payload, or absent; the counts agree.
  void Check(const std::vector<std::string>& iPool, const std::string& iWhen) {
    int iDistinct = 0;
    for (const std::string& name : iPool) {
      const int iFirst = FirstPosition(name);
      if (iFirst) ++iDistinct;
      TestPayload payload{0xABCD, 0xAB};
      ASSERT_EQ(m_Index.Find(name, payload), iFirst) << name << " " << iWhen;
      ASSERT_EQ(m_Index.Find(name), iFirst) << name << " " << iWhen;
      ASSERT_EQ(payload, iFirst ? m_Model[iFirst - 1].payload
                                : (TestPayload{0xABCD, 0xAB}))
          << name << " " << iWhen;
      const typename Index::Entry* pEntry =
          m_Index.FindEntry(name, Index::HashOf(name));
      ASSERT_EQ(pEntry != nullptr, iFirst != 0) << name << " " << iWhen;
      if (!pEntry) continue;
      ASSERT_EQ(pEntry->Position(), iFirst) << name << " " << iWhen;
      ASSERT_EQ(pEntry->Value(), m_Model[iFirst - 1].payload)
          << name << " " << iWhen;
    }
    ASSERT_EQ(m_Index.Size(), iDistinct) << iWhen;
    ASSERT_EQ(m_Index.Count(), Size()) << iWhen;
  }

 private:
  struct Element {
    std::string name;
    TestPayload payload;
  };
  int FirstPosition(const std::string& iName) const {
    for (std::size_t k = 0; k < m_Model.size(); ++k)
      if (m_Model[k].name == iName) return static_cast<int>(k + 1);
    return 0;
  }

  ZYNListValZYNString m_Names;
  Index m_Index;
  std::vector<Element> m_Model;
};

// Short names, names around the inline limit, long names sharing a long
// prefix, the empty name.
std::vector<std::string> NamePool(int iCount) {
  std::vector<std::string> pool = {""};
  const int kInline = IndexedList<ZYNEscNameHash>::Index::kInlineKey;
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

// Appends of names from iPool in random order, with the payloads of
// entries changed between them while the table grows and its slots move.
template <class Hash>
void RunRandomized(unsigned iSeed, int iPoolSize, int iSteps,
                   unsigned iSetDataPercent) {
  const std::vector<std::string> pool = NamePool(iPoolSize);
  std::mt19937 random(iSeed);
  IndexedList<Hash> list;
  for (int step = 0; step < iSteps; ++step) {
    if (random() % 100 >= iSetDataPercent || list.Size() == 0)
      list.Append(pool[random() % pool.size()],
                  static_cast<unsigned char>(random()));
    else
      list.SetData(pool[random() % pool.size()],
                   static_cast<std::uint16_t>(random()));
    list.Check(pool, "seed " + std::to_string(iSeed) + " step " +
                         std::to_string(step));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(VariablesNameIndex, RandomRunsAgreeWithTheModel) {
  RunRandomized<ZYNEscNameHash>(1, 12, 1500, 0);   // many duplicates
  RunRandomized<ZYNEscNameHash>(2, 400, 2000, 0);  // table grows, few repeats
}

TEST(VariablesNameIndex, CollidingHashesAgreeWithTheModel) {
  RunRandomized<SameHash>(3, 30, 1000, 0);
  RunRandomized<HighBitsHash>(4, 60, 1500, 0);
}

TEST(VariablesNameIndex, PayloadFollowsItsEntry) {
  RunRandomized<ZYNEscNameHash>(5, 12, 1500, 40);   // many repeats
  RunRandomized<ZYNEscNameHash>(6, 400, 2000, 40);  // table grows
  RunRandomized<SameHash>(7, 30, 1000, 40);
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
