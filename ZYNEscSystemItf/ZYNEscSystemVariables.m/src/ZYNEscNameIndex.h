// Index of a name list: name -> 1-based position of its first occurrence,
// kept beside the list so that finding a name costs the same at every list
// size. Each entry also carries the low byte of a value given when the name
// was added, and room for what its owner decides about the name, so that a
// hit needs no second memory access.
//
// Flat open addressing: a power-of-two array of 32-byte slots, at most half
// full, linear probing. A slot is self-contained: 32 bits of the name's
// hash, its position, the value byte, the owner's data and, for names of up
// to kInlineKey bytes, the name itself; a longer name's slot holds the
// address of its text (the index's own copy, or the owner's text when it
// stays put). A hit therefore reads one slot (one cache line), plus one
// dependent load for a long name.
// A table of 2 MiB or more is asked for huge pages: read at random, its
// slots then cost no walk of the page tables at 100,000 names and more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "ZYNEscNameText.h"
#include "ZYNListValZYNString.h"
#include "ZYNProcess.h"
#include "ZYNString.h"
#include "ZYNTextArena.h"

template <class Hash>
class ZYNEscNameIndexOf {
 public:
  // Names of up to this many bytes are kept in the slot itself.
  static constexpr int kInlineKey = 17;

  // The entry of a name's first occurrence. Its position and value byte are
  // those Add gave it; its data (a 32-bit word and a byte, both 0 when the
  // name is added) belong to the index's owner, and move with the entry.
  // A pointer to an entry is valid until the next Add, Removed or Clear.
  class alignas(32) Entry {
   public:
    int Position() const { return static_cast<int>(m_Pos); }
    unsigned char Value() const { return m_Value; }
    std::uint32_t Data() const { return m_Data; }
    void SetData(std::uint32_t iData) { m_Data = iData; }
    unsigned char DataByte() const { return m_DataByte; }
    void SetDataByte(unsigned char iByte) { m_DataByte = iByte; }

   private:
    friend class ZYNEscNameIndexOf;
    std::uint32_t m_Tag;       // the low 32 bits of the name's hash
    std::uint32_t m_Pos;       // 1-based position; 0 marks a free slot
    std::uint32_t m_Data;      // the owner's
    unsigned char m_Value;     // the value byte given to Add
    unsigned char m_DataByte;  // the owner's
    unsigned char m_Length;    // kLongKey: m_Key holds address and length
    char m_Key[kInlineKey];
  };
  static_assert(sizeof(Entry) == 32, "two slots per cache line");

  // Indexes iNames, which outlives the index; every change of the list goes
  // through Add, Removed or Clear. Long names are copied.
  explicit ZYNEscNameIndexOf(const ZYNListValZYNString& iNames)
      : m_pOwner(&iNames), m_NameAt(&ListNameAt), m_bCopyTexts(true) {}
  // The name at a 1-based position of an owner's list.
  typedef std::string_view (*NameAtFn)(const void* ipOwner, int iPos);
  // Indexes the list of ipOwner, whose names iNameAt gives; the texts given
  // to Add stay where they are as long as the index, which copies none.
  ZYNEscNameIndexOf(const void* ipOwner, NameAtFn iNameAt)
      : m_pOwner(ipOwner), m_NameAt(iNameAt), m_bCopyTexts(false) {}
  ~ZYNEscNameIndexOf() { ReleaseSlots(); }
  ZYNEscNameIndexOf(const ZYNEscNameIndexOf&) = delete;
  ZYNEscNameIndexOf& operator=(const ZYNEscNameIndexOf&) = delete;

  // The hash this index gives iName: computed once, it serves every index
  // of the same kind (Find, FindEntry and Add take it).
  static std::uint64_t HashOf(std::string_view iName) { return Hash()(iName); }

  // Position of the first occurrence of iName in the list, 0 when absent.
  // O(1) expected: one slot, plus one load for a long name.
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
    const Entry* pEntry = FindEntry(iName, iHash);
    if (!pEntry) return 0;
    oValue = pEntry->m_Value;
    return static_cast<int>(pEntry->m_Pos);
  }
  // The entry of iName's first occurrence (iHash being HashOf(iName)), null
  // when absent. O(1) expected, as Find.
  Entry* FindEntry(std::string_view iName, std::uint64_t iHash) {
    return const_cast<Entry*>(std::as_const(*this).FindEntry(iName, iHash));
  }
  const Entry* FindEntry(std::string_view iName, std::uint64_t iHash) const {
    if (!m_pSlots) return nullptr;
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash);
    for (std::size_t i = tag & m_Mask; m_pSlots[i].m_Pos;
         i = (i + 1) & m_Mask) {
      const Entry& slot = m_pSlots[i];
      if (slot.m_Tag == tag && KeyEquals(slot, iName)) return &slot;
    }
    return nullptr;
  }
  // Calls iVisit(entry) for every entry, in the table's order. One pass over
  // the table, which holds at most four slots per distinct name (16 at
  // least).
  template <class Visit>
  void ForEachEntry(Visit&& iVisit) {
    for (std::size_t i = 0; i < m_Capacity; ++i)
      if (m_pSlots[i].m_Pos) iVisit(m_pSlots[i]);
  }

  // Records that iName was appended to the list (at position Count() + 1),
  // with iValue as its value byte. A name already indexed keeps its first
  // position: returns false then, true when the name is new. O(1)
  // amortised.
  bool Add(std::string_view iName, unsigned char iValue = 0) {
    return Add(iName, HashOf(iName), iValue);
  }
  // The same, iHash being HashOf(iName).
  bool Add(std::string_view iName, std::uint64_t iHash, unsigned char iValue) {
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash);
    if (FindEntry(iName, iHash)) {
      m_Elements.push_back(Element{tag, iValue, false});
      ++m_iRepeats;
      return false;
    }
    m_Elements.push_back(Element{tag, iValue, true});
    if ((m_iDistinct + 1) * 2 > m_Capacity) Grow(m_iDistinct + 1);
    Place(NewSlot(iName, tag, static_cast<std::uint32_t>(m_Elements.size()),
                  iValue));
    ++m_iDistinct;
    return true;
  }

  // Room for iNames list elements, as many distinct, so that adding them
  // neither grows the table nor moves its slots. Linear in iNames.
  void Reserve(int iNames) {
    if (iNames <= 0) return;
    const std::size_t names = static_cast<std::size_t>(iNames);
    m_Elements.reserve(names);
    if (names * 2 > m_Capacity) Grow(names);
  }

  // Keeps the index true after the list lost position iPos, which held
  // iName: later positions move down by one, and a later occurrence of
  // iName becomes its first (with data 0). Linear in the later positions.
  void Removed(std::string_view iName, int iPos) {
    if (iPos < 1 || static_cast<std::size_t>(iPos) > m_Elements.size()) return;
    const Element removed = m_Elements[iPos - 1];
    m_Elements.erase(m_Elements.begin() + (iPos - 1));
    if (removed.m_First) {
      if (Entry* pSlot =
              SlotHolding(removed.m_Tag, static_cast<std::uint32_t>(iPos)))
        Erase(static_cast<std::size_t>(pSlot - m_pSlots));
    }
    Renumber(iPos);
    if (!removed.m_First)
      --m_iRepeats;
    else
      PromoteNextOccurrence(iName, removed.m_Tag,
                            static_cast<std::uint32_t>(iPos - 1));
  }

  // Forgets every name (the list was emptied) and frees the memory.
  void Clear() {
    ReleaseSlots();
    std::vector<Element>().swap(m_Elements);
    ZYNTextArena().Swap(m_Texts);
    m_iDistinct = 0;
    m_iRepeats = 0;
  }

  // Number of distinct names indexed. O(1).
  int Size() const { return static_cast<int>(m_iDistinct); }
  // Number of list elements indexed (the list's size). O(1).
  int Count() const { return static_cast<int>(m_Elements.size()); }

 private:
  static constexpr unsigned char kLongKey = 0xFF;
  static_assert(kInlineKey >= sizeof(const char*) + sizeof(std::size_t),
                "a long key's address and length fit in the slot");
  // One per list element, in the list's order.
  struct Element {
    std::uint32_t m_Tag;
    unsigned char m_Value;
    bool m_First;  // the first occurrence of its name, in the table
  };
  static std::string_view ListNameAt(const void* ipList, int iPos) {
    return (*static_cast<const ZYNListValZYNString*>(ipList))[iPos].View();
  }

  // A slot for iName at iPos, its owner's data 0.
  Entry NewSlot(std::string_view iName, std::uint32_t iTag, std::uint32_t iPos,
                unsigned char iValue) {
    Entry slot{};
    slot.m_Tag = iTag;
    slot.m_Pos = iPos;
    slot.m_Value = iValue;
    if (iName.size() <= static_cast<std::size_t>(kInlineKey)) {
      slot.m_Length = static_cast<unsigned char>(iName.size());
      if (!iName.empty()) std::memcpy(slot.m_Key, iName.data(), iName.size());
      return slot;
    }
    slot.m_Length = kLongKey;
    const char* pText =
        m_bCopyTexts ? m_Texts.Keep(iName).data() : iName.data();
    const std::size_t length = iName.size();
    std::memcpy(slot.m_Key, &pText, sizeof pText);
    std::memcpy(slot.m_Key + sizeof pText, &length, sizeof length);
    return slot;
  }
  // Whether the slot's name is iName.
  static bool KeyEquals(const Entry& iSlot, std::string_view iName) {
    if (iSlot.m_Length != kLongKey)
      return ZYNEscSameText(std::string_view(iSlot.m_Key, iSlot.m_Length),
                            iName);
    const char* pText = nullptr;
    std::size_t length = 0;
    std::memcpy(&pText, iSlot.m_Key, sizeof pText);
    std::memcpy(&length, iSlot.m_Key + sizeof pText, sizeof length);
    return ZYNEscSameText(std::string_view(pText, length), iName);
  }

  // The slot that holds position iPos, found along the probe sequence of
  // iTag without reading the text; null when none does.
  Entry* SlotHolding(std::uint32_t iTag, std::uint32_t iPos) {
    for (std::size_t i = iTag & m_Mask; m_pSlots[i].m_Pos; i = (i + 1) & m_Mask)
      if (m_pSlots[i].m_Pos == iPos) return &m_pSlots[i];
    return nullptr;
  }

  // Puts a slot in the first free place of its probe sequence; the caller
  // made room.
  void Place(const Entry& iSlot) {
    std::size_t i = iSlot.m_Tag & m_Mask;
    while (m_pSlots[i].m_Pos) i = (i + 1) & m_Mask;
    m_pSlots[i] = iSlot;
  }

  // After the first occurrence of iName, at an element before iAfter + 1,
  // left the table: the next occurrence, if any, becomes the first. Only
  // lists with repeated names pay for the search.
  void PromoteNextOccurrence(std::string_view iName, std::uint32_t iTag,
                             std::uint32_t iAfter) {
    if (m_iRepeats == 0) return;
    for (std::size_t k = iAfter; k < m_Elements.size(); ++k) {
      Element& element = m_Elements[k];
      if (element.m_Tag != iTag ||
          m_NameAt(m_pOwner, static_cast<int>(k + 1)) != iName)
        continue;
      element.m_First = true;
      Place(NewSlot(iName, iTag, static_cast<std::uint32_t>(k + 1),
                    element.m_Value));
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
        if (!m_Elements[k].m_First) continue;
        const std::uint32_t oldPos = static_cast<std::uint32_t>(k + 2);
        if (Entry* pSlot = SlotHolding(m_Elements[k].m_Tag, oldPos))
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

  // Makes room for iDistinct first occurrences: a table at least twice as
  // large, the slots moved over (the long texts stay where they are).
  void Grow(std::size_t iDistinct) {
    Entry* pOld = m_pSlots;
    const std::size_t oldCapacity = m_Capacity;
    std::size_t capacity = 16;
    while (iDistinct * 2 > capacity) capacity *= 2;
    m_pSlots = NewSlots(capacity);
    m_Capacity = capacity;
    m_Mask = capacity - 1;
    for (std::size_t i = 0; i < oldCapacity; ++i)
      if (pOld[i].m_Pos) Place(pOld[i]);
    DeleteSlots(pOld, oldCapacity);
  }

  // iCapacity free slots (all zero), on huge pages from 2 MiB on.
  static std::align_val_t SlotsAlignment(std::size_t iCapacity) {
    return std::align_val_t{iCapacity * sizeof(Entry) >= ZYN_HUGE_PAGE_SIZE
                                ? ZYN_HUGE_PAGE_SIZE
                                : alignof(Entry)};
  }
  static Entry* NewSlots(std::size_t iCapacity) {
    const std::size_t bytes = iCapacity * sizeof(Entry);
    void* pSlots = ::operator new(bytes, SlotsAlignment(iCapacity));
    if (bytes >= ZYN_HUGE_PAGE_SIZE) ZYNAdviseHugePages(pSlots, bytes);
    std::memset(pSlots, 0, bytes);
    return static_cast<Entry*>(pSlots);
  }
  static void DeleteSlots(Entry* ipSlots, std::size_t iCapacity) {
    if (ipSlots) ::operator delete(ipSlots, SlotsAlignment(iCapacity));
  }

  void ReleaseSlots() {
    DeleteSlots(m_pSlots, m_Capacity);
    m_pSlots = nullptr;
    m_Capacity = 0;
    m_Mask = 0;
  }

  const void* m_pOwner;
  NameAtFn m_NameAt;
  bool m_bCopyTexts;  // false: the owner's texts stay where they are
  Entry* m_pSlots = nullptr;
  std::size_t m_Capacity = 0;
  std::size_t m_Mask = 0;
  std::vector<Element> m_Elements;
  ZYNTextArena m_Texts;  // the copies of long names
  std::size_t m_iDistinct = 0;
  std::size_t m_iRepeats = 0;  // list elements that are not first ones
};

// The index of every name list of the variables system.
typedef ZYNEscNameIndexOf<ZYNEscNameHash> ZYNEscNameIndex;
