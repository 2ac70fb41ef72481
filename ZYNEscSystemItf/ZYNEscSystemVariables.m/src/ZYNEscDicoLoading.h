// Loading a dictionary of activation variables: the record built from its
// component, checked, then registered among the loaded ones.
#pragma once

#include <cstdint>
#include <string_view>

#include "ZYNEscLookupState.h"
#include "ZYNEscNameText.h"
#include "ZYNEscSharedMode.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNString.h"

// The dictionaries already loaded: finding one, registering a new one, and
// walking them. The one reader of the variables data's list of dictionaries
// (a friend of the data) and of their index of names and recent ones (in
// ZYNEscLookupState): the other units read them through these calls.
struct ZYNEscLoadedDicos {
  // The number of loaded dictionaries. O(1).
  static int Count(const ZYNEscVariablesData& iData) {
    return iData._Dicos.Size();
  }
  // The name and the record of the iDico-th loaded dictionary (1-based, in
  // the order of loading). O(1).
  static std::string_view NameAt(const ZYNEscVariablesData& iData, int iDico) {
    return iData._DicoNames[iDico].View();
  }
  static struct_EscVariableDico* At(const ZYNEscVariablesData& iData,
                                    int iDico) {
    return static_cast<struct_EscVariableDico*>(iData._Dicos[iDico]);
  }
  // Forgets the two recent dictionaries and the last one found (the shared
  // mode's readers keep their own). O(1).
  static void ForgetRecent(ZYNEscVariablesData&) {
    zyn::variables::g_LookupState.ForgetRecent();
  }
  // Whether any dictionary was found lately: never in the shared mode. The
  // first of the two is filled first and both are forgotten at once, so
  // that one load answers. O(1).
  static bool AnyRecent() {
    return zyn::variables::g_LookupState.RecentDicos()[0] != nullptr;
  }
  // The one of the two dictionaries found lately that is named isDicoName,
  // which becomes the last one found; null when neither is. O(1): a name of
  // up to 32 bytes compares in at most four word reads, and no name is
  // copied. The two keep their places (the one asked second of two
  // alternating pays one comparison more, no move). Inline, for the
  // shortcut of IsActive.
  static struct_EscVariableDico* Recent(ZYNEscVariablesData&,
                                        std::string_view isDicoName) {
    ZYNEscLookupState& state = zyn::variables::g_LookupState;
    for (struct_EscVariableDico* pRecent : state.RecentDicos()) {
      if (pRecent && ZYNEscSameText(isDicoName, pRecent->_Name.View())) {
        if (pRecent != state.LastDico()) state.SetLastDico(pRecent);
        return pRecent;
      }
    }
    return nullptr;
  }
  // The loaded record of isDicoName, null when it is not loaded; changes
  // nothing (the lookup of the queries that load nothing). O(1), as Find.
  static struct_EscVariableDico* Peek(const ZYNEscVariablesData& iData,
                                      std::string_view isDicoName);
  // The decision state of variable isVarName in dictionary isDicoName when
  // that one is loaded and holds it, else null; changes nothing. O(1).
  static std::uint16_t* PeekState(const ZYNEscVariablesData& iData,
                                  std::string_view isDicoName,
                                  std::string_view isVarName);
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
  // Makes ipDico the last one found and one of the two recent ones, in
  // place of a free one or else of the one not found last.
  // None is recorded in the shared mode, whose readers skip them, so that
  // IsActive's shortcut, which reads them without its lock, finds none.
  static struct_EscVariableDico* MakeLast(struct_EscVariableDico* ipDico) {
    if (zyn::variables::IsShared()) return ipDico;
    ZYNEscLookupState& state = zyn::variables::g_LookupState;
    struct_EscVariableDico** recent = state.RecentDicos();
    if (ipDico != recent[0] && ipDico != recent[1]) {
      const int iFree = !recent[0]                      ? 0
                        : !recent[1]                    ? 1
                        : recent[0] == state.LastDico() ? 1
                                                        : 0;
      recent[iFree] = ipDico;
    }
    state.SetLastDico(ipDico);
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
