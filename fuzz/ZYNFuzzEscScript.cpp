// Fuzz target: zynesc's command reader.
#include <string>
#include <string_view>
#include <vector>

#include "ZYNEscCommandLine.h"
#include "ZYNFuzzTargets.h"

namespace {

// The words written back as one line: blanks between them, `""` for the
// empty word.
std::string Join(const std::vector<std::string>& iWords) {
  std::string line;
  for (const std::string& word : iWords) {
    if (!line.empty()) line += ' ';
    line += word.empty() ? std::string("\"\"") : word;
  }
  return line;
}

// The word back from ZYNEscOneLineWord's escapes.
std::string Unescaped(std::string_view iShown) {
  std::string word;
  for (size_t i = 0; i < iShown.size(); ++i) {
    if (iShown[i] == '\\' && i + 3 < iShown.size() && iShown[i + 1] == 'x') {
      word += static_cast<char>(
          std::stoi(std::string(iShown.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      word += iShown[i];
    }
  }
  return word;
}

bool IsSkipped(std::string_view iLine) {
  size_t first = iLine.find_first_not_of(" \t");
  return first == std::string_view::npos || iLine[first] == '#';
}

}  // namespace

namespace zynfuzz {

int EscScript(const std::uint8_t* ipData, std::size_t iSize) {
  std::string_view text(reinterpret_cast<const char*>(ipData), iSize);
  auto parsed = ZYNEscParseScript(text);

  // Line by line: the first command line that is refused alone.
  std::vector<ZYNEscCommand> expected;
  int iFirstBadLine = 0;
  std::string firstError;
  int iLine = 0;
  for (std::string_view rest = text; !rest.empty() && !iFirstBadLine;) {
    ++iLine;
    size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsSkipped(line)) continue;
    std::vector<std::string> words = ZYNEscSplitWords(line);
    ZYN_FUZZ_CHECK(!words.empty());
    for (const std::string& word : words)
      ZYN_FUZZ_CHECK(word.find_first_of(" \t") == std::string::npos);
    // Words survive being written back.
    ZYN_FUZZ_CHECK(ZYNEscSplitWords(Join(words)) == words);
    // A word shown on one line holds no blank, control byte or line break,
    // and gives the word back.
    for (const std::string& word : words) {
      std::string shown = ZYNEscOneLineWord(word);
      for (unsigned char c : shown) ZYN_FUZZ_CHECK(c > 0x20 && c != 0x7F);
      ZYN_FUZZ_CHECK(Unescaped(shown) == word);
    }
    // As program arguments, a command line means the same command; --json
    // in front only asks for JSON.
    {
      std::vector<std::string> args = words;
      args.insert(args.begin(), "--json");
      auto invocation = ZYNEscParseArguments(args);
      auto alone = ZYNEscParseCommand(words);
      if (auto* pCommand = std::get_if<ZYNEscCommand>(&alone)) {
        auto* pInvocation = std::get_if<ZYNEscInvocation>(&invocation);
        ZYN_FUZZ_CHECK(pInvocation != nullptr && pInvocation->_bJson);
        ZYN_FUZZ_CHECK(pInvocation->_eMode == ZYNEscInvocation::Mode::Command);
        ZYN_FUZZ_CHECK(pInvocation->_Command._Args == pCommand->_Args);
      }
    }
    auto command = ZYNEscParseCommand(words);
    if (auto* pError = std::get_if<ZYNEscUsageError>(&command)) {
      ZYN_FUZZ_CHECK(!pError->_Text.empty());
      iFirstBadLine = iLine;
      firstError = pError->_Text;
      break;
    }
    const ZYNEscCommand& accepted = std::get<ZYNEscCommand>(command);
    ZYN_FUZZ_CHECK(accepted._Args.size() + 1 == words.size());
    // Every word reaches the library whole, as a zero-terminated text.
    for (const std::string& word : words)
      ZYN_FUZZ_CHECK(word.find('\0') == std::string::npos);
    ZYN_FUZZ_CHECK(std::equal(accepted._Args.begin(), accepted._Args.end(),
                              words.begin() + 1));
    expected.push_back(accepted);
  }

  if (iFirstBadLine) {
    auto* pError = std::get_if<ZYNEscUsageError>(&parsed);
    ZYN_FUZZ_CHECK(pError != nullptr);
    ZYN_FUZZ_CHECK(pError->_Text ==
                   "line " + std::to_string(iFirstBadLine) + ": " + firstError);
    // An error line shows the user's words escaped: it stays one line.
    ZYN_FUZZ_CHECK(pError->_Text.find_first_of("\r\n") == std::string::npos);
    return 0;
  }
  auto* pCommands = std::get_if<std::vector<ZYNEscCommand>>(&parsed);
  ZYN_FUZZ_CHECK(pCommands != nullptr);
  ZYN_FUZZ_CHECK(pCommands->size() == expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ZYNEscCommand& a = (*pCommands)[i];
    ZYN_FUZZ_CHECK(a._pRow == expected[i]._pRow);
    ZYN_FUZZ_CHECK(a._Args == expected[i]._Args);
    ZYN_FUZZ_CHECK(a._iDefault == expected[i]._iDefault);
  }
  return 0;
}

}  // namespace zynfuzz
