// JSON dictionaries: a file of N variables loaded as a dictionary, beside
// its floor, the same file read and parsed into a document tree; and a file
// of the same size made of duplicate keys nested deep, checked, beside the
// same floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "ZYNBenchJsonFile.h"
#include "ZYNJsonDictionaryParser.h"

namespace zynbench {
namespace {

// A folder of bench dictionaries BenchJson<N>.json, removed at exit, and
// the setting that makes the JSON module find them.
class BenchJsonFolder {
 public:
  BenchJsonFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zynbenchXXXXXX").string();
    if (mkdtemp(pattern.data())) m_Path = pattern;
    setenv("ZYN_DICTIONARY_PATH", m_Path.c_str(), 1);
  }
  ~BenchJsonFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  // The path of the file of iCount variables, written the first time.
  std::string File(int iCount) {
    auto [it, bNew] = m_Files.emplace(iCount, std::string());
    if (bNew) {
      it->second = m_Path + "/" + Name(iCount) + ".json";
      if (!WriteBenchJsonDictionary(it->second, iCount)) it->second.clear();
    }
    return it->second;
  }
  static std::string Name(int iCount) {
    return "BenchJson" + std::to_string(iCount);
  }

 private:
  std::string m_Path;
  std::map<int, std::string> m_Files;
};

BenchJsonFolder& Folder() {
  static BenchJsonFolder s_Folder;
  return s_Folder;
}

// The component created from the file on disk and its records made, as the
// library does when a dictionary is first named. The records are checked
// once, against the document tree of the same file, before timing.
void BM_JsonDictionaryLoad(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::string file = Folder().File(iCount);
  const std::string name = BenchJsonFolder::Name(iCount);
  std::vector<std::string> names;
  if (file.empty() || LoadBenchJsonDictionary(name, &names) != iCount) {
    ioState.SkipWithError("the bench dictionary cannot be loaded");
    return;
  }
  nlohmann::json tree = nlohmann::json::parse(ReadBenchFile(file));
  for (int i = 0; i < iCount; ++i) {
    if (tree["variables"][static_cast<size_t>(i)]["name"] !=
        names[static_cast<size_t>(i)]) {
      ioState.SkipWithError("the records differ from the file");
      return;
    }
  }
  for (auto _ : ioState)
    benchmark::DoNotOptimize(LoadBenchJsonDictionary(name));
  ioState.SetItemsProcessed(ioState.iterations() * iCount);
}

// The floor: the same file read whole and parsed into a document tree,
// nothing else.
void BM_JsonParseFloor(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::string file = Folder().File(iCount);
  if (file.empty()) {
    ioState.SkipWithError("the bench dictionary cannot be written");
    return;
  }
  for (auto _ : ioState) {
    nlohmann::json tree = nlohmann::json::parse(ReadBenchFile(file));
    benchmark::DoNotOptimize(tree.size());
  }
  ioState.SetItemsProcessed(ioState.iterations() * iCount);
}

// The text {"x":{"a":0,"a":{"a":0,"a":...}}} of iSize bytes (blanks make up
// the rest): every object but the innermost repeats its key.
std::string NestedDuplicatesText(std::size_t iSize) {
  const std::string open = "{\"a\":0,\"a\":";
  const std::size_t iDepth = (iSize - 7) / (open.size() + 1);
  std::string text = "{\"x\":";
  text.reserve(iSize);
  for (std::size_t i = 0; i < iDepth; ++i) text += open;
  text += '0';
  text.append(iDepth, '}');
  text += '}';
  text.append(iSize - text.size(), ' ');
  return text;
}

// A file of duplicate keys nested deep, as large as the bench dictionary
// of N variables, checked as zynesc check does: read whole, every fault
// counted, the first 20 made. Checked once, before timing, for its count.
void BM_JsonNestedDuplicates(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::string dictionary = Folder().File(iCount);
  const std::size_t iSize = ReadBenchFile(dictionary).size();
  const std::string file =
      dictionary.substr(0, dictionary.size() - 5) + "Nested.json";
  const std::string text = NestedDuplicatesText(iSize);
  if (dictionary.empty() || !WriteBenchFile(file, text)) {
    ioState.SkipWithError("the nested file cannot be written");
    return;
  }
  const std::size_t iFaults =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '{')) - 1;
  ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(file);
  // "unknown key "x"", 19 duplicates, "... and N more".
  if (check._Faults.size() != kZYNJsonDictionaryMaxLines + 1 ||
      check._Faults.back() !=
          "... and " +
              std::to_string(iFaults + 1 - kZYNJsonDictionaryMaxLines) +
              " more") {
    ioState.SkipWithError("the faults are not counted right");
    return;
  }
  for (auto _ : ioState)
    benchmark::DoNotOptimize(ZYNCheckJsonDictionaryFile(file)._Faults.size());
  ioState.SetBytesProcessed(ioState.iterations() *
                            static_cast<std::int64_t>(iSize));
}

BENCHMARK(BM_JsonDictionaryLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseFloor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonNestedDuplicates)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zynbench
