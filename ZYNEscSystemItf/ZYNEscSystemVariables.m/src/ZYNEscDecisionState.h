// The decision state of one variable: a 16-bit word, naturally aligned, so
// that it is read in one load (atomically when need be), by the library and
// inline by the handles that keep its address. The low byte is the status
// decided; kDecidedBit: decided; kOverriddenBit: a live override answers
// for the variable; kAnswersBit, the top bit: decided and no override, kept
// in step by every change of the word, so that the readers without a lock
// test one bit. A dictionary keeps the words of its variables side by side,
// by position (ZYNEscVariableDico.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "ZYNEscNameIndex.h"
#include "ZYNEscVariableHandle.h"

// What a dictionary's index keeps of each variable in the name's slot: its
// profile (ZYNEscVariableProfile.h), worked out when the dictionary is
// loaded, and the reason of its decision while it has one (kept by
// ZYNEscVariableDico.h), so that deciding writes no line but the slot's,
// the state word's and the end of the order's log.
struct ZYNEscVariableSlotData {
  ZYNEscVariableSlotData() = default;
  // What loading gives: the profile, no decision yet.
  ZYNEscVariableSlotData(unsigned char iProfile) : _Profile(iProfile) {}

  unsigned char _Profile = 0;
  unsigned char _Reason = 0;
};

// The index of a dictionary's variables.
typedef ZYNEscNameIndexOf<ZYNEscNameHash, ZYNEscVariableSlotData>
    ZYNEscVariableIndex;

namespace zyn::variables {

// Decided, whether an override answers meanwhile or not.
inline constexpr std::uint16_t kDecidedBit = 0x100;
// A live override answers: a handle asks the library.
inline constexpr std::uint16_t kOverriddenBit = 0x200;
// Decided and no override: the bit a handle answers from, and the shared
// mode's reads by name (ZYNEscVariableHandle.h, ZYNEscHandleAnswersFrom).
inline constexpr std::uint16_t kAnswersBit = kZYNEscHandleAnswers;

inline bool IsDecidedState(std::uint16_t iState) {
  return (iState & kDecidedBit) != 0;
}

// The word as a reader that takes no lock sees it (the shared mode's reads
// by name, the handles): one acquire load, the plain load it compiles to on
// the machines this runs on.
inline std::uint16_t LoadState(const std::uint16_t& iState) {
  return __atomic_load_n(&iState, __ATOMIC_ACQUIRE);
}
// Every change of the word is one release store of the whole word, by its
// one writer (the default mode's thread, or the shared mode's lock holder),
// so that a reader without the lock sees either word, never a status that
// no decision gave. The writer reads its own word plainly.
inline void StoreState(std::uint16_t& ioState, std::uint16_t iState) {
  std::atomic_ref<std::uint16_t>(ioState).store(iState,
                                                std::memory_order_release);
}

// The word with its answers bit set from its decided and overridden bits.
inline std::uint16_t WithAnswersBit(std::uint16_t iState) {
  const bool bAnswers =
      (iState & (kDecidedBit | kOverriddenBit)) == kDecidedBit;
  return static_cast<std::uint16_t>((iState & ~kAnswersBit) |
                                    (bAnswers ? kAnswersBit : 0u));
}

inline void SetDecided(std::uint16_t& ioState, unsigned char iStatus) {
  StoreState(ioState, WithAnswersBit(static_cast<std::uint16_t>(
                          (ioState & kOverriddenBit) | kDecidedBit | iStatus)));
}
inline void SetUndecided(std::uint16_t& ioState) {
  StoreState(ioState, static_cast<std::uint16_t>(ioState & kOverriddenBit));
}
inline void SetOverridden(std::uint16_t& ioState, bool ibOverridden) {
  StoreState(ioState, WithAnswersBit(static_cast<std::uint16_t>(
                          ibOverridden ? ioState | kOverriddenBit
                                       : ioState & ~kOverriddenBit)));
}

}  // namespace zyn::variables
