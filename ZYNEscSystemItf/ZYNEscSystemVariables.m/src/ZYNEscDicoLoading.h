// Loading a dictionary of activation variables: the record built from its
// component, checked, then registered among the loaded ones.
#pragma once

#include <string_view>

#include "ZYNEscNameText.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNString.h"

// The dictionaries already loaded: finding one and registering a new one.
// A friend of the variables data, as both read and write its lists.
struct ZYNEscLoadedDicos {
  // The one of the two dictionaries found last that is named isDicoName,
  // which becomes the last one found; null when neither is. O(1): a name of
  // up to 32 bytes compares in at most four word reads, and no name is
  // copied. Inline, for the shortcut of IsActive.
  static struct_EscVariableDico* Recent(ZYNEscVariablesData& ioData,
                                        std::string_view isDicoName) {
    struct_EscVariableDico* pLast = ioData._pLastDico;
    if (pLast && ZYNEscSameText(isDicoName, pLast->_Name.View())) [[likely]]
      return pLast;
    struct_EscVariableDico* pOther = ioData._pOtherDico;
    if (!pOther || !ZYNEscSameText(isDicoName, pOther->_Name.View()))
      return nullptr;
    ioData._pOtherDico = pLast;
    ioData._pLastDico = pOther;
    return pOther;
  }
  // The loaded record of isDicoName, which becomes the last one found; null
  // when it is not loaded yet. Constant time: the two found last are
  // compared first, the others are found through the index of names.
  static struct_EscVariableDico* Find(ZYNEscVariablesData& ioData,
                                      const ZYNString& isDicoName);
  // Takes ipDico, checked, into the loaded dictionaries under isDicoName,
  // makes it the dictionary whose dump is pending when the end-of-run dump
  // names it, and the last one found. Returns ipDico.
  static struct_EscVariableDico* Register(ZYNEscVariablesData& ioData,
                                          struct_EscVariableDico* ipDico,
                                          const ZYNString& isDicoName);

 private:
  // Makes ipDico the last one found, and the last one before it the other.
  static struct_EscVariableDico* MakeLast(ZYNEscVariablesData& ioData,
                                          struct_EscVariableDico* ipDico) {
    if (ipDico != ioData._pLastDico) {
      ioData._pOtherDico = ioData._pLastDico;
      ioData._pLastDico = ipDico;
    }
    return ipDico;
  }
  // Makes isDicoName the dictionary dumped at the end of the run, and
  // registers the dump with the end-of-run callbacks.
  static void SetPendingDump(ZYNEscVariablesData& ioData,
                             const ZYNString& isDicoName);
};

namespace zyn::variables {

// Frees a dictionary record (null allowed; its info records were deleted
// when it was loaded). Linear in its variables.
void DeleteDico(struct_EscVariableDico* ipDico);

}  // namespace zyn::variables
