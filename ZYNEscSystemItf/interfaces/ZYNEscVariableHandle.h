/// @file
/// A handle on one activation variable: the by-name questions of
/// ZYNEscVariablesManager about one dictionary and variable, with the
/// decision of a decided variable read inline in the caller's code.
///
/// Why it costs one load: a variable's decision state is one aligned 16-bit
/// word, its dictionary's words side by side (two bytes a variable) and
/// never moved once the dictionary is loaded. A handle keeps the address of
/// its word after its first ask (before it, the address of a word that is
/// never decided), so a later ask reads the word and takes one predicted
/// branch; anything that would make the by-name answer differ (a reset, a
/// live override) changes that word, and the next ask goes through the
/// library again. The word's top bit alone says whether a handle answers
/// from it (its sign: one test of the loaded register, no mask, no copy).
///
/// Why three words: the constexpr constructor keeps both names as given, and
/// the inline read needs a real word's address from the start. Why a first
/// ask measures no name: that first word's place gives the names' lengths.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZYNEscSystemItfExport.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNTypes.h"

/// The bit of a decision state word that a handle answers from, its top
/// bit: set while the variable is decided and no live override answers for
/// it. The low byte is then the status.
inline constexpr std::uint16_t kZYNEscHandleAnswers = 0x8000;

/// Whether a handle answers from the state word iState, that is whether
/// kZYNEscHandleAnswers is set: the word taken as a signed number is
/// negative, which compiles to one test of the loaded register and one
/// branch (a mask and a compare of the high byte cost a copy and two more
/// instructions). The library's own lock-free reads decide by the same
/// rule. O(1).
constexpr bool ZYNEscHandleAnswersFrom(std::uint16_t iState) noexcept {
  return static_cast<std::int16_t>(iState) < 0;
}

/// Names of up to this many bytes have their length kept by a handle from
/// when it is made; a longer one is measured at each ask through the library.
inline constexpr std::size_t kZYNEscHandleKeptLength = 62;

/// The words a handle reads before its first ask, all zero (never decided),
/// one for each pair of name lengths: a handle made from names of d and v
/// bytes starts at word d * 64 + v (63 for a name longer than
/// kZYNEscHandleKeptLength), so that its first ask measures neither name.
/// One array, in the library, for the whole process.
extern ExportedByZYNEscSystemItf const std::uint16_t
    kZYNEscHandleUndecided[64 * 64];

/// One variable of one dictionary, named when the handle is made, asked
/// through the same rules, traces, records, dump and campaign log as
/// ZYNEscVariablesManager::IsActive with the same names.
///
/// Made at namespace scope or in a function, usually as
/// `static const ZYNEscVariableHandle kNewCheckout("Checkout",
/// "NewCheckout");`; making one loads and decides nothing
/// (constant-initialised, it runs no code at load). The names are not copied:
/// they must outlive the handle and keep their bytes, as string literals do
/// (the handle keeps their lengths from when it was made). A handle is a small
/// value that may be copied and kept anywhere; every copy asks the same
/// variable. It is used as the variables system is (ZYNEscVariablesManager,
/// Threads): by one thread at a time in the default mode; in the shared mode
/// any number of threads may ask one handle, or copy it, at once.
class ExportedByZYNEscSystemItf ZYNEscVariableHandle {
 public:
  /// A handle on variable iVarName of dictionary iDicoName (null is taken
  /// as the empty name). Reads at most kZYNEscHandleKeptLength + 1 bytes of
  /// each name (none at run time when constant-initialised); asks nothing.
  constexpr ZYNEscVariableHandle(const char* iDicoName,
                                 const char* iVarName) noexcept
      : m_pDicoName(iDicoName),
        m_pVarName(iVarName),
        m_pState(&kZYNEscHandleUndecided[KeptLength(iDicoName) * 64 +
                                         KeptLength(iVarName)]) {}

  /// A copy asks the same variable, from the word the original reads now.
  /// O(1).
  ZYNEscVariableHandle(const ZYNEscVariableHandle& iOther) noexcept
      : m_pDicoName(iOther.m_pDicoName),
        m_pVarName(iOther.m_pVarName),
        m_pState(__atomic_load_n(&iOther.m_pState, __ATOMIC_ACQUIRE)) {}
  /// The same, onto this handle (which no other thread may be using). O(1).
  ZYNEscVariableHandle& operator=(const ZYNEscVariableHandle& iOther) noexcept {
    m_pDicoName = iOther.m_pDicoName;
    m_pVarName = iOther.m_pVarName;
    __atomic_store_n(&m_pState,
                     __atomic_load_n(&iOther.m_pState, __ATOMIC_ACQUIRE),
                     __ATOMIC_RELEASE);
    return *this;
  }

  /// What ZYNEscVariablesManager::IsActive gives for the two names now. A
  /// decided variable that no live override answers for: one load and one
  /// branch, inline, nothing printed. Otherwise (the first ask, after a
  /// reset, while an override lives, an unknown variable, a dictionary that
  /// cannot be loaded): the by-name call itself, out of line.
  unsigned char IsActive() const {
    // Two acquire loads, which compile to plain loads on x86-64: in the
    // shared mode another thread may decide the variable, or keep the
    // word's address in this handle, meanwhile.
    const std::uint16_t* pState = __atomic_load_n(&m_pState, __ATOMIC_ACQUIRE);
    const std::uint16_t state = __atomic_load_n(pState, __ATOMIC_ACQUIRE);
    if (ZYNEscHandleAnswersFrom(state)) [[likely]]
      return static_cast<unsigned char>(state);
    return AskLibrary(pState);
  }
  /// ZYNEscVariablesManager::GetDecisionInfo for the two names.
  HRESULT GetDecisionInfo(ZYNEscDecisionInfo& oInfo) const;
  /// ZYNEscVariablesManager::ResetVariable for the two names; the next
  /// IsActive of any copy decides anew.
  HRESULT Reset() const;

  /// The dictionary's name the handle was made with. O(1).
  const char* DicoName() const { return m_pDicoName; }
  /// The variable's name the handle was made with. O(1).
  const char* VarName() const { return m_pVarName; }

 private:
  // The length of iName when it has at most kZYNEscHandleKeptLength bytes,
  // else kZYNEscHandleKeptLength + 1; reads no byte past its NUL.
  static constexpr std::size_t KeptLength(const char* iName) noexcept {
    std::size_t length = 0;
    if (iName)
      while (length <= kZYNEscHandleKeptLength && iName[length] != '\0')
        ++length;
    return length;
  }

  // The by-name IsActive, ipState being the word the inline read found
  // (one of kZYNEscHandleUndecided before the first ask); then, when the
  // variable is decided and no override answers for it, keeps the address
  // of its state word.
  unsigned char AskLibrary(const std::uint16_t* ipState) const;

  const char* m_pDicoName;
  const char* m_pVarName;
  // The state word read by IsActive: the variable's own once it was
  // decided through this handle (or the copy it was made from), before
  // that the one of kZYNEscHandleUndecided its names' lengths choose.
  mutable const std::uint16_t* m_pState;
};
