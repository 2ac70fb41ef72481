/// @file
/// Activation variables: named on/off switches grouped in dictionaries, and
/// the process-wide data that caches their decisions.
#pragma once

#include <string>

#include "ZYNEscHarness.h"
#include "ZYNEscSystemItfExport.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"
#include "ZYNString.h"
#include "ZYNTypes.h"
#include "ZYNUnicodeString.h"

/// One variable as its dictionary describes it. Dictionaries create these
/// with the global new and hand them over; the variables data deletes them.
/// A plain record: any thread may build one; once handed over it belongs to
/// the variables data, which reads it under its own rule for threads.
struct ExportedByZYNEscSystemItf struct_EscVariableInfo {
  /// iGlobalVariable, when not null, is the one global variable that forces
  /// the variable active.
  struct_EscVariableInfo(const ZYNString& iName, const ZYNString& iAnnotation,
                         const int& iLevel, const int& iSubLevel,
                         const char* iGlobalVariable,
                         const unsigned char& iRecordInODT);
  /// The same with no sub-level (-1).
  struct_EscVariableInfo(const ZYNString& iName, const ZYNString& iAnnotation,
                         const int& iLevel, const char* iGlobalVariable,
                         const unsigned char& iRecordInODT);
  ///@{
  /// Copies copy every field (two texts and the list: linear in their
  /// lengths); moves move the two texts and copy the list.
  struct_EscVariableInfo(const struct_EscVariableInfo& iOther);
  struct_EscVariableInfo(struct_EscVariableInfo&& ioOther);
  struct_EscVariableInfo& operator=(const struct_EscVariableInfo& iOther);
  struct_EscVariableInfo& operator=(struct_EscVariableInfo&& ioOther);
  ~struct_EscVariableInfo();
  ///@}

  ZYNString _Name;        ///< also the environment variable that activates it
  ZYNString _Annotation;  ///< carried, never read
  int _iLevel;     ///< level from which it is active; <= 0: never by level
  int _iSubLevel;  ///< -1 when none; a positive one needs the harness
  ZYNListValZYNString _GlobalVariables;  ///< set in the environment: active
  unsigned char _RecordInODT;  ///< status taken from the record under harness
};

// One loaded dictionary and the caches of its decisions (internal).
struct struct_EscVariableDico;

class ZYNEscVariablesManager;

/// Why a variable has the status it has, as its decision found it.
enum class ZYNEscDecisionReason : unsigned char {
  NotActive,       ///< no rule activated it
  OnlyGA,          ///< only-GA mode: the level alone decided
  GlobalVariable,  ///< a global variable was set
  OwnSetting,      ///< its own setting had a value
  Level,           ///< the run's level activates it
  ForcedOff,       ///< activated, then deactivated by a setting
  Recorded,        ///< the capture changed the status the rules gave
  Replayed,        ///< the replayed value changed the status the rules gave
  Override,        ///< a live ZYNEscVariableOverride answers for it
  RecordingLevel   ///< a level variable forced active while recording
};

/// The enumerator's name ("NotActive", "OnlyGA"...), a static text; "" for a
/// value outside the enumeration.
ExportedByZYNEscSystemItf const char* ZYNEscDecisionReasonName(
    ZYNEscDecisionReason ieReason);

/// The reason in words, as zynesc's explain prints it ("activated by the
/// level"...), a static text; "" for a value outside the enumeration.
ExportedByZYNEscSystemItf const char* ZYNEscDecisionReasonText(
    ZYNEscDecisionReason ieReason);

/// What GetDecisionInfo reports of one decision (a plain value owned by the
/// caller, tied to nothing shared; copying it copies the detail text).
struct ZYNEscDecisionInfo {
  unsigned char _Status = 0;  ///< the status IsActive gives: 0 inactive
  ZYNEscDecisionReason _eReason =
      ZYNEscDecisionReason::NotActive;  ///< why it has that status
  std::string _Detail;     ///< the global variable or setting the reason names
  int _iLevel = 0;         ///< the variable's level
  int _iSubLevel = -1;     ///< the variable's sub-level
  int _iCurrentLevel = 0;  ///< the run's level
};

/// The process-wide state of the variables system. Its only instance is
/// ZYNEscVariablesManager::s_Data, built when the library loads. Used by
/// threads as ZYNEscVariablesManager says (see Threads there).
class ExportedByZYNEscSystemItf ZYNEscVariablesData {
 public:
  /// Launches a pending dump, then frees every dictionary and info record.
  virtual ~ZYNEscVariablesData();

  /// Launches the pending end-of-run dump, if any: creates and releases the
  /// dump component, then forgets the pending name, so the dump runs at most
  /// once. A dump component that cannot be created is ignored.
  void LaunchDump();

  /// Copies the decisions and the global-variable statuses of the dictionary
  /// whose dump is pending into the four outputs (loading it if needed).
  /// Leaves them untouched when no dump is pending, and also, with a report,
  /// when that dictionary cannot be loaded. A variable a live
  /// ZYNEscVariableOverride answers for has the overridden status, in place
  /// of its decision or appended when it has none.
  void GetDumpInfo(ZYNListValZYNString& oNames, ZYNRawCollint& oStatus,
                   ZYNListValZYNString& oGlobalNames,
                   ZYNRawCollint& oGlobalStatus);
  /// The variables of the pending dump's dictionary that a live override
  /// answers for, each once (none when no dump is pending or no override is
  /// alive). Loads nothing.
  void GetDumpOverrides(ZYNListValZYNString& oNames);

  ZYNEscVariablesData(const ZYNEscVariablesData&) = delete;
  ZYNEscVariablesData& operator=(const ZYNEscVariablesData&) = delete;

 private:
  friend class ZYNEscVariablesManager;
  friend class ZYNEscVariablesTestAccess;
  friend struct ZYNEscLoadedDicos;
  friend struct ZYNEscCampaignLogAccess;

  // Reads the software level and the harness settings; stops the process
  // when there is no level.
  ZYNEscVariablesData();
  // End-of-run callback: launches the pending dump of s_Data; returns 1.
  static int LaunchDumpOnExit(int iIgnored);

  int _iMovraLevel;
  int _iSubLevel;
  int _iRecordCapture;
  int _iInODT;
  ZYNListValZYNString _DicoNames;
  ZYNRawCollPV _Dicos;
  ZYNString* _pDumpDicoName;
  ZYNListValZYNString _RecordVarNames;
  ZYNRawCollint _RecordVersions;
};

/// Static facade of the variables system.
///
/// Threads. The variables system (this facade, ZYNEscVariablesData and the
/// live ZYNEscVariableOverride objects) has two modes.
///  - By default it keeps process-wide caches without locks: it is used by
///    one thread at a time. Any thread may call it, one after the other (a
///    thread that hands over to another must synchronise with it, as joining
///    it does), but never two at once. Builds with assertions (all but
///    Release) stop the process when a second thread enters while another is
///    inside, naming both entry points and how to choose the shared mode.
///  - In the shared mode (ShareAcrossThreads, or the setting
///    ZYN_VARIABLES_THREADS=shared read when the library loads), every entry
///    point may be called from any number of threads at once, and overrides
///    made in one thread answer in all. A decided variable is read without a
///    lock; what changes the system's state (a first decision, a load, a
///    reset, an override, a record, the dump, the campaign log) takes turns
///    behind one lock, so that a variable asked by many threads at once is
///    decided, traced and recorded once. The process stays shared.
/// In both, a dictionary or dump component must not call it from a thread of
/// its own while it is being created. What it hands out (statuses, texts,
/// lists, ZYNEscDecisionInfo) are the caller's own values and may go to any
/// thread.
///
/// Results and errors. The first entry points (IsActive and
/// GetAfrValueFromVarName, GetRecordODTVersion, ResetVariable,
/// ResetAllVariables, the dump) keep the results each one states, and report
/// what goes wrong on standard error. Those added beside them (GetDecisionInfo,
/// GetVariableNames, ZYNEscVariableOverride, the JSON dictionary module) follow
/// one rule:
///  - a question decides nothing and prints nothing: its code is its whole
///    answer, for its caller to word. S_OK: answered. S_FALSE: a question
///    that can be answered, with nothing to give yet.
///  - E_INVALIDARG: the variable asked about is none of the dictionary's: its
///    name is empty, or the dictionary does not hold it, or the dictionary's
///    name is empty (then nothing is loaded).
///  - E_FAIL: the dictionary cannot be loaded. Asked of a dictionary alone,
///    the empty name is one that cannot (no component has it; nothing is
///    loaded).
///  - a live override answers for the names it was given, whatever they are,
///    ahead of every check; it checks nothing and prints nothing.
///  - what reads a file says why it refuses it: each fault one line on
///    standard error ("json dictionary FILE: ..."), and E_FAIL; a reading
///    that fails (no memory) is one such line too, never an exception.
/// The table "Results and errors" of doc/cpp-api.md gives both kinds, entry
/// point by entry point.
class ExportedByZYNEscSystemItf ZYNEscVariablesManager {
 public:
  /// Never built: every member is static.
  virtual ~ZYNEscVariablesManager();

  /// Whether variable isVarName of dictionary isDicoName is active in this
  /// run: 0 inactive, non-zero active (1, or a recorded value under the
  /// harness). Decided once, then cached until reset. The first call naming a
  /// dictionary loads it, and its checks may stop the process; a dictionary
  /// that cannot be loaded, an unknown variable or a null record give 0,
  /// reported and not cached. Under the harness every decision is traced.
  static unsigned char IsActive(const ZYNString& isDicoName,
                                const ZYNString& isVarName);
  /// The recorded version of a variable: iDefault stored (capture) or the
  /// stored value read (replay, 0 when none), once per process and name, then
  /// cached whatever the default given later; iDefault outside capture and
  /// replay. Traced under the harness.
  static int GetRecordODTVersion(const char* iVarName, const int& iDefault);
  /// Forgets the decision of one variable, so that the next IsActive decides
  /// it anew: S_OK, S_FALSE when none was cached, E_INVALIDARG for an empty
  /// name (the variable name is checked first), E_FAIL when the dictionary
  /// cannot be loaded. Loads the dictionary if needed; global variables stay
  /// cached.
  static HRESULT ResetVariable(const ZYNString& isDicoName,
                               const ZYNString& isVarName);
  /// Forgets every decision of a dictionary; codes as ResetVariable.
  static HRESULT ResetAllVariables(const ZYNString& isDicoName);
  /// The reason of the decision IsActive gives for the variable, by the rule
  /// above: S_OK with oInfo filled when the variable has a decision (cached,
  /// or answered by a live override); S_FALSE when it has none yet (oInfo
  /// untouched); E_INVALIDARG for an empty name or a variable the dictionary
  /// does not hold; E_FAIL when the dictionary cannot be loaded. Loads the
  /// dictionary like IsActive, but never decides.
  static HRESULT GetDecisionInfo(const ZYNString& isDicoName,
                                 const ZYNString& isVarName,
                                 ZYNEscDecisionInfo& oInfo);
  /// The names of the dictionary's variables, in its order, null records
  /// skipped (a repeated name appears each time), by the rule above: S_OK, or
  /// E_FAIL when the dictionary cannot be loaded or its name is empty (oNames
  /// then emptied). Loads the dictionary like IsActive; decides nothing.
  static HRESULT GetVariableNames(const ZYNString& isDicoName,
                                  ZYNListValZYNString& oNames);
  /// Whether a dictionary already loaded holds the variable, loading and
  /// deciding nothing: S_OK when it holds it; S_FALSE when it is loaded but
  /// holds no such variable (an empty name included); E_FAIL when it is not
  /// loaded (never asked for, or it could not be). Two lookups in name
  /// indexes, whatever their sizes; prints nothing.
  static HRESULT FindLoadedVariable(const ZYNString& isDicoName,
                                    const ZYNString& isVarName);
  /// "TRUE" when the variable is active (a full IsActive), else "FALSE".
  static ZYNUnicodeString GetAfrValueFromVarName(const ZYNString& isDicoName,
                                                 const ZYNString& isVarName);
  /// "$" followed by the variable's name.
  static ZYNUnicodeString GetAfrVarNameFromVarName(const ZYNString& isVarName);
  /// Whether the run is under the test harness (kZYNEscHarnessSetting set),
  /// as the library read it once when it loaded: the traces, the checks that
  /// stop a run and the record follow this answer, whatever the environment
  /// says later. O(1).
  static bool IsUnderHarness();
  /// Switches the process to the shared mode, in which any number of
  /// threads may call the variables system at once (see Threads above):
  /// S_OK, or S_FALSE when it already was shared (by an earlier call or by
  /// the setting ZYN_VARIABLES_THREADS=shared, read when the library loads).
  /// Once shared, the process stays shared. Call it before a second thread
  /// uses the variables system; O(dictionaries loaded).
  static HRESULT ShareAcrossThreads();
  /// The process-wide data, for the modules that launch or read the dump
  /// (the dump component, the zynesc program).
  static ZYNEscVariablesData& GetData() { return s_Data; }

 private:
  friend class ZYNEscVariablesData;
  friend class ZYNEscVariablesTestAccess;

  ZYNEscVariablesManager();
  // The record of a dictionary, loading and checking it the first time; null
  // when it cannot be loaded.
  static struct_EscVariableDico* GetVariableDico(const ZYNString& isDicoName);
  // Whether a global variable is set, evaluated once per dictionary.
  static unsigned char _IsGlobalVariableActive(struct_EscVariableDico* ipDico,
                                               const ZYNString& isGlobalVarName,
                                               const ZYNString& isDicoName);

  static ZYNEscVariablesData s_Data;
};
