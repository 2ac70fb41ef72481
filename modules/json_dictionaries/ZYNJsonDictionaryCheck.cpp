// Checking a dictionary file without loading it, for tools.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ZYNJsonDictionaryParser.h"

// Keeps only the verdict of a full parse: a string result is the refusal and becomes the single
// fault, any other result means accepted, and the parsed data is dropped.
ZYNJsonDictionaryCheck ZYNCheckJsonDictionaryFile(const std::string& isPath) {
  ZYNJsonDictionaryCheck check;
  try {
    std::ifstream in(isPath, std::ios::binary);
    if (!in) {
      check._Faults.push_back("json dictionary " + isPath +
                              ": cannot be read: " + std::strerror(errno));
      return check;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets failbit on text, yet str() still gives "" to the
    // parser.
    text << in.rdbuf();
    ZYNJsonDictionaryParse parsed = ZYNParseJsonDictionary(text.str(), isPath);
    if (auto* pError = std::get_if<std::string>(&parsed))
      check._Faults.push_back(std::move(*pError));
    else
      check._bAccepted = true;
  } catch (const std::exception& e) {
    // Running out of memory while reading or parsing also ends here, as a fault instead of an
    // exception.
    check._bAccepted = false;
    check._Faults.push_back("json dictionary " + isPath +
                            ": cannot be checked: " + e.what());
  }
  return check;
}
