// Index of a name list: name -> 1-based position of its first occurrence,
// kept beside the list so that finding a name costs the same at every list
// size. Optionally each entry also carries the low byte of the value at the
// same position of a parallel value list, so that a hit needs no second
// memory access.
//
// Flat open addressing: a power-of-two array of 32-byte slots, at most half
// full, linear probing. A slot keeps the name's 64-bit hash, its position,
// the value byte and, for names of up to kInlineKey bytes, the name itself;
// a longer name is compared against the list's element at the position. A
// hit on a short name therefore touches one slot, within one cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "ZYNListValZYNString.h"
#include "ZYNString.h"

// The 64-bit hash of a text (multiply-and-fold mixing of 8-byte words).
// Every byte counts; equal texts give equal hashes within one process.
inline std::uint64_t ZYNEscHashName(std::string_view iText) {
  struct Mix {
    static std::uint64_t Fold(std::uint64_t iA, std::uint64_t iB) {
      __extension__ typedef unsigned __int128 Wide;
      const Wide product = static_cast<Wide>(iA) * iB;
      return static_cast<std::uint64_t>(product) ^
             static_cast<std::uint64_t>(product >> 64);
    }
    static std::uint64_t Read8(const unsigned char* iP) {
      std::uint64_t word;
      std::memcpy(&word, iP, 8);
      return word;
    }
    static std::uint64_t Read4(const unsigned char* iP) {
      std::uint32_t word;
      std::memcpy(&word, iP, 4);
      return word;
    }
  };
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  constexpr std::uint64_t k2 = 0x8ebc6af09c88c6e3ULL;
  const auto* p = reinterpret_cast<const unsigned char*>(iText.data());
  std::size_t length = iText.size();
  std::uint64_t seed = k0 ^ Mix::Fold(length ^ k1, k2);
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (length <= 16) {
    if (length >= 4) {
      // Two overlapping reads from each end cover 4..16 bytes.
      const std::size_t shift = (length >> 3) << 2;
      a = (Mix::Read4(p) << 32) | Mix::Read4(p + shift);
      b = (Mix::Read4(p + length - 4) << 32) |
          Mix::Read4(p + length - 4 - shift);
    } else if (length > 0) {
      a = (static_cast<std::uint64_t>(p[0]) << 16) |
          (static_cast<std::uint64_t>(p[length >> 1]) << 8) | p[length - 1];
    }
  } else {
    while (length > 16) {
      seed = Mix::Fold(Mix::Read8(p) ^ k1, Mix::Read8(p + 8) ^ seed);
      p += 16;
      length -= 16;
    }
    // The last 16 bytes, overlapping the previous block when needed.
    a = Mix::Read8(p + length - 16);
    b = Mix::Read8(p + length - 8);
  }
  return Mix::Fold(k1 ^ static_cast<std::uint64_t>(iText.size()),
                   Mix::Fold(a ^ k1, b ^ seed));
}

// The hash the variables' indexes use.
struct ZYNEscNameHash {
  std::uint64_t operator()(std::string_view iText) const {
    return ZYNEscHashName(iText);
  }
};

template <class Hash>
class ZYNEscNameIndexOf {
 public:
  // Names of up to this many bytes are kept in the index itself.
  static constexpr int kInlineKey = 21;

  // Indexes iNames, which outlives the index; every change of the list goes
  // through Add, Removed or Clear.
  explicit ZYNEscNameIndexOf(const ZYNListValZYNString& iNames)
      : m_Names(iNames) {}
  ~ZYNEscNameIndexOf() { ReleaseSlots(); }
  ZYNEscNameIndexOf(const ZYNEscNameIndexOf&) = delete;
  ZYNEscNameIndexOf& operator=(const ZYNEscNameIndexOf&) = delete;

  // Position of the first occurrence of iName in the list, 0 when absent.
  int Find(std::string_view iName) const {
    unsigned char ignored = 0;
    return Find(iName, ignored);
  }
  // The same, also giving in oValue the value byte Add recorded for that
  // position (left untouched when absent).
  int Find(std::string_view iName, unsigned char& oValue) const {
    const std::uint32_t pos = FirstPosition(iName, Hash()(iName));
    if (pos) oValue = m_Entries[pos - 1].m_Value;
    return static_cast<int>(pos);
  }

  // Records that iName was appended to the list (at position Count() + 1),
  // with iValue as its value byte. A name already indexed keeps its first
  // position: returns false then, true when the name is new.
  bool Add(std::string_view iName, unsigned char iValue = 0) {
    const std::uint64_t hash = Hash()(iName);
    const bool bNew = !FirstPosition(iName, hash);
    if (bNew && (m_iDistinct + 1) * 2 > m_Capacity) Grow();
    Entry entry{};
    entry.m_Hash = hash;
    entry.m_Value = iValue;
    entry.m_First = bNew ? 1 : 0;
    if (iName.size() <= static_cast<std::size_t>(kInlineKey)) {
      entry.m_Length = static_cast<unsigned char>(iName.size());
      if (!iName.empty()) std::memcpy(entry.m_Key, iName.data(), iName.size());
    } else {
      entry.m_Length = kLongKey;
    }
    m_Entries.push_back(entry);
    if (bNew) {
      Place(static_cast<std::uint32_t>(hash),
            static_cast<std::uint32_t>(m_Entries.size()));
      ++m_iDistinct;
    } else {
      ++m_iRepeats;
    }
    return bNew;
  }

  // Keeps the index true after the list lost position iPos, which held
  // iName: later positions move down by one, and a later occurrence of
  // iName becomes its first.
  void Removed(std::string_view iName, int iPos) {
    if (iPos < 1 || static_cast<std::size_t>(iPos) > m_Entries.size()) return;
    const Entry removed = m_Entries[iPos - 1];
    m_Entries.erase(m_Entries.begin() + (iPos - 1));
    if (removed.m_First) {
      if (Slot* pSlot = SlotHolding(static_cast<std::uint32_t>(removed.m_Hash),
                                    static_cast<std::uint32_t>(iPos)))
        Erase(static_cast<std::size_t>(pSlot - m_pSlots));
    }
    Renumber(iPos);
    if (!removed.m_First) {
      --m_iRepeats;
    } else if (m_iRepeats > 0) {
      // The next occurrence, if any, is now the first.
      for (std::size_t k = iPos - 1; k < m_Entries.size(); ++k) {
        Entry& entry = m_Entries[k];
        if (entry.m_Hash != removed.m_Hash ||
            !KeyEquals(entry, static_cast<std::uint32_t>(k + 1), iName))
          continue;
        entry.m_First = 1;
        Place(static_cast<std::uint32_t>(entry.m_Hash),
              static_cast<std::uint32_t>(k + 1));
        ++m_iDistinct;
        --m_iRepeats;
        break;
      }
    }
  }

  // Forgets every name (the list was emptied) and frees the memory.
  void Clear() {
    ReleaseSlots();
    std::vector<Entry>().swap(m_Entries);
    m_iDistinct = 0;
    m_iRepeats = 0;
  }

  // Number of distinct names indexed.
  int Size() const { return static_cast<int>(m_iDistinct); }
  // Number of list elements indexed (the list's size).
  int Count() const { return static_cast<int>(m_Entries.size()); }

 private:
  // One per list element, in the list's order.
  struct alignas(32) Entry {
    std::uint64_t m_Hash;
    unsigned char m_Value;
    unsigned char m_First;   // 1: the first occurrence of its name
    unsigned char m_Length;  // kLongKey: the text is the list's element
    char m_Key[kInlineKey];
  };
  static_assert(sizeof(Entry) == 32, "two entries per cache line");
  // The open-addressing table: low 32 bits of the hash and the 1-based
  // position of a first occurrence (0: free).
  struct Slot {
    std::uint32_t m_Tag;
    std::uint32_t m_Pos;
  };
  static constexpr unsigned char kLongKey = 0xFF;

  bool KeyEquals(const Entry& iEntry, std::uint32_t iPos,
                 std::string_view iName) const {
    if (iEntry.m_Length == kLongKey)
      return iName.size() > static_cast<std::size_t>(kInlineKey) &&
             m_Names[static_cast<int>(iPos)].View() == iName;
    return iEntry.m_Length == iName.size() &&
           std::memcmp(iEntry.m_Key, iName.data(), iName.size()) == 0;
  }

  // The position of iName's first occurrence (iHash is its hash), 0 when
  // absent.
  std::uint32_t FirstPosition(std::string_view iName,
                              std::uint64_t iHash) const {
    if (!m_pSlots) return 0;
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash);
    for (std::size_t i = tag & m_Mask; m_pSlots[i].m_Pos;
         i = (i + 1) & m_Mask) {
      const Slot slot = m_pSlots[i];
      if (slot.m_Tag != tag) continue;
      const Entry& entry = m_Entries[slot.m_Pos - 1];
      if (entry.m_Hash == iHash && KeyEquals(entry, slot.m_Pos, iName))
        return slot.m_Pos;
    }
    return 0;
  }

  // The slot that holds position iPos, found along the probe sequence of
  // iTag without reading the text (the list may no longer hold it); null
  // when none does.
  Slot* SlotHolding(std::uint32_t iTag, std::uint32_t iPos) {
    for (std::size_t i = iTag & m_Mask; m_pSlots[i].m_Pos; i = (i + 1) & m_Mask)
      if (m_pSlots[i].m_Pos == iPos) return &m_pSlots[i];
    return nullptr;
  }

  // Puts a first occurrence in the first free slot of its probe sequence;
  // the caller made room.
  void Place(std::uint32_t iTag, std::uint32_t iPos) {
    std::size_t i = iTag & m_Mask;
    while (m_pSlots[i].m_Pos) i = (i + 1) & m_Mask;
    m_pSlots[i].m_Tag = iTag;
    m_pSlots[i].m_Pos = iPos;
  }

  // Positions above iPos move down by one. Few of them: each is found from
  // its entry; many: one pass over the table.
  void Renumber(int iPos) {
    const std::size_t moved = m_Entries.size() - (iPos - 1);
    if (moved * 8 < m_Capacity) {
      for (std::size_t k = iPos - 1; k < m_Entries.size(); ++k) {
        if (!m_Entries[k].m_First) continue;
        const std::uint32_t oldPos = static_cast<std::uint32_t>(k + 2);
        if (Slot* pSlot = SlotHolding(
                static_cast<std::uint32_t>(m_Entries[k].m_Hash), oldPos))
          pSlot->m_Pos = oldPos - 1;
      }
    } else {
      const std::uint32_t limit = static_cast<std::uint32_t>(iPos);
      for (std::size_t i = 0; i < m_Capacity; ++i)
        m_pSlots[i].m_Pos -= m_pSlots[i].m_Pos > limit ? 1 : 0;
    }
  }

  // Backward-shift deletion: later slots of the same run move into the hole
  // unless that would put them before their home slot.
  void Erase(std::size_t iHole) {
    std::size_t hole = iHole;
    for (std::size_t j = (hole + 1) & m_Mask; m_pSlots[j].m_Pos;
         j = (j + 1) & m_Mask) {
      const std::size_t home = m_pSlots[j].m_Tag & m_Mask;
      // Movable when its home is not in the cyclic range (hole, j].
      if (((j - home) & m_Mask) >= ((j - hole) & m_Mask)) {
        m_pSlots[hole] = m_pSlots[j];
        hole = j;
      }
    }
    m_pSlots[hole].m_Pos = 0;
    --m_iDistinct;
  }

  // Makes room for one more first occurrence, rebuilding the table from the
  // entries.
  void Grow() {
    ReleaseSlots();
    std::size_t capacity = 16;
    while ((m_iDistinct + 1) * 2 > capacity) capacity *= 2;
    m_pSlots = new Slot[capacity]();
    m_Capacity = capacity;
    m_Mask = capacity - 1;
    for (std::size_t k = 0; k < m_Entries.size(); ++k)
      if (m_Entries[k].m_First)
        Place(static_cast<std::uint32_t>(m_Entries[k].m_Hash),
              static_cast<std::uint32_t>(k + 1));
  }

  void ReleaseSlots() {
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_Capacity = 0;
    m_Mask = 0;
  }

  const ZYNListValZYNString& m_Names;
  std::vector<Entry> m_Entries;
  Slot* m_pSlots = nullptr;
  std::size_t m_Capacity = 0;
  std::size_t m_Mask = 0;
  std::size_t m_iDistinct = 0;
  std::size_t m_iRepeats = 0;  // list elements that are not first ones
};

// The index of every name list of the variables system.
typedef ZYNEscNameIndexOf<ZYNEscNameHash> ZYNEscNameIndex;
