#include "ZYNEscCommands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace {

const char* CodeName(HRESULT iCode) {
  switch (iCode) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_FAIL:
      return "E_FAIL";
    default:
      return nullptr;
  }
}

std::string CodeText(HRESULT iCode) {
  if (const char* pName = CodeName(iCode)) return pName;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(iCode));
  return buffer;
}

// The dictionary's variable names in its order (null records skipped), or
// false when it cannot be created.
bool ReadVariableNames(const std::string& isDicoName,
                       std::vector<std::string>& oNames) {
  ZYNIEscVariablesDictionary* pDico = nullptr;
  HRESULT hr = ZYNInstantiateComponent(isDicoName.c_str(),
                                       IID_ZYNIEscVariablesDictionary,
                                       reinterpret_cast<void**>(&pDico));
  if (FAILED(hr) || !pDico) return false;
  ZYNRawCollPV infos(0);
  pDico->GetVariablesInfo(infos);
  for (int i = 1; i <= infos.Size(); ++i) {
    auto* pInfo = static_cast<struct_EscVariableInfo*>(infos[i]);
    if (!pInfo) continue;
    oNames.emplace_back(pInfo->_Name.ConvertToChar());
    delete pInfo;
  }
  pDico->Release();
  return true;
}

void RunList(const ZYNEscCommand& iCommand, const ZYNEscResultWriter& iWriter) {
  const std::string& dicoName = iCommand._Args[0];
  std::vector<std::string> names;
  if (!ReadVariableNames(dicoName, names)) {
    std::fprintf(stderr,
                 "zynesc: list: the dictionary \"%s\" cannot be created\n",
                 dicoName.c_str());
    iWriter.Result(iCommand, "none", nullptr);
    return;
  }
  if (names.empty()) iWriter.Line("empty");
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  for (const std::string& name : names) {
    unsigned status =
        ZYNEscVariablesManager::IsActive(dicoName.c_str(), name.c_str());
    iWriter.Line(ZYNEscOneLineWord(name) + " " + std::to_string(status));
    variables.push_back({{"name", name}, {"status", status}});
  }
  iWriter.Json(iCommand, std::move(variables));
}

}  // namespace

void ZYNEscRunCommand(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& /*ioReport*/) {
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
      std::string code = CodeText(
          ZYNEscVariablesManager::ResetVariable(args[0].c_str(), args[1].c_str()));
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
      RunList(iCommand, iWriter);
      break;
    case ZYNEscCommandKind::Explain:
    case ZYNEscCommandKind::Check:
      break;
  }
}
