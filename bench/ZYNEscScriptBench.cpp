// zynesc's command loop beside the loop a script writer would write: a
// script of is-active lines on a dictionary of N variables, names asked in a
// seeded random order (every decision cached beforehand), read from a file
// and answered into a file. BM_ZynescScript/N runs it through zynesc's own
// loop (reading, parsing, the check that the variable exists, the result
// line); BM_ScriptLoopFloor/N reads the same lines with getline, splits
// them, calls IsActive and writes the same "=> STATUS" lines with stdio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "ZYNBenchDictionary.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"
#include "ZYNEscScript.h"
#include "ZYNEscStdout.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {
namespace {

constexpr int kLines = 20000;
constexpr unsigned kScriptSeed = 20261226u;

// The script file and the output file of one size, made once.
struct ScriptFiles {
  int _iScript = -1;
  int _iOut = -1;
};

ScriptFiles MakeFiles(int iCount) {
  const ZYNString& dico = BenchDictionaryName("script", iCount);
  const std::vector<int> order = BenchRandomOrder(iCount, kScriptSeed);
  std::string script;
  for (int i = 0; i < kLines; ++i) {
    const std::string name = BenchVariableName(order[i % iCount]);
    script += "is-active " + std::string(dico.View()) + " " + name + "\n";
    ZYNEscVariablesManager::IsActive(dico, ZYNString(std::string_view(name)));
  }
  char scriptPath[] = "/tmp/zynesc_bench_script.XXXXXX";
  char outPath[] = "/tmp/zynesc_bench_out.XXXXXX";
  ScriptFiles files{mkstemp(scriptPath), mkstemp(outPath)};
  if (files._iScript < 0 || files._iOut < 0) std::abort();
  unlink(scriptPath);
  unlink(outPath);
  if (write(files._iScript, script.data(), script.size()) !=
      static_cast<ssize_t>(script.size()))
    std::abort();
  return files;
}

const ScriptFiles& FilesOf(int iCount) {
  static std::map<int, ScriptFiles>* s_pFiles = new std::map<int, ScriptFiles>;
  auto it = s_pFiles->find(iCount);
  if (it == s_pFiles->end())
    it = s_pFiles->emplace(iCount, MakeFiles(iCount)).first;
  return it->second;
}

// Both start from the beginning of the script and an empty output file.
void Rewind(const ScriptFiles& iFiles) {
  if (lseek(iFiles._iScript, 0, SEEK_SET) != 0 ||
      ftruncate(iFiles._iOut, 0) != 0 || lseek(iFiles._iOut, 0, SEEK_SET) != 0)
    std::abort();
}

void BM_ZynescScript(benchmark::State& ioState) {
  const ScriptFiles& files = FilesOf(static_cast<int>(ioState.range(0)));
  ZYNEscOpenOutput(files._iOut, false, false);
  const ZYNEscResultWriter writer(false);
  for (auto _ : ioState) {
    Rewind(files);
    ZYNEscRunReport report;
    if (ZYNEscRunScript(files._iScript, writer, report) != 0) std::abort();
    ZYNEscFlushOutput();
  }
  ioState.SetItemsProcessed(ioState.iterations() * kLines);
}

void BM_ScriptLoopFloor(benchmark::State& ioState) {
  const ScriptFiles& files = FilesOf(static_cast<int>(ioState.range(0)));
  FILE* pIn = fdopen(dup(files._iScript), "r");
  FILE* pOut = fdopen(dup(files._iOut), "w");
  if (!pIn || !pOut) std::abort();
  char* pLine = nullptr;
  size_t nRoom = 0;
  for (auto _ : ioState) {
    Rewind(files);
    std::fflush(pOut);
    std::rewind(pIn);
    for (ssize_t n; (n = getline(&pLine, &nRoom, pIn)) > 0;) {
      std::string_view line(pLine, static_cast<size_t>(n));
      if (line.back() == '\n') line.remove_suffix(1);
      const size_t afterCommand = line.find(' ') + 1;
      const size_t afterDico = line.find(' ', afterCommand) + 1;
      const unsigned status = ZYNEscVariablesManager::IsActive(
          ZYNString(line.substr(afterCommand, afterDico - 1 - afterCommand)),
          ZYNString(line.substr(afterDico)));
      std::fprintf(pOut, "=> %u\n", status);
    }
    std::fflush(pOut);
  }
  std::free(pLine);
  std::fclose(pIn);
  std::fclose(pOut);
  ioState.SetItemsProcessed(ioState.iterations() * kLines);
}

void Sizes(benchmark::internal::Benchmark* ipBenchmark) {
  for (int n : {10, 1000, 100000}) ipBenchmark->Arg(n);
}

BENCHMARK(BM_ZynescScript)->Apply(Sizes);
BENCHMARK(BM_ScriptLoopFloor)->Apply(Sizes);

}  // namespace
}  // namespace zynbench
