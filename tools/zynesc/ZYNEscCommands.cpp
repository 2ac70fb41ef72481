/*
 * Answers one parsed command at a time: ZYNEscRunCommand calls the handler held by the command's
 * table row, which questions the library or reads dictionary files, then hands iWriter a text form
 * and a JSON form of the answer. Where a handler checks that a name exists, a failed check still
 * yields a result: the miss goes to ioReport and the error travels with the JSON. Refused files
 * are noted in ioReport as well. Handlers index iCommand._Args directly, so the words a command
 * requires must be there before it is run.
 */
#include "ZYNEscCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNESCTraceServices.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscDictionaryFolders.h"
#include "ZYNEscMisses.h"
#include "ZYNEscValueWarnings.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNJsonDictionaryParser.h"
#include "ZYNRecord.h"
#include "ZYNResultName.h"

namespace {

// Falls back to eight hex digits when the code has no name. The cast shows a negative code by its
// bits: -1 would give 0xFFFFFFFF. That form takes 10 characters and a terminator, so 16 bytes are
// enough.
std::string CodeText(HRESULT iCode) {
  if (const char* pName = ZYNResultName(iCode)) return pName;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(iCode));
  return buffer;
}

// Needs two words, the dictionary and the variable. Writes either the decision's details or, when
// GetDecisionInfo gives none, the bare status with "no decision".
void ExplainDecision(const ZYNEscCommand& iCommand,
                     const ZYNEscResultWriter& iWriter,
                     ZYNEscRunReport& ioReport) {
  const std::string& dicoName = iCommand._Args[0];
  const std::string& varName = iCommand._Args[1];
  // Printed only when no decision comes back; otherwise the status shown is info._Status, so that
  // it agrees with the reason beside it.
  unsigned status =
      ZYNEscVariablesManager::IsActive(dicoName.c_str(), varName.c_str());
  ZYNEscDecisionInfo info;
  HRESULT hr = ZYNEscVariablesManager::GetDecisionInfo(dicoName.c_str(),
                                                       varName.c_str(), info);
  // Any code but S_OK lands here, other success codes included. Having no decision is not in
  // itself a miss: ioReport is touched only when the check finds the dictionary or the variable
  // absent.
  if (hr != S_OK) {
    ZYNEscError error;
    if (!ZYNEscCheckFound("explain", dicoName, &varName, &error))
      ioReport.Miss();
    iWriter.Result(iCommand, std::to_string(status) + " no decision", nullptr,
                   error);
    return;
  }
  // A replay of a name the record does not hold reads 0: say so rather
  // than that the record gave it.
  const ZYNRecord* pRecord = info._eReason == ZYNEscDecisionReason::Replayed
                                 ? ZYNRecord::GetMain()
                                 : nullptr;
  // Stays false for a decision that was not replayed, and also when there is no main record to
  // ask; the library's own reason is then shown.
  const bool bNotInRecord =
      pRecord && !pRecord->HoldsSoftwareRecordLevel(varName.c_str());
  // A whole line reads, for example, "0 not in the record: a replay reads 0 (variable level 2
  // sub-level 1, current level 3)".
  std::string text = std::to_string(info._Status) + " " +
                     (bNotInRecord ? "not in the record: a replay reads 0"
                                   : ZYNEscDecisionReasonText(info._eReason));
  // Put on one line for the text output, where a line break would split the answer; the JSON below
  // carries the detail unchanged.
  if (!info._Detail.empty()) text += " " + ZYNEscOneLineWord(info._Detail);
  text += " (variable level " + std::to_string(info._iLevel) + " sub-level " +
          std::to_string(info._iSubLevel) + ", current level " +
          std::to_string(info._iCurrentLevel) + ")";
  iWriter.Line(text);
  iWriter.Json(
      iCommand,
      {{"status", info._Status},
       {"reason",
        bNotInRecord ? "NotInRecord" : ZYNEscDecisionReasonName(info._eReason)},
       {"detail", info._Detail},
       {"level", info._iLevel},
       {"subLevel", info._iSubLevel},
       {"currentLevel", info._iCurrentLevel}});
}

// Writes one "name status" line per variable and gathers the same pairs for the JSON. "none"
// stands for a dictionary that could not be listed, "empty" for one that was listed and has no
// variables.
void ListVariables(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter,
                   ZYNEscRunReport& ioReport) {
  const std::string& dicoName = iCommand._Args[0];
  ZYNListValZYNString names;
  if (FAILED(
          ZYNEscVariablesManager::GetVariableNames(dicoName.c_str(), names))) {
    const ZYNEscError error{ZYNEscErrorCode::kDictionaryNotFound,
                            ZYNEscDictionaryMissText(dicoName)};
    // The miss is said on standard error, so standard output carries just the result "none".
    std::fprintf(stderr, "zynesc: list: %s\n", error._Message.c_str());
    ioReport.Miss();
    iWriter.Result(iCommand, "none", nullptr, error);
    return;
  }
  if (names.Size() == 0) iWriter.Line("empty");
  // Made an array from the start: a default json value is null, and a dictionary without variables
  // must give [].
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  // The list counts from 1, so the last index is Size() itself: three names are read at 1, 2 and
  // 3.
  for (int i = 1; i <= names.Size(); ++i) {
    const std::string name = names[i].ConvertToChar();
    // Each variable is asked through IsActive, as the is-active command does, so listing a
    // dictionary puts one question to the library per name.
    unsigned status =
        ZYNEscVariablesManager::IsActive(dicoName.c_str(), name.c_str());
    iWriter.Line(ZYNEscOneLineWord(name) + " " + std::to_string(status));
    variables.push_back({{"name", name}, {"status", status}});
  }
  iWriter.Json(iCommand, std::move(variables));
}

// A file "check" reads, with the earlier file of the same name that hides it
// from a lookup, and whether a lookup can reach its name at all.
struct ZYNEscFileToCheck {
  std::string _Path;
  // Empty when no earlier file hides this one, which is also the case for files named on the
  // command line.
  std::string _ShadowedBy;
  bool _bReachable = true;
};

// The files "check" reads: those named, or every *.json of the folders of
// ZYN_DICTIONARY_PATH that a lookup would meet (anything but a folder once
// links are followed: a FIFO or a link to a device too, which the lookup
// then refuses), in their order (each folder's in name order), with the
// earlier file of the same name that hides each one.
std::vector<ZYNEscFileToCheck> FilesToCheck(
    const std::vector<std::string>& iNamed) {
  namespace fs = std::filesystem;
  std::vector<ZYNEscFileToCheck> files;
  if (!iNamed.empty()) {
    // Named files are taken as given, repeats included: no folder is searched, so none is marked
    // as shadowed or unreachable, whatever its name.
    for (const std::string& path : iNamed) files.push_back({path, "", true});
    return files;
  }
  // Maps a file name to the path where it was first met, across all the folders; this is what
  // makes the order of the folders matter.
  std::map<std::string, std::string> firstOfName;
  for (const ZYNEscDictionaryFolder& folder : ZYNEscDictionaryFolders()) {
    for (const ZYNEscJsonEntry& entry : folder._Entries) {
      // Both tests use the status already held in the entry and do not go back to the disk. A link
      // whose target is gone does not exist by this test and is passed over.
      if (!fs::exists(entry._Status) || fs::is_directory(entry._Status))
        continue;
      const std::string& name = entry._FileName;
      std::string path = ZYNComponentFileIn(folder._Folder, name, "");
      // An unreachable name is listed but never enters firstOfName, as it can hide nothing from a
      // lookup.
      if (!ZYNIsSafeComponentName(entry._Name.c_str())) {
        files.push_back({path, "", false});
        continue;
      }
      // emplace leaves an existing entry alone, so the first path wins. With x.json in folders A,
      // B and C, the files of B and C are both shown as shadowed by the one in A.
      auto [it, bFirst] = firstOfName.emplace(name, path);
      files.push_back({path, bFirst ? "" : it->second, true});
    }
  }
  return files;
}

}  // namespace

// Checks each file from FilesToCheck, writes its faults, warnings and verdict, and notes each
// refusal in ioReport. One refused file does not stop the others from being checked.
void ZYNEscRunCheck(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  const auto toCheck = FilesToCheck(iCommand._Args);
  // Possible only when no file was named. It is a warning and not a failure: ioReport is left
  // alone and the JSON result is an empty array.
  if (toCheck.empty()) {
    std::string folders;
    for (const std::string& folder :
         ZYNSplitFolderList(std::getenv("ZYN_DICTIONARY_PATH")))
      folders += (folders.empty() ? "" : ", ") + ZYNEscOneLineWord(folder);
    std::fprintf(stderr,
                 "zynesc: warning: check: no *.json in the folders of "
                 "ZYN_DICTIONARY_PATH (%s): nothing checked\n",
                 folders.empty() ? "none" : folders.c_str());
  }
  std::string refused;  // the files refused, for the JSON line's error
  for (const auto& [path, shadowedBy, bReachable] : toCheck) {
    if (!bReachable) {
      // No lookup opens it: what it holds is not a dictionary anyone gets.
      const std::string fault =
          "json dictionary " + ZYNEscOneLineWord(path) +
          ": no lookup can reach this name (a dictionary name is letters, "
          "digits, '_', '-' and '.', not starting with '.' or '-')";
      iWriter.Line("fault: " + fault);
      iWriter.Line(ZYNEscOneLineWord(path) + " refused");
      ioReport.Refused();
      refused += (refused.empty() ? "" : ", ") + ZYNEscOneLineWord(path);
      // Same first four keys as a file that was read, so a consumer can treat both alike.
      // "reachable" is written only here, as false; its absence means the name was not ruled out.
      files.push_back({{"file", path},
                       {"accepted", false},
                       {"faults", {fault}},
                       {"warnings", nlohmann::ordered_json::array()},
                       {"reachable", false}});
      continue;
    }
    // A shadowed file is still read and can still be refused; the line only tells that a lookup
    // would take the other one.
    if (!shadowedBy.empty())
      iWriter.Line(ZYNEscOneLineWord(path) + " shadowed by " +
                   ZYNEscOneLineWord(shadowedBy));
    ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(path);
    for (const std::string& fault : check._Faults)
      iWriter.Line("fault: " + fault);
    for (const std::string& warning : check._Warnings)
      iWriter.Line("warning: " + warning);
    iWriter.Line(ZYNEscOneLineWord(path) +
                 (check._bAccepted ? " accepted" : " refused"));
    // Follows the reader's verdict, not the number of faults or warnings; warnings alone do not
    // make a refusal here.
    if (!check._bAccepted) {
      ioReport.Refused();
      refused += (refused.empty() ? "" : ", ") + ZYNEscOneLineWord(path);
    }
    nlohmann::ordered_json file = {{"file", path},
                                   {"accepted", check._bAccepted},
                                   {"faults", check._Faults},
                                   {"warnings", check._Warnings}};
    if (!shadowedBy.empty()) file["shadowedBy"] = shadowedBy;
    files.push_back(std::move(file));
  }
  ZYNEscError error;
  // One error covers the whole command, such as "refused: a.json, b.json". With nothing refused it
  // keeps its default value.
  if (!refused.empty())
    error = {ZYNEscErrorCode::kFileRefused, "refused: " + refused};
  iWriter.Json(iCommand, std::move(files), error);
}

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added later. Until it is handled, such a kind reads "none".
const char* SourceKindName(ZYNEscSource::Kind ieKind) {
  switch (ieKind) {
    case ZYNEscSource::Kind::Factory:
      return "factory";
    case ZYNEscSource::Kind::File:
      return "file";
    case ZYNEscSource::Kind::Module:
      return "module";
    case ZYNEscSource::Kind::None:
      break;
  }
  return "none";
}

}  // namespace

// Resolves each name separately, so a name that is not found does not keep the later ones from
// being answered. Each name gives one entry in the JSON array, found or not.
void ZYNEscRunWhich(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport) {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  ZYNEscError error;  // the names not found, for the JSON line
  for (const std::string& name : iCommand._Args) {
    const ZYNEscSource source = ZYNEscFindSource(name);
    const std::string shown = ZYNEscOneLineWord(name);
    const char* pKind = SourceKindName(source._eKind);
    // The path is left out when the source has none, which leaves just the name and the kind, as
    // in "foo none".
    iWriter.Line(
        shown + " " + pKind +
        (source._Path.empty() ? "" : " " + ZYNEscOneLineWord(source._Path)));
    for (const std::string& path : source._Shadowed)
      iWriter.Line(shown + " shadows " + ZYNEscOneLineWord(path));
    if (source._eKind == ZYNEscSource::Kind::None) {
      const std::string miss = ZYNEscDictionaryMissText(name);
      std::fprintf(stderr, "zynesc: which: %s\n", miss.c_str());
      ioReport.Miss();
      error._pCode = ZYNEscErrorCode::kDictionaryNotFound;
      // Misses are joined with "; " into one message because the JSON line carries a single error,
      // while ioReport is told of each miss separately.
      error._Message += (error._Message.empty() ? "" : "; ") + miss;
    }
    nlohmann::ordered_json entry = {{"name", name}, {"kind", pKind}};
    // A source without a path gets an explicit null, so the "path" key is present in each entry.
    entry["path"] = source._Path.empty() ? nlohmann::ordered_json()
                                         : nlohmann::ordered_json(source._Path);
    entry["shadows"] = source._Shadowed;
    names.push_back(std::move(entry));
  }
  iWriter.Json(iCommand, std::move(names), error);
}

namespace {

// The result of a command that names a dictionary (and a variable) of its
// own: the text line, then the miss said and noted, then the JSON line with
// the miss as its error.
void ResultChecked(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter, ZYNEscRunReport& ioReport,
                   std::string_view isText, nlohmann::ordered_json iResult) {
  iWriter.Line(isText);
  const std::vector<std::string>& args = iCommand._Args;
  // A command with one word, such as reset-all, has only its dictionary checked.
  const std::string* pVarName = args.size() > 1 ? &args[1] : nullptr;
  ZYNEscError error;
  // Name() is copied into a string to get a terminated one for the call; the copy lives until the
  // whole condition has been evaluated.
  if (!ZYNEscCheckFound(std::string(iCommand.Name()).c_str(), args[0], pVarName,
                        &error))
    ioReport.Miss();
  iWriter.Json(iCommand, std::move(iResult), error);
}

}  // namespace

// Needs a command whose _pRow is set and whose row has a handler: neither pointer is tested. The
// shared signature is what lets the table hold all the handlers.
void ZYNEscRunCommand(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport) {
  iCommand._pRow->_pRun(iCommand, iWriter, ioReport);
}

// Writes the status, then works out whether the names exist from the library's count of unexpected
// errors, which spares a second lookup when nothing went wrong.
void ZYNEscRunIsActive(const ZYNEscCommand& iCommand,
                       const ZYNEscResultWriter& iWriter,
                       ZYNEscRunReport& ioReport) {
  // The hot path of scripts: the names are made once for every question,
  // and the library reports each miss as an unexpected error, so that it is
  // asked whether the variable is there only then.
  const std::vector<std::string>& args = iCommand._Args;
  const ZYNString dicoName{std::string_view(args[0])};
  const ZYNString varName{std::string_view(args[1])};
  // Must be read before IsActive: only a rise caused by that call tells of a miss.
  const int nErrorsBefore = ZYNUnexpectedErrorCount();
  unsigned status = ZYNEscVariablesManager::IsActive(dicoName, varName);
  iWriter.Line(std::to_string(status));
  // If the count was 3 and still is, the variable was there and S_OK is passed on without a
  // lookup. If it rose to 4, FindLoadedVariable tells what is missing. An empty name skips the
  // lookup too, leaving it to ZYNEscCheckFound, which gets the names as well.
  const HRESULT found =
      args[0].empty() || args[1].empty() ||
              ZYNUnexpectedErrorCount() == nErrorsBefore
          ? S_OK
          : ZYNEscVariablesManager::FindLoadedVariable(dicoName, varName);
  ZYNEscError error;
  if (!ZYNEscCheckFound("is-active", args[0], &args[1], found, &error))
    ioReport.Miss();
  // The test avoids building a JSON value for each question when only text is wanted.
  if (iWriter.IsJson()) iWriter.Json(iCommand, status, error);
  if (ZYNEscValueWarningsPending()) ZYNEscNoteDictionary(args[0]);
}

void ZYNEscRunValue(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport) {
  const std::vector<std::string>& args = iCommand._Args;
  ZYNEscNoteDictionary(args[0]);
  // The characters are copied into a std::string within this statement, because the ZYNString
  // returned by the call is gone at its end.
  std::string value = ZYNEscVariablesManager::GetAfrValueFromVarName(
                          args[0].c_str(), args[1].c_str())
                          .ConvertToChar();
  ResultChecked(iCommand, iWriter, ioReport, value, value);
}

// The report parameter has no name because this handler checks nothing: whatever the library
// returns is written as the result, with no miss noted.
void ZYNEscRunName(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter, ZYNEscRunReport&) {
  std::string name = ZYNEscVariablesManager::GetAfrVarNameFromVarName(
                         iCommand._Args[0].c_str())
                         .ConvertToChar();
  iWriter.Result(iCommand, name, name);
}

// The library's result code is itself the answer, in text and in JSON; a failing code is printed,
// and only an absent dictionary or variable counts as a miss.
void ZYNEscRunReset(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport) {
  std::string code = CodeText(ZYNEscVariablesManager::ResetVariable(
      iCommand._Args[0].c_str(), iCommand._Args[1].c_str()));
  ResultChecked(iCommand, iWriter, ioReport, code, code);
}

void ZYNEscRunResetAll(const ZYNEscCommand& iCommand,
                       const ZYNEscResultWriter& iWriter,
                       ZYNEscRunReport& ioReport) {
  std::string code = CodeText(
      ZYNEscVariablesManager::ResetAllVariables(iCommand._Args[0].c_str()));
  ResultChecked(iCommand, iWriter, ioReport, code, code);
}

// Passes the command's _iDefault to the library along with the name. The JSON gets the version as
// a number, the text line its decimal form.
void ZYNEscRunRecordVersion(const ZYNEscCommand& iCommand,
                            const ZYNEscResultWriter& iWriter,
                            ZYNEscRunReport&) {
  int version = ZYNEscVariablesManager::GetRecordODTVersion(
      iCommand._Args[0].c_str(), iCommand._iDefault);
  iWriter.Result(iCommand, std::to_string(version), version);
}

// "done" says only that the call returned; nothing about the dump itself is reported.
void ZYNEscRunLaunchDump(const ZYNEscCommand& iCommand,
                         const ZYNEscResultWriter& iWriter, ZYNEscRunReport&) {
  ZYNEscVariablesManager::GetData().LaunchDump();
  iWriter.Result(iCommand, "done", "done");
}

// Notes the dictionary before the listing, so it is noted even when the listing then fails.
void ZYNEscRunList(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter,
                   ZYNEscRunReport& ioReport) {
  ZYNEscNoteDictionary(iCommand._Args[0]);
  ListVariables(iCommand, iWriter, ioReport);
}

void ZYNEscRunExplain(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport) {
  ZYNEscNoteDictionary(iCommand._Args[0]);
  ExplainDecision(iCommand, iWriter, ioReport);
}
