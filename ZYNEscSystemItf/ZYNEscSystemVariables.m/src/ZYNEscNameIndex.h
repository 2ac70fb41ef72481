// Index of a name list: name -> 1-based position of its first occurrence,
// kept beside the list so that finding a name costs the same at every list
// size. Optionally each entry also carries the low byte of the value at the
// same position of a parallel value list, so that a hit needs no second
// memory access.
//
// Flat open addressing: a power-of-two array of 32-byte slots, at most half
// full, linear probing. A slot is self-contained: the name's 64-bit hash,
// its position, the value byte and, for names of up to kInlineKey bytes, the
// name itself; a longer name's slot holds the address of the index's own
// copy of the text. A hit therefore reads one slot (one cache line), plus
// one dependent load for a long name.
//
// An element may be forgotten without moving the others (Forget), and the
// forgotten ones dropped later in one pass (Compacted), so that forgetting
// costs the same wherever the element is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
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

// Whether two texts are equal. Texts of up to 32 bytes, as names are,
// compare in at most four word reads from each, without a loop or a call
// (overlapping reads cover the tail), so that mixed lengths cost the same.
inline bool ZYNEscSameText(std::string_view iA, std::string_view iB) {
  struct Word {
    static std::uint64_t Differ(const char* iP, const char* iQ) {
      std::uint64_t wordP;
      std::uint64_t wordQ;
      std::memcpy(&wordP, iP, 8);
      std::memcpy(&wordQ, iQ, 8);
      return wordP ^ wordQ;
    }
  };
  const std::size_t length = iA.size();
  if (length != iB.size()) return false;
  const char* pA = iA.data();
  const char* pB = iB.data();
  if (length >= 8) {
    const std::uint64_t ends =
        Word::Differ(pA, pB) | Word::Differ(pA + length - 8, pB + length - 8);
    if (length <= 16) return ends == 0;
    if (length > 32) return ends == 0 && std::memcmp(pA, pB, length) == 0;
    return (ends | Word::Differ(pA + 8, pB + 8) |
            Word::Differ(pA + length - 16, pB + length - 16)) == 0;
  }
  if (length >= 4) {
    std::uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, pA, 4);
    std::memcpy(&b0, pB, 4);
    std::memcpy(&a1, pA + length - 4, 4);
    std::memcpy(&b1, pB + length - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  for (std::size_t k = 0; k < length; ++k)
    if (pA[k] != pB[k]) return false;
  return true;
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
  // Names of up to this many bytes are kept in the slot itself.
  static constexpr int kInlineKey = 18;

  // Indexes iNames, which outlives the index; every change of the list goes
  // through Add, Forget and Compacted, Removed or Clear.
  explicit ZYNEscNameIndexOf(const ZYNListValZYNString& iNames)
      : m_Names(iNames) {}
  ~ZYNEscNameIndexOf() { ReleaseSlots(); }
  ZYNEscNameIndexOf(const ZYNEscNameIndexOf&) = delete;
  ZYNEscNameIndexOf& operator=(const ZYNEscNameIndexOf&) = delete;

  // The hash this index gives iName: computed once, it serves every index
  // of the same kind (Find, Add and Forget take it).
  static std::uint64_t HashOf(std::string_view iName) { return Hash()(iName); }

  // Position of the first occurrence of iName in the list, 0 when absent.
  int Find(std::string_view iName) const {
    unsigned char ignored = 0;
    return Find(iName, HashOf(iName), ignored);
  }
  // The same, also giving in oValue the value byte Add recorded for that
  // position (left untouched when absent).
  int Find(std::string_view iName, unsigned char& oValue) const {
    return Find(iName, HashOf(iName), oValue);
  }
  // The same, iHash being HashOf(iName).
  int Find(std::string_view iName, std::uint64_t iHash,
           unsigned char& oValue) const {
    const Slot* pSlot = SlotOf(iName, iHash);
    if (!pSlot) return 0;
    oValue = pSlot->m_Value;
    return static_cast<int>(pSlot->m_Pos);
  }

  // Records that iName was appended to the list (at position Count() + 1),
  // with iValue as its value byte. A name already indexed keeps its first
  // position: returns false then, true when the name is new.
  bool Add(std::string_view iName, unsigned char iValue = 0) {
    return Add(iName, HashOf(iName), iValue);
  }
  // The same, iHash being HashOf(iName).
  bool Add(std::string_view iName, std::uint64_t iHash, unsigned char iValue) {
    if (SlotOf(iName, iHash)) {
      m_Elements.push_back(Element{iHash, iValue, false});
      ++m_iRepeats;
      return false;
    }
    AddNew(iName, iHash, iValue);
    return true;
  }
  // The same for a name known to be absent (Find just said so), without
  // searching for it again.
  void AddNew(std::string_view iName, std::uint64_t iHash,
              unsigned char iValue) {
    m_Elements.push_back(Element{iHash, iValue, true});
    if ((m_iDistinct + 1) * 2 > m_Capacity) Grow(m_iDistinct + 1);
    Slot slot{};
    slot.m_Hash = iHash;
    slot.m_Pos = static_cast<std::uint32_t>(m_Elements.size());
    slot.m_Value = iValue;
    SetKey(slot, iName);
    Place(slot);
    ++m_iDistinct;
  }

  // Makes room for iCount names at once, so that filling the index up to
  // them never grows the table or the element records again. Nothing when
  // it already has room.
  void Reserve(int iCount) {
    if (iCount <= 0) return;
    m_Elements.reserve(static_cast<std::size_t>(iCount));
    if (static_cast<std::size_t>(iCount) * 2 > m_Capacity)
      Grow(static_cast<std::size_t>(iCount));
  }

  // Forgets the first occurrence of iName (iHash being HashOf(iName))
  // while the list keeps its element for now: no other position moves, a
  // later occurrence of the name becomes its first. Returns the forgotten
  // position, 0 when iName is absent. Constant time for a name the list
  // holds once.
  int Forget(std::string_view iName, std::uint64_t iHash) {
    Slot* pSlot = const_cast<Slot*>(SlotOf(iName, iHash));
    if (!pSlot) return 0;
    const std::uint32_t pos = pSlot->m_Pos;
    MarkForgotten(pos - 1);
    ++m_iForgotten;
    Erase(static_cast<std::size_t>(pSlot - m_pSlots));
    PromoteNextOccurrence(iName, iHash, pos);
    return static_cast<int>(pos);
  }
  // Whether the element at iPos (1 to Count()) was forgotten.
  bool IsForgotten(int iPos) const {
    return IsForgottenAt(static_cast<std::size_t>(iPos - 1));
  }
  // Number of elements forgotten since the last compaction.
  int Forgotten() const { return static_cast<int>(m_iForgotten); }
  // Keeps the index true after the list dropped every forgotten element,
  // keeping the order of the others. One pass over the elements and the
  // table; the copies of long texts are made anew, without the forgotten
  // ones.
  void Compacted() {
    if (m_iForgotten == 0) return;
    std::vector<std::uint32_t> newPositions(m_Elements.size() + 1, 0);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < m_Elements.size(); ++k) {
      if (IsForgottenAt(k)) continue;
      m_Elements[kept] = m_Elements[k];
      newPositions[k + 1] = static_cast<std::uint32_t>(++kept);
    }
    m_Elements.resize(kept);
    std::vector<std::uint64_t>().swap(m_ForgottenBits);
    m_iForgotten = 0;
    TextArena texts;
    for (std::size_t i = 0; i < m_Capacity; ++i) {
      Slot& slot = m_pSlots[i];
      if (!slot.m_Pos) continue;
      slot.m_Pos = newPositions[slot.m_Pos];
      if (slot.m_Length == kLongKey) SetKey(slot, LongKey(slot), texts);
    }
    m_Texts.Swap(texts);
  }

  // Keeps the index true after the list lost position iPos, which held
  // iName: later positions move down by one, and a later occurrence of
  // iName becomes its first.
  void Removed(std::string_view iName, int iPos) {
    if (iPos < 1 || static_cast<std::size_t>(iPos) > m_Elements.size()) return;
    const Element removed = m_Elements[iPos - 1];
    const bool bForgotten = IsForgottenAt(static_cast<std::size_t>(iPos - 1));
    m_Elements.erase(m_Elements.begin() + (iPos - 1));
    if (m_iForgotten) EraseForgottenMark(static_cast<std::size_t>(iPos - 1));
    if (removed.m_First && !bForgotten) {
      if (Slot* pSlot =
              SlotHolding(removed.m_Hash, static_cast<std::uint32_t>(iPos)))
        Erase(static_cast<std::size_t>(pSlot - m_pSlots));
    }
    Renumber(iPos);
    if (bForgotten) {
      --m_iForgotten;
    } else if (!removed.m_First) {
      --m_iRepeats;
    } else {
      PromoteNextOccurrence(iName, removed.m_Hash,
                            static_cast<std::uint32_t>(iPos - 1));
    }
  }

  // Forgets every name (the list was emptied) but keeps the table, the
  // room for the elements and the blocks of long texts, so that indexing as
  // many names again allocates nothing. Linear in the table's size.
  void Empty() {
    if (m_pSlots)
      std::memset(static_cast<void*>(m_pSlots), 0, m_Capacity * sizeof(Slot));
    m_Elements.clear();
    m_ForgottenBits.clear();
    m_Texts.Rewind();
    m_iDistinct = 0;
    m_iRepeats = 0;
    m_iForgotten = 0;
  }

  // Forgets every name (the list was emptied) and frees the memory.
  void Clear() {
    ReleaseSlots();
    std::vector<Element>().swap(m_Elements);
    std::vector<std::uint64_t>().swap(m_ForgottenBits);
    TextArena().Swap(m_Texts);
    m_iDistinct = 0;
    m_iRepeats = 0;
    m_iForgotten = 0;
  }

  // Number of distinct names indexed (forgotten ones excluded).
  int Size() const { return static_cast<int>(m_iDistinct); }
  // Number of names the index holds room for without allocating.
  int Room() const { return static_cast<int>(m_Elements.capacity()); }
  // Number of list elements indexed (the list's size).
  int Count() const { return static_cast<int>(m_Elements.size()); }

 private:
  static constexpr unsigned char kLongKey = 0xFF;
  // One per table entry; m_Pos 0 marks a free slot.
  struct alignas(32) Slot {
    std::uint64_t m_Hash;
    std::uint32_t m_Pos;     // 1-based position of a first occurrence
    unsigned char m_Value;   // the value byte given to Add
    unsigned char m_Length;  // kLongKey: m_Key holds address and length
    char m_Key[kInlineKey];
  };
  static_assert(sizeof(Slot) == 32, "two slots per cache line");
  static_assert(kInlineKey >= sizeof(const char*) + sizeof(std::size_t),
                "a long key's address and length fit in the slot");
  // One per list element, in the list's order.
  struct Element {
    std::uint64_t m_Hash;
    unsigned char m_Value;
    bool m_First;  // the first occurrence of its name, in the table, unless
                   // forgotten since
  };
  // Copies of the long texts: chunks that never move, filled in turn. Once
  // rewound, the chunks already made are filled again before new ones.
  class TextArena {
   public:
    const char* Copy(std::string_view iText) {
      if (iText.size() > m_Left) NextChunk(iText.size());
      char* pCopy = m_pNext;
      std::memcpy(pCopy, iText.data(), iText.size());
      m_pNext += iText.size();
      m_Left -= iText.size();
      return pCopy;
    }
    // Forgets every copy; the chunks stay for the next ones.
    void Rewind() {
      m_iFilled = 0;
      m_pNext = nullptr;
      m_Left = 0;
    }
    void Swap(TextArena& ioOther) {
      m_Chunks.swap(ioOther.m_Chunks);
      std::swap(m_iFilled, ioOther.m_iFilled);
      std::swap(m_pNext, ioOther.m_pNext);
      std::swap(m_Left, ioOther.m_Left);
    }

   private:
    static constexpr std::size_t kChunk = 4096;
    // Moves on to a chunk with room for iSize bytes: the next one kept from
    // before the rewind (each has at least kChunk bytes), else a new one.
    void NextChunk(std::size_t iSize) {
      if (iSize <= kChunk && m_iFilled < m_Chunks.size()) {
        m_pNext = m_Chunks[m_iFilled++].get();
        m_Left = kChunk;
        return;
      }
      const std::size_t size = iSize > kChunk ? iSize : kChunk;
      m_Chunks.emplace(
          m_Chunks.begin() + static_cast<std::ptrdiff_t>(m_iFilled),
          new char[size]);
      m_pNext = m_Chunks[m_iFilled++].get();
      m_Left = size;
    }
    std::vector<std::unique_ptr<char[]>> m_Chunks;
    std::size_t m_iFilled = 0;  // chunks in use, the first ones
    char* m_pNext = nullptr;
    std::size_t m_Left = 0;
  };

  void SetKey(Slot& ioSlot, std::string_view iName) {
    SetKey(ioSlot, iName, m_Texts);
  }
  static void SetKey(Slot& ioSlot, std::string_view iName, TextArena& ioTexts) {
    if (iName.size() <= static_cast<std::size_t>(kInlineKey)) {
      ioSlot.m_Length = static_cast<unsigned char>(iName.size());
      if (!iName.empty()) std::memcpy(ioSlot.m_Key, iName.data(), iName.size());
      return;
    }
    ioSlot.m_Length = kLongKey;
    const char* pText = ioTexts.Copy(iName);
    const std::size_t length = iName.size();
    std::memcpy(ioSlot.m_Key, &pText, sizeof pText);
    std::memcpy(ioSlot.m_Key + sizeof pText, &length, sizeof length);
  }
  static std::string_view LongKey(const Slot& iSlot) {
    const char* pText = nullptr;
    std::size_t length = 0;
    std::memcpy(&pText, iSlot.m_Key, sizeof pText);
    std::memcpy(&length, iSlot.m_Key + sizeof pText, sizeof length);
    return std::string_view(pText, length);
  }
  static bool KeyEquals(const Slot& iSlot, std::string_view iName) {
    if (iSlot.m_Length == kLongKey)
      return ZYNEscSameText(LongKey(iSlot), iName);
    return ZYNEscSameText(std::string_view(iSlot.m_Key, iSlot.m_Length), iName);
  }

  // The slot of iName's first occurrence (iHash is its hash), null when
  // absent.
  const Slot* SlotOf(std::string_view iName, std::uint64_t iHash) const {
    if (!m_pSlots) return nullptr;
    for (std::size_t i = iHash & m_Mask; m_pSlots[i].m_Pos;
         i = (i + 1) & m_Mask) {
      const Slot& slot = m_pSlots[i];
      if (slot.m_Hash == iHash && KeyEquals(slot, iName)) return &slot;
    }
    return nullptr;
  }

  // The slot that holds position iPos, found along the probe sequence of
  // iHash without reading the text; null when none does.
  Slot* SlotHolding(std::uint64_t iHash, std::uint32_t iPos) {
    for (std::size_t i = iHash & m_Mask; m_pSlots[i].m_Pos;
         i = (i + 1) & m_Mask)
      if (m_pSlots[i].m_Pos == iPos) return &m_pSlots[i];
    return nullptr;
  }

  // The forgotten marks, one bit per element (0-based iElement), apart from
  // the elements so that forgetting one writes a small, cached bitset
  // instead of the element's record. Bits past the bitset are clear.
  bool IsForgottenAt(std::size_t iElement) const {
    const std::size_t word = iElement / 64;
    return word < m_ForgottenBits.size() &&
           (m_ForgottenBits[word] >> (iElement % 64) & 1u);
  }
  void MarkForgotten(std::size_t iElement) {
    const std::size_t word = iElement / 64;
    while (word >= m_ForgottenBits.size()) m_ForgottenBits.push_back(0);
    m_ForgottenBits[word] |= std::uint64_t{1} << (iElement % 64);
  }
  // The element at iElement left the list: the marks above it move down.
  void EraseForgottenMark(std::size_t iElement) {
    const std::size_t word = iElement / 64;
    if (word >= m_ForgottenBits.size()) return;
    const std::uint64_t low = (std::uint64_t{1} << (iElement % 64)) - 1;
    std::uint64_t& first = m_ForgottenBits[word];
    first = (first & low) | ((first >> 1) & ~low);
    for (std::size_t k = word + 1; k < m_ForgottenBits.size(); ++k) {
      m_ForgottenBits[k - 1] |= (m_ForgottenBits[k] & 1u) << 63;
      m_ForgottenBits[k] >>= 1;
    }
  }

  // Puts a slot in the first free place of its probe sequence; the caller
  // made room.
  void Place(const Slot& iSlot) {
    std::size_t i = iSlot.m_Hash & m_Mask;
    while (m_pSlots[i].m_Pos) i = (i + 1) & m_Mask;
    m_pSlots[i] = iSlot;
  }

  // After the first occurrence of iName, at an element before iAfter + 1,
  // left the table: the next live occurrence, if any, becomes the first.
  // Only lists with repeated names pay for the search.
  void PromoteNextOccurrence(std::string_view iName, std::uint64_t iHash,
                             std::uint32_t iAfter) {
    if (m_iRepeats == 0) return;
    for (std::size_t k = iAfter; k < m_Elements.size(); ++k) {
      Element& element = m_Elements[k];
      if (IsForgottenAt(k) || element.m_Hash != iHash ||
          m_Names[static_cast<int>(k + 1)].View() != iName)
        continue;
      element.m_First = true;
      Slot slot{};
      slot.m_Hash = iHash;
      slot.m_Pos = static_cast<std::uint32_t>(k + 1);
      slot.m_Value = element.m_Value;
      SetKey(slot, iName);
      Place(slot);
      ++m_iDistinct;
      --m_iRepeats;
      return;
    }
  }

  // Positions above iPos move down by one. Few of them: each is found from
  // its element; many: one pass over the table.
  void Renumber(int iPos) {
    const std::size_t moved = m_Elements.size() - (iPos - 1);
    if (moved * 8 < m_Capacity) {
      for (std::size_t k = iPos - 1; k < m_Elements.size(); ++k) {
        if (!m_Elements[k].m_First || IsForgottenAt(k)) continue;
        const std::uint32_t oldPos = static_cast<std::uint32_t>(k + 2);
        if (Slot* pSlot = SlotHolding(m_Elements[k].m_Hash, oldPos))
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
      const std::size_t home = m_pSlots[j].m_Hash & m_Mask;
      // Movable when its home is not in the cyclic range (hole, j].
      if (((j - home) & m_Mask) >= ((j - hole) & m_Mask)) {
        m_pSlots[hole] = m_pSlots[j];
        hole = j;
      }
    }
    m_pSlots[hole].m_Pos = 0;
    --m_iDistinct;
  }

  // Makes room for iDistinct first occurrences: a table at least twice as
  // large, the slots moved over (the long texts stay where they are).
  void Grow(std::size_t iDistinct) {
    Slot* pOld = m_pSlots;
    const std::size_t oldCapacity = m_Capacity;
    std::size_t capacity = 16;
    while (iDistinct * 2 > capacity) capacity *= 2;
    m_pSlots = new Slot[capacity]();
    m_Capacity = capacity;
    m_Mask = capacity - 1;
    for (std::size_t i = 0; i < oldCapacity; ++i)
      if (pOld[i].m_Pos) Place(pOld[i]);
    delete[] pOld;
  }

  void ReleaseSlots() {
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_Capacity = 0;
    m_Mask = 0;
  }

  const ZYNListValZYNString& m_Names;
  Slot* m_pSlots = nullptr;
  std::size_t m_Capacity = 0;
  std::size_t m_Mask = 0;
  std::vector<Element> m_Elements;
  std::vector<std::uint64_t> m_ForgottenBits;  // see IsForgottenAt
  TextArena m_Texts;
  std::size_t m_iDistinct = 0;
  std::size_t m_iRepeats = 0;    // live list elements that are not first ones
  std::size_t m_iForgotten = 0;  // elements awaiting the next compaction
};

// The index of every name list of the variables system.
typedef ZYNEscNameIndexOf<ZYNEscNameHash> ZYNEscNameIndex;
