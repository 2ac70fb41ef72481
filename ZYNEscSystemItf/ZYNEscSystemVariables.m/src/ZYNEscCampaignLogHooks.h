// Where the variables system feeds the campaign log (ZYNEscCampaignLog.h):
// the setting read at load, the overrides made, the records written at the
// end of the run. None of them is on a decision path.
#pragma once

#include "ZYNEscVariablesManager.h"

// Reads ZYN_DECISION_LOG (a relative path is taken from the current folder
// now) and the record settings the run record names. Called once, when the
// variables data is built.
void ZYNEscCampaignLogReadSetting();

// Keeps, while the log is on, the decision an override gives (each
// dictionary, variable and status once). O(log overrides kept) while on,
// O(1) off.
void ZYNEscCampaignLogNoteOverride(const ZYNString& isDicoName,
                                   const ZYNString& isVarName,
                                   unsigned char iStatus);

// Appends the run's records to the log, once per process, from the
// dictionaries of iData as they stand; nothing when the log is off. Linear in
// the decisions kept.
void ZYNEscCampaignLogWrite(const ZYNEscVariablesData& iData);
