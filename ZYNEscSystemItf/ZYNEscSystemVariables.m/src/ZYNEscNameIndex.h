// Index of a name list: name -> 1-based position of its first occurrence,
// kept beside the list so that finding a name costs the same at every list
// size. Each entry carries a payload of the owner's type (what the owner
// keeps about the name), so that a hit needs no second memory access.
//
// Flat open addressing: a power-of-two array of 32-byte slots, at most half
// full, linear probing. A slot is self-contained: 32 bits of the name's
// hash, its position, the payload and, for names of up to kInlineKey bytes,
// the name itself; a longer name's slot holds the address of its text (the
// index's own copy, or the owner's text when it stays put). A hit therefore
// reads one slot (one cache line), plus one dependent load for a long name.
// A table of 2 MiB or more is asked for huge pages: read at random, its
// slots then cost no walk of the page tables at 100,000 names and more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ZYNEscNameText.h"
#include "ZYNProcess.h"
#include "ZYNTextArena.h"

// What an index keeps of a name when its owner keeps nothing more.
struct ZYNEscNoPayload {};

template <class Hash, class Payload>
class ZYNEscNameIndexOf {
  static_assert(std::is_trivially_copyable_v<Payload> &&
                    std::is_default_constructible_v<Payload>,
                "a payload is copied with its slot");
  static_assert(alignof(Payload) <= 4 && sizeof(Payload) <= 7,
                "a payload fits between the position and the key");

 public:
  // Names of up to this many bytes are kept in the slot itself: what the
  // 32 bytes leave after the tag, the position, the payload and the length.
  static constexpr int kInlineKey =
      32 - 8 - static_cast<int>(sizeof(Payload)) - 1;

  // The entry of a name's first occurrence: its position, and the payload
  // given to Add, which belongs to the owner (value-initialised by Add when
  // none is given). A pointer to an entry stays valid until the next Add
  // that grows the table (never, after a Reserve large enough).
  class alignas(32) Entry {
   public:
    int Position() const { return static_cast<int>(m_Pos); }
    Payload& Value() { return m_Payload; }
    const Payload& Value() const { return m_Payload; }

   private:
    friend class ZYNEscNameIndexOf;
    std::uint32_t m_Tag;     // the low 32 bits of the name's hash
    std::uint32_t m_Pos;     // 1-based position; 0 marks a free slot
    Payload m_Payload;       // the owner's
    unsigned char m_Length;  // kLongKey: m_Key holds address and length
    char m_Key[kInlineKey];
  };
  static_assert(sizeof(Entry) == 32, "two slots per cache line");

  // Whether the index copies the texts of long names (a list whose texts
  // may move) or keeps the addresses it is given (texts that stay put as
  // long as the index).
  enum class Texts { Copied, Kept };
  explicit ZYNEscNameIndexOf(Texts iTexts = Texts::Copied)
      : m_bCopyTexts(iTexts == Texts::Copied) {}
  ~ZYNEscNameIndexOf() { DeleteSlots(m_pSlots, m_Capacity); }
  ZYNEscNameIndexOf(const ZYNEscNameIndexOf&) = delete;
  ZYNEscNameIndexOf& operator=(const ZYNEscNameIndexOf&) = delete;

  // The hash this index gives iName: computed once, it serves every index
  // of the same kind (FindEntry and Add take it).
  static std::uint64_t HashOf(std::string_view iName) { return Hash()(iName); }

  // Position of the first occurrence of iName in the list, 0 when absent.
  // O(1) expected: one slot, plus one load for a long name.
  int Find(std::string_view iName) const {
    const Entry* pEntry = FindEntry(iName, HashOf(iName));
    return pEntry ? pEntry->Position() : 0;
  }
  // The same, also giving in oValue the payload of that entry (left
  // untouched when absent).
  int Find(std::string_view iName, Payload& oValue) const {
    const Entry* pEntry = FindEntry(iName, HashOf(iName));
    if (!pEntry) return 0;
    oValue = pEntry->m_Payload;
    return pEntry->Position();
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

  // Records that iName was appended to the list (at position Count() + 1),
  // with iValue as its payload. A name already indexed keeps its first
  // position and payload: returns false then, true when the name is new.
  // O(1) amortised.
  bool Add(std::string_view iName, const Payload& iValue = Payload{}) {
    return Add(iName, HashOf(iName), iValue);
  }
  // The same, iHash being HashOf(iName).
  bool Add(std::string_view iName, std::uint64_t iHash, const Payload& iValue) {
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash);
    ++m_iCount;
    if (FindEntry(iName, iHash)) return false;
    if ((m_iDistinct + 1) * 2 > m_Capacity) Grow(m_iDistinct + 1);
    Place(NewSlot(iName, tag, static_cast<std::uint32_t>(m_iCount), iValue));
    ++m_iDistinct;
    return true;
  }

  // Room for iNames distinct names, so that adding them neither grows the
  // table nor moves its slots. Linear in iNames.
  void Reserve(int iNames) {
    if (iNames <= 0) return;
    const std::size_t names = static_cast<std::size_t>(iNames);
    if (names * 2 > m_Capacity) Grow(names);
  }

  // The place of an entry in the table, and the entry at such a place, so
  // that an owner can link entries by 32-bit numbers. Valid while the table
  // does not grow. O(1).
  std::uint32_t SlotOf(const Entry& iEntry) const {
    return static_cast<std::uint32_t>(&iEntry - m_pSlots);
  }
  Entry& SlotAt(std::uint32_t iSlot) { return m_pSlots[iSlot]; }
  const Entry& SlotAt(std::uint32_t iSlot) const { return m_pSlots[iSlot]; }

  // Number of distinct names indexed. O(1).
  int Size() const { return static_cast<int>(m_iDistinct); }
  // Number of list elements indexed (the list's size). O(1).
  int Count() const { return static_cast<int>(m_iCount); }

 private:
  static constexpr unsigned char kLongKey = 0xFF;
  static_assert(kInlineKey >=
                    static_cast<int>(sizeof(const char*) + sizeof(std::size_t)),
                "a long key's address and length fit in the slot");

  // A slot for iName at iPos.
  Entry NewSlot(std::string_view iName, std::uint32_t iTag, std::uint32_t iPos,
                const Payload& iValue) {
    Entry slot{};
    slot.m_Tag = iTag;
    slot.m_Pos = iPos;
    slot.m_Payload = iValue;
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

  // Puts a slot in the first free place of its probe sequence; the caller
  // made room.
  void Place(const Entry& iSlot) {
    std::size_t i = iSlot.m_Tag & m_Mask;
    while (m_pSlots[i].m_Pos) i = (i + 1) & m_Mask;
    m_pSlots[i] = iSlot;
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

  bool m_bCopyTexts;  // false: the owner's texts stay where they are
  Entry* m_pSlots = nullptr;
  std::size_t m_Capacity = 0;
  std::size_t m_Mask = 0;
  ZYNTextArena m_Texts;  // the copies of long names
  std::size_t m_iDistinct = 0;
  std::size_t m_iCount = 0;  // names added, repeats included
};

// The index of the variables data's name lists (dictionaries, recorded
// versions), and of a dictionary's global variables with their statuses.
typedef ZYNEscNameIndexOf<ZYNEscNameHash, ZYNEscNoPayload> ZYNEscNameIndex;
typedef ZYNEscNameIndexOf<ZYNEscNameHash, unsigned char> ZYNEscGlobalIndex;
