// zynesc: a thin command-line front over the activation-variables system,
// for the people who write dictionaries and record or replay tests.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscRecordDiff.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace {

constexpr int kUsageExitStatus = 2;

// Every line of the program goes through here, after what the library
// printed with printf for the same command, and is flushed at once.
void PrintResult(const char* iText) {
  std::printf("=> %s\n", iText);
  std::fflush(stdout);
}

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

void PrintCode(HRESULT iCode) {
  if (const char* pName = CodeName(iCode)) {
    PrintResult(pName);
    return;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(iCode));
  PrintResult(buffer);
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

void RunList(const std::string& isDicoName) {
  std::vector<std::string> names;
  if (!ReadVariableNames(isDicoName, names)) {
    std::fprintf(stderr,
                 "zynesc: list: the dictionary \"%s\" cannot be created\n",
                 isDicoName.c_str());
    PrintResult("none");
    return;
  }
  if (names.empty()) PrintResult("empty");
  for (const std::string& name : names) {
    unsigned status =
        ZYNEscVariablesManager::IsActive(isDicoName.c_str(), name.c_str());
    PrintResult((name + " " + std::to_string(status)).c_str());
  }
}

void Run(const ZYNEscCommand& iCommand) {
  const std::vector<std::string>& args = iCommand._Args;
  switch (iCommand._eKind) {
    case ZYNEscCommandKind::IsActive: {
      unsigned status =
          ZYNEscVariablesManager::IsActive(args[0].c_str(), args[1].c_str());
      PrintResult(std::to_string(status).c_str());
      break;
    }
    case ZYNEscCommandKind::Value:
      PrintResult(ZYNEscVariablesManager::GetAfrValueFromVarName(
                      args[0].c_str(), args[1].c_str())
                      .ConvertToChar());
      break;
    case ZYNEscCommandKind::Name:
      PrintResult(
          ZYNEscVariablesManager::GetAfrVarNameFromVarName(args[0].c_str())
              .ConvertToChar());
      break;
    case ZYNEscCommandKind::Reset:
      PrintCode(ZYNEscVariablesManager::ResetVariable(args[0].c_str(),
                                                      args[1].c_str()));
      break;
    case ZYNEscCommandKind::ResetAll:
      PrintCode(ZYNEscVariablesManager::ResetAllVariables(args[0].c_str()));
      break;
    case ZYNEscCommandKind::RecordVersion:
      PrintResult(std::to_string(ZYNEscVariablesManager::GetRecordODTVersion(
                                     args[0].c_str(), iCommand._iDefault))
                      .c_str());
      break;
    case ZYNEscCommandKind::LaunchDump:
      ZYNEscVariablesManager::GetData().LaunchDump();
      PrintResult("done");
      break;
    case ZYNEscCommandKind::List:
      RunList(args[0]);
      break;
  }
}

int UsageError(const std::string& iText) {
  std::fprintf(stderr, "zynesc: %s\n", iText.c_str());
  return kUsageExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // record-diff compares two recordings and ends with statuses of its own.
  if (auto diff = ZYNEscFindRecordDiff({argv + 1, argv + argc}))
    return ZYNEscRunRecordDiff(*diff);
  std::vector<ZYNEscCommand> commands;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                    std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(ZYNEscHelpText(), stdout);
    return 0;
  }
  if (argc == 1 || (argc == 2 && std::strcmp(argv[1], "-") == 0)) {
    std::string script{std::istreambuf_iterator<char>(std::cin),
                       std::istreambuf_iterator<char>()};
    auto parsed = ZYNEscParseScript(script);
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed))
      return UsageError("standard input, " + pError->_Text);
    commands = std::move(std::get<std::vector<ZYNEscCommand>>(parsed));
  } else {
    auto parsed = ZYNEscParseCommand({argv + 1, argv + argc});
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed))
      return UsageError(pError->_Text);
    commands.push_back(std::move(std::get<ZYNEscCommand>(parsed)));
  }
  for (const ZYNEscCommand& command : commands) Run(command);
  std::fflush(stdout);
  return 0;
}
