#include "ZYNEscCommands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ZYNEscMisses.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNJsonDictionaryParser.h"
#include "ZYNResultName.h"

namespace {

std::string CodeText(HRESULT iCode) {
  if (const char* pName = ZYNResultName(iCode)) return pName;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(iCode));
  return buffer;
}

// The words of the reason, for the text line.
const char* ReasonText(ZYNEscDecisionReason ieReason) {
  switch (ieReason) {
    case ZYNEscDecisionReason::NotActive:
      return "not active: no rule activates it";
    case ZYNEscDecisionReason::OnlyGA:
      return "only-GA mode: the level alone decides";
    case ZYNEscDecisionReason::GlobalVariable:
      return "activated by the global variable";
    case ZYNEscDecisionReason::OwnSetting:
      return "activated by its own setting";
    case ZYNEscDecisionReason::Level:
      return "activated by the level";
    case ZYNEscDecisionReason::ForcedOff:
      return "forced off by";
    case ZYNEscDecisionReason::Recorded:
      return "changed by the capture of";
    case ZYNEscDecisionReason::Replayed:
      return "replayed from the record";
    case ZYNEscDecisionReason::Override:
      return "answered by a live override";
    case ZYNEscDecisionReason::RecordingLevel:
      return "forced active while recording, as a level variable";
  }
  return "";
}

void RunExplain(const ZYNEscCommand& iCommand,
                const ZYNEscResultWriter& iWriter, ZYNEscRunReport& ioReport) {
  const std::string& dicoName = iCommand._Args[0];
  const std::string& varName = iCommand._Args[1];
  unsigned status =
      ZYNEscVariablesManager::IsActive(dicoName.c_str(), varName.c_str());
  ZYNEscDecisionInfo info;
  HRESULT hr = ZYNEscVariablesManager::GetDecisionInfo(dicoName.c_str(),
                                                       varName.c_str(), info);
  if (hr != S_OK) {
    if (!ZYNEscCheckFound("explain", dicoName, &varName)) ioReport.Miss();
    iWriter.Result(iCommand, std::to_string(status) + " no decision", nullptr);
    return;
  }
  std::string text =
      std::to_string(info._Status) + " " + ReasonText(info._eReason);
  if (!info._Detail.empty()) text += " " + ZYNEscOneLineWord(info._Detail);
  text += " (variable level " + std::to_string(info._iLevel) + " sub-level " +
          std::to_string(info._iSubLevel) + ", current level " +
          std::to_string(info._iCurrentLevel) + ")";
  iWriter.Line(text);
  iWriter.Json(iCommand, {{"status", info._Status},
                          {"reason", ZYNEscDecisionReasonName(info._eReason)},
                          {"detail", info._Detail},
                          {"level", info._iLevel},
                          {"subLevel", info._iSubLevel},
                          {"currentLevel", info._iCurrentLevel}});
}

void RunList(const ZYNEscCommand& iCommand, const ZYNEscResultWriter& iWriter,
             ZYNEscRunReport& ioReport) {
  const std::string& dicoName = iCommand._Args[0];
  ZYNListValZYNString names;
  if (FAILED(
          ZYNEscVariablesManager::GetVariableNames(dicoName.c_str(), names))) {
    std::fprintf(stderr, "zynesc: list: %s\n",
                 ZYNEscDictionaryMissText(dicoName).c_str());
    ioReport.Miss();
    iWriter.Result(iCommand, "none", nullptr);
    return;
  }
  if (names.Size() == 0) iWriter.Line("empty");
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  for (int i = 1; i <= names.Size(); ++i) {
    const std::string name = names[i].ConvertToChar();
    unsigned status =
        ZYNEscVariablesManager::IsActive(dicoName.c_str(), name.c_str());
    iWriter.Line(ZYNEscOneLineWord(name) + " " + std::to_string(status));
    variables.push_back({{"name", name}, {"status", status}});
  }
  iWriter.Json(iCommand, std::move(variables));
}

void RunCheck(const ZYNEscCommand& iCommand, const ZYNEscResultWriter& iWriter,
              ZYNEscRunReport& ioReport) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const std::string& path : iCommand._Args) {
    ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(path);
    for (const std::string& fault : check._Faults)
      iWriter.Line("fault: " + fault);
    for (const std::string& warning : check._Warnings)
      iWriter.Line("warning: " + warning);
    iWriter.Line(ZYNEscOneLineWord(path) +
                 (check._bAccepted ? " accepted" : " refused"));
    if (!check._bAccepted) ioReport.Refused();
    files.push_back({{"file", path},
                     {"accepted", check._bAccepted},
                     {"faults", check._Faults},
                     {"warnings", check._Warnings}});
  }
  iWriter.Json(iCommand, std::move(files));
}

// The commands that name a dictionary (and a variable) of their own, and
// whose misses are checked once they ran; list and explain check their own.
bool MeetsDictionary(ZYNEscCommandKind ieKind) {
  switch (ieKind) {
    case ZYNEscCommandKind::IsActive:
    case ZYNEscCommandKind::Value:
    case ZYNEscCommandKind::Reset:
    case ZYNEscCommandKind::ResetAll:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ZYNEscRunCommand(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport) {
  const std::vector<std::string>& args = iCommand._Args;
  switch (iCommand._eKind) {
    case ZYNEscCommandKind::IsActive: {
      unsigned status =
          ZYNEscVariablesManager::IsActive(args[0].c_str(), args[1].c_str());
      iWriter.Result(iCommand, std::to_string(status), status);
      break;
    }
    case ZYNEscCommandKind::Value: {
      std::string value = ZYNEscVariablesManager::GetAfrValueFromVarName(
                              args[0].c_str(), args[1].c_str())
                              .ConvertToChar();
      iWriter.Result(iCommand, value, value);
      break;
    }
    case ZYNEscCommandKind::Name: {
      std::string name =
          ZYNEscVariablesManager::GetAfrVarNameFromVarName(args[0].c_str())
              .ConvertToChar();
      iWriter.Result(iCommand, name, name);
      break;
    }
    case ZYNEscCommandKind::Reset: {
      std::string code = CodeText(ZYNEscVariablesManager::ResetVariable(
          args[0].c_str(), args[1].c_str()));
      iWriter.Result(iCommand, code, code);
      break;
    }
    case ZYNEscCommandKind::ResetAll: {
      std::string code =
          CodeText(ZYNEscVariablesManager::ResetAllVariables(args[0].c_str()));
      iWriter.Result(iCommand, code, code);
      break;
    }
    case ZYNEscCommandKind::RecordVersion: {
      int version = ZYNEscVariablesManager::GetRecordODTVersion(
          args[0].c_str(), iCommand._iDefault);
      iWriter.Result(iCommand, std::to_string(version), version);
      break;
    }
    case ZYNEscCommandKind::LaunchDump:
      ZYNEscVariablesManager::GetData().LaunchDump();
      iWriter.Result(iCommand, "done", "done");
      break;
    case ZYNEscCommandKind::List:
      RunList(iCommand, iWriter, ioReport);
      break;
    case ZYNEscCommandKind::Explain:
      RunExplain(iCommand, iWriter, ioReport);
      break;
    case ZYNEscCommandKind::Check:
      RunCheck(iCommand, iWriter, ioReport);
      break;
  }
  if (!MeetsDictionary(iCommand._eKind)) return;
  const std::string* pVarName = args.size() > 1 ? &args[1] : nullptr;
  if (!ZYNEscCheckFound(ZYNEscCommandName(iCommand._eKind), args[0], pVarName))
    ioReport.Miss();
}
