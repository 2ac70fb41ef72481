#include "ZYNEscCompletion.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "ZYNComponentRegistry.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscDictionaryFolders.h"
#include "ZYNEscStdout.h"
#include "ZYNJsonDictionaryParser.h"

namespace {

namespace fs = std::filesystem;
using Takes = ZYNEscOptionShape::Takes;

bool OnOneLine(std::string_view isWord) {
  return std::none_of(isWord.begin(), isWord.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

bool IsOption(std::string_view isWord) {
  return isWord.size() >= 2 && isWord.substr(0, 2) == "--";
}

// The names NAME of the regular files NAME.json of the folders of
// ZYN_DICTIONARY_PATH that a lookup can reach, in the order of the path
// (each folder's in name order), each once.
std::vector<std::string> Dictionaries() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const ZYNEscDictionaryFolder& folder : ZYNEscDictionaryFolders()) {
    std::vector<std::string> found;
    for (const ZYNEscJsonEntry& entry : folder._Entries)
      if (fs::is_regular_file(entry._Status) &&
          ZYNIsSafeComponentName(entry._Name.c_str()))
        found.push_back(entry._Name);
    std::sort(found.begin(), found.end());
    for (const std::string& name : found)
      if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

// The variables of the dictionary isName, from the first NAME.json of the
// path, when that is a regular file the reader accepts.
std::vector<std::string> Variables(const std::string& isName) {
  if (!ZYNIsSafeComponentName(isName.c_str())) return {};
  for (const std::string& folder :
       ZYNSplitFolderList(std::getenv("ZYN_DICTIONARY_PATH"))) {
    const std::string path = ZYNComponentFileIn(folder, isName, ".json");
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) continue;
    // The first file found is the one a lookup uses, whatever it is.
    if (!fs::is_regular_file(status)) return {};
    ZYNJsonDictionaryReading reading = ZYNReadJsonDictionaryFile(path);
    if (!reading._Faults.empty()) return {};
    std::vector<std::string> names;
    for (const auto& variable : reading._Data._Variables)
      if (variable && !variable->_Name.empty())
        names.emplace_back(variable->_Name);
    return names;
  }
  return {};
}

// What a word of kind ieKind completes to; iBefore the words of the command
// before it (for a variable, the dictionary they name last).
ZYNEscCompletion ForKind(ZYNEscWordKind ieKind, const ZYNEscCommandRow& iRow,
                         const std::vector<std::string>& iBefore) {
  ZYNEscCompletion completion;
  switch (ieKind) {
    case ZYNEscWordKind::File:
      completion._bFiles = true;
      break;
    case ZYNEscWordKind::Dictionary:
      completion._Words = Dictionaries();
      break;
    case ZYNEscWordKind::Variable:
      for (size_t i = std::min(iBefore.size(), iRow._Words.size()); i-- > 0;)
        if (iRow._Words[i]._eKind == ZYNEscWordKind::Dictionary) {
          completion._Words = Variables(iBefore[i]);
          break;
        }
      break;
    case ZYNEscWordKind::Text:
    case ZYNEscWordKind::Integer:
      break;
  }
  return completion;
}

// The completion of the word at iCurrent, the command's name at iName.
ZYNEscCompletion ForCommand(const ZYNEscCommandRow& iRow,
                            const std::vector<std::string>& iWords,
                            size_t iName, size_t iCurrent) {
  const std::string& current = iWords[iCurrent];
  // The words before the current one, as the command line's reading takes
  // them: options (and their values) aside.
  std::vector<std::string> positional;
  const ZYNEscOptionShape* pRest = nullptr;
  bool bOptionsEnded = iRow._Options.empty();
  for (size_t i = iName + 1; i < iCurrent; ++i) {
    const std::string& word = iWords[i];
    if (!bOptionsEnded && word == "--") {
      bOptionsEnded = true;
    } else if (const ZYNEscOptionShape* pOption =
                   bOptionsEnded ? nullptr : iRow.FindOption(word)) {
      if (pOption->_eTakes == Takes::Rest) pRest = pOption;
      const bool bValue =
          pOption->_eTakes == Takes::Value || pOption->_eTakes == Takes::Values;
      if (bValue && i + 1 == iCurrent)
        return ForKind(pOption->_eValue, iRow, positional);
      if (bValue) ++i;
    } else if (!bOptionsEnded && IsOption(word)) {
      continue;  // unknown: the command line's reading refuses it
    } else if (!pRest) {
      positional.push_back(word);
    }
  }
  if (!bOptionsEnded && !current.empty() && current[0] == '-') {
    ZYNEscCompletion completion;
    for (const ZYNEscOptionShape& option : iRow._Options)
      completion._Words.emplace_back(option._pName);
    return completion;
  }
  if (pRest) return ForKind(pRest->_eValue, iRow, positional);
  const size_t at = positional.size();
  if (iRow._Words.empty() || (at >= iRow._Words.size() && !iRow._bMore))
    return {};
  const size_t shape = std::min(at, iRow._Words.size() - 1);
  return ForKind(iRow._Words[shape]._eKind, iRow, positional);
}

}  // namespace

ZYNEscCompletion ZYNEscComplete(const std::vector<std::string>& iWords) {
  if (iWords.empty()) return {};
  const size_t current = iWords.size() - 1;
  // The command: the first word that is not an option, before "--" ends
  // them.
  size_t i = 0;
  for (; i < current; ++i) {
    if (iWords[i] == "--") {
      ++i;
      break;
    }
    if (iWords[i].size() < 2 || iWords[i][0] != '-') break;
  }
  ZYNEscCompletion completion;
  if (i >= current) {
    const bool bOptions = i == current && iWords[current].size() &&
                          iWords[current][0] == '-' &&
                          (i == 0 || iWords[i - 1] != "--");
    if (bOptions) {
      for (const char* pOption : ZYNEscProgramOptions())
        completion._Words.emplace_back(pOption);
    } else {
      for (const ZYNEscCommandRow& row : ZYNEscCommandTable())
        completion._Words.emplace_back(row._Name);
    }
    return completion;
  }
  const ZYNEscCommandRow* pRow = ZYNEscFindCommand(iWords[i]);
  if (!pRow) return {};
  completion = ForCommand(*pRow, iWords, i, current);
  std::erase_if(completion._Words,
                [](const std::string& isWord) { return !OnOneLine(isWord); });
  return completion;
}

int ZYNEscRunCompletion(const std::vector<std::string>& iWords) {
  // Pressing TAB is not a run of a campaign.
  ZYNEscUseCampaignLog(nullptr);
  const ZYNEscCompletion completion = ZYNEscComplete(iWords);
  ZYNEscWriteOwnLine(completion._bFiles ? "files" : "words");
  for (const std::string& word : completion._Words) ZYNEscWriteOwnLine(word);
  return ZYNEscStdoutFailed() ? 1 : 0;
}
