/// @file
/// A test aid: forces the decision of one activation variable for a scope, so
/// that a unit test covers both paths of a switch without touching the
/// environment.
///
/// @code
///   {
///     ZYNEscVariableOverride forced("MyDico", "MyVariable", 1);
///     ... code under test sees MyVariable active ...
///   }  // MyVariable is decided as before the override again
/// @endcode
#pragma once

#include "ZYNEscSystemItfExport.h"
#include "ZYNString.h"

struct ZYNEscOverrideAccess;

/// Forces the decision of one variable while it lives (a test aid).
///
/// While it lives, ZYNEscVariablesManager::IsActive (and every accessor that
/// reads the decision: GetAfrValueFromVarName, GetDecisionInfo with the reason
/// ZYNEscDecisionReason::Override, the dump's data) answers iStatus for
/// variable iVarName of dictionary iDicoName, whether or not the dictionary
/// is loaded, holds the variable, or decided it before. It decides nothing,
/// loads nothing, prints nothing and never reaches the record (a capture
/// stores no overridden value). Overrides nest: the latest one of a variable
/// wins. Like the rest of the variables system, used by one thread at a time
/// in the default mode; in the shared mode an override answers in every
/// thread, and overrides made by several threads may end in any order, each
/// putting back what it replaced. An override is neither copied nor moved.
class ExportedByZYNEscSystemItf ZYNEscVariableOverride {
 public:
  /// Starts answering iStatus (null names are the empty name).
  ZYNEscVariableOverride(const char* iDicoName, const char* iVarName,
                         unsigned char iStatus);
  /// Puts back exactly what was there: the override it hid, else the
  /// decision cached before (kept untouched meanwhile), else nothing, so that
  /// the next IsActive decides anew from the environment. A ResetVariable or
  /// ResetAllVariables made while the override lived has forgotten that
  /// decision: the variable is then decided anew.
  ~ZYNEscVariableOverride();

  ZYNEscVariableOverride(const ZYNEscVariableOverride&) = delete;
  ZYNEscVariableOverride& operator=(const ZYNEscVariableOverride&) = delete;
  ZYNEscVariableOverride(ZYNEscVariableOverride&&) = delete;
  ZYNEscVariableOverride& operator=(ZYNEscVariableOverride&&) = delete;

 private:
  friend struct ZYNEscOverrideAccess;

  ZYNString m_DicoName;
  ZYNString m_VarName;
  unsigned char m_Status;
  // The override made before this one (any variable), or null.
  ZYNEscVariableOverride* m_pPrevious;
};
