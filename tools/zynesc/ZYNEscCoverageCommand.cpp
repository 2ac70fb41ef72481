#include "ZYNEscCoverageCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ZYNComponentRegistry.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageHtml.h"
#include "ZYNEscCoverageLines.h"
#include "ZYNEscMisses.h"
#include "ZYNEscStdout.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNOutputFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRead = 0;
constexpr int kMissing = 1;
constexpr int kTrouble = 2;

// The command's words, as the command line's reading checked them.
struct CoverageArgs {
  bool _bJson = false;
  std::string _HtmlFile;  // empty: no page
  std::vector<std::string> _Logs;
  bool _bDictionaries = false;
  std::vector<std::string> _DictionaryNames;  // empty: all on the path
};

CoverageArgs ArgsOf(const ZYNEscCommand& iCommand, bool ibJson) {
  CoverageArgs args;
  args._bJson = ibJson || iCommand.Has("--json");
  const std::vector<std::string> html = iCommand.Values("--html");
  if (!html.empty()) args._HtmlFile = html.back();
  args._Logs = iCommand._Args;
  args._bDictionaries = iCommand.Has("--dictionaries");
  args._DictionaryNames = iCommand.Values("--dictionaries");
  return args;
}

// The files a word names: itself, or every regular file under the folder
// it names, sorted by path.
std::vector<std::string> LogFiles(const std::string& iWord) {
  std::error_code error;
  if (!fs::is_directory(iWord, error)) return {iWord};
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(iWord, error), end;
       !error && it != end; it.increment(error))
    if (it->is_regular_file(error)) files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Reads one log into ioCoverage; false, with one line on standard error
// naming the file (and the line), when it cannot be read or parsed.
bool ReadLog(const std::string& iPath, ZYNEscCoverage& ioCoverage) {
  std::ifstream in(iPath, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  if (!in || in.bad()) {
    std::fprintf(stderr, "zynesc: coverage: cannot read %s: %s\n",
                 ZYNEscOneLineWord(iPath).c_str(), std::strerror(errno));
    return false;
  }
  int iLine = 0;
  std::string fault;
  if (ioCoverage.ReadLog(text, iLine, fault)) return true;
  std::fprintf(stderr, "zynesc: coverage: cannot read %s, line %d: %s\n",
               ZYNEscOneLineWord(iPath).c_str(), iLine, fault.c_str());
  return false;
}

// The names NAME of the files NAME.json in the folders of
// ZYN_DICTIONARY_PATH, each once, sorted.
std::vector<std::string> DictionariesOnPath() {
  std::set<std::string> names;
  for (const std::string& folder :
       ZYNSplitFolderList(std::getenv("ZYN_DICTIONARY_PATH"))) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().extension() == ".json" && it->is_regular_file(error))
        names.insert(it->path().stem().string());
  }
  return {names.begin(), names.end()};
}

// Gives ioCoverage the variables of each named dictionary, as the library
// loads it; false when one cannot be created (said on standard error).
bool AddDictionaries(const std::vector<std::string>& iNames,
                     ZYNEscCoverage& ioCoverage) {
  bool bAllFound = true;
  for (const std::string& name : iNames) {
    ZYNListValZYNString names;
    if (FAILED(ZYNEscVariablesManager::GetVariableNames(name.c_str(), names))) {
      std::fprintf(stderr, "zynesc: coverage: %s\n",
                   ZYNEscDictionaryMissText(name).c_str());
      bAllFound = false;
      continue;
    }
    std::vector<std::string> variables;
    for (int i = 1; i <= names.Size(); ++i)
      variables.emplace_back(names[i].ConvertToChar());
    ioCoverage.SetDictionaryVariables(name, variables);
  }
  return bAllFound;
}

// Writes the page to the file iPath (replaced whole, never through a link
// at its name); false with a line on standard error when it fails.
bool WritePage(const std::string& iPath, const std::string& iPage) {
  std::string reason;
  const bool bWritten = ZYNReplaceOutputFile(iPath, iPage, reason);
  if (!bWritten)
    std::fprintf(stderr, "zynesc: coverage: cannot write %s: %s\n",
                 ZYNEscOneLineWord(iPath).c_str(), reason.c_str());
  return bWritten;
}

// Writes the lines as zynesc's own on standard output; false with a line on
// standard error when they could not be written.
bool WriteLines(const std::vector<std::string>& iLines) {
  for (const std::string& line : iLines) ZYNEscWriteOwnLine(line);
  if (!ZYNEscStdoutFailed()) return true;
  std::fprintf(stderr,
               "zynesc: coverage: standard output cannot be written: %s\n",
               std::strerror(errno));
  return false;
}

}  // namespace

int ZYNEscRunCoverage(const ZYNEscCommand& iCommand, bool ibJson) {
  // Reading a campaign's logs is not a run of the campaign.
  ZYNEscUseCampaignLog(nullptr);
  const CoverageArgs args = ArgsOf(iCommand, ibJson);
  ZYNEscCoverage coverage;
  bool bAllRead = true;
  for (const std::string& word : args._Logs)
    for (const std::string& path : LogFiles(word))
      bAllRead = ReadLog(path, coverage) && bAllRead;
  if (!bAllRead) return kTrouble;
  bool bAllFound = true;
  if (args._bDictionaries)
    bAllFound =
        AddDictionaries(args._DictionaryNames.empty() ? DictionariesOnPath()
                                                      : args._DictionaryNames,
                        coverage);
  const ZYNEscCoverageReport report = coverage.Report();
  const bool bWritten =
      args._HtmlFile.empty()
          ? WriteLines(args._bJson ? ZYNEscCoverageJsonLines(report)
                                   : ZYNEscCoverageTextLines(report))
          : WritePage(args._HtmlFile, ZYNEscCoverageHtmlPage(report));
  if (!bWritten) return kTrouble;
  return bAllFound ? kRead : kMissing;
}
