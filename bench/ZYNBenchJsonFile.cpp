/*
 * Generates JSON dictionaries, moves text to and from files, and loads a dictionary through the
 * component registry. The text depends only on the count, as the generator's seed is fixed;
 * loading goes by component name, so the file has to be in place beforehand.
 */
#include "ZYNBenchJsonFile.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace zynbench {

std::string BenchJsonDictionaryText(int iCount) {
  static const char* const kWords[] = {
      "Checkout", "Payment", "Search", "Profile", "Cart",    "Invoice",
      "Shipping", "Login",   "Report", "Export",  "Import",  "Preview",
      "Audit",    "Cache",   "Sync",   "Upload",  "Archive", "Notify"};
  constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
  std::mt19937 random(20261223);
  std::vector<int> order(static_cast<size_t>(iCount));
  for (int i = 0; i < iCount; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  std::uniform_int_distribution<int> word(0, kWordCount - 1);
  std::uniform_int_distribution<int> level(0, 5);
  std::uniform_int_distribution<int> subLevel(-1, 3);
  // Draws int and casts later, because the standard does not allow char as this distribution's
  // type.
  std::uniform_int_distribution<int> letter('a', 'z');
  std::ostringstream text;
  text << "{\n  \"deactivationLimit\": 2,\n"
          "  \"forbiddenForRecord\": [\"BENCH_DEBUG\"],\n"
          "  \"variables\": [\n";
  for (int i = 0; i < iCount; ++i) {
    // About one character in six stays a space, which breaks the text into words; letters and
    // spaces need no JSON escaping.
    std::string annotation(60, ' ');
    for (char& c : annotation)
      if (random() % 6 != 0) c = static_cast<char>(letter(random));
    // The shuffled number occurs once per file, so names stay unique even when word pairs repeat.
    // All fields share one generator: adding or moving a draw changes everything generated after
    // it.
    text << "    {\"name\": \"" << kWords[word(random)] << kWords[word(random)]
         << order[static_cast<size_t>(i)] << "\", \"annotation\": \""
         << annotation << "\", \"level\": " << level(random)
         << ", \"subLevel\": " << subLevel(random);
    if (random() % 4 == 0) text << ", \"globals\": [\"BENCH_ALL\"]";
    // Tests the number in the name, not the line's place: 25 variables give three recorded
    // entries, 0, 10 and 20, scattered through the file.
    if (order[static_cast<size_t>(i)] % 10 == 0)
      text << ", \"recordInODT\": true";
    text << (i + 1 < iCount ? "},\n" : "}\n");
  }
  text << "  ]\n}\n";
  return text.str();
}

bool WriteBenchFile(const std::string& isPath, const std::string& iText) {
  std::ofstream out(isPath, std::ios::binary);
  out << iText;
  // A failed open or write leaves the stream in error, so this one test after flushing covers
  // both.
  return static_cast<bool>(out.flush());
}

bool WriteBenchJsonDictionary(const std::string& isPath, int iCount) {
  return WriteBenchFile(isPath, BenchJsonDictionaryText(iCount));
}

std::string ReadBenchFile(const std::string& isPath) {
  std::ifstream in(isPath, std::ios::binary);
  std::string text;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // An empty file returns here too, so callers cannot tell it from an unreadable one.
  if (!in || size <= 0) return text;
  text.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(text.data(), size);
  // A short read gives an empty string, never part of the content.
  if (!in) text.clear();
  return text;
}

int LoadBenchJsonDictionary(const std::string& isName,
                            std::vector<std::string>* iopNames) {
  void* pItf = nullptr;
  if (FAILED(ZYNInstantiateComponent(isName.c_str(),
                                     IID_ZYNIEscVariablesDictionary, &pItf)))
    return -1;
  auto* pDico = static_cast<ZYNIEscVariablesDictionary*>(pItf);
  ZYNRawCollPV infos(0);
  pDico->GetVariablesInfo(infos);
  int iCount = infos.Size();
  for (int i = 1; i <= iCount; ++i) {
    auto* pInfo = static_cast<struct_EscVariableInfo*>(infos[i]);
    if (iopNames && pInfo) iopNames->push_back(pInfo->_Name.CastToCharPtr());
    // The list holds untyped pointers, so each record is deleted through its real type, after its
    // name has been copied. Null entries still count in the result.
    delete pInfo;
  }
  pDico->Release();
  return iCount;
}

}  // namespace zynbench
