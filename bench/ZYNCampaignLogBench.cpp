// The campaign log: a cached decision while the log is on, beside the same
// without it (the log keeps nothing on a decision path); and zynesc's
// coverage of 1,000 logs of 1,000 decisions each from labelled runs against a
// baseline of as many, beside the same lines parsed by nlohmann and nothing
// else.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageBaseline.h"
#include "ZYNEscCoverageLines.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {
namespace {

constexpr unsigned kOrderSeed = 20261226u;
constexpr unsigned kBaselineSeed = 20261127u;

// BM_IsActiveCached's loop, on the same dictionary (so that only the log
// differs), with the campaign log on as ZYN_DECISION_LOG read at load would
// turn it on; turned off again after, so that the run appends nothing at
// its end.
void BM_IsActiveCachedWithCampaignLog(benchmark::State& ioState) {
  const std::string log =
      "/tmp/zynesc_bench_campaign." + std::to_string(::getpid()) + ".log";
  ZYNEscUseCampaignLog(log.c_str());
  BenchAskDecidedVariables(ioState, "Cached", kOrderSeed);
  ZYNEscUseCampaignLog(nullptr);
}

// The same loop on the same dictionary, the log off.
void BM_IsActiveCachedWithoutCampaignLog(benchmark::State& ioState) {
  BenchAskDecidedVariables(ioState, "Cached", kOrderSeed);
}

// A campaign's logs as the library writes them: per log, one run record of
// a run labelled with one of 200 test names drawn at random, then 4
// dictionaries of 250 decisions each, the variables drawn from 400 names per
// dictionary (8 to 40 bytes), in a random order, with a status and a reason
// drawn at random. Built once per seed.
const std::vector<std::string>& CampaignLogs(int iLogs, unsigned iSeed) {
  static std::map<unsigned, std::vector<std::string>> s_Campaigns;
  std::vector<std::string>& s_Logs = s_Campaigns[iSeed];
  if (static_cast<int>(s_Logs.size()) == iLogs) return s_Logs;
  static const ZYNEscDecisionReason kReasons[] = {
      ZYNEscDecisionReason::NotActive,  ZYNEscDecisionReason::Level,
      ZYNEscDecisionReason::OwnSetting, ZYNEscDecisionReason::GlobalVariable,
      ZYNEscDecisionReason::ForcedOff,  ZYNEscDecisionReason::Replayed};
  std::mt19937 random(iSeed);
  s_Logs.clear();
  for (int iLog = 0; iLog < iLogs; ++iLog) {
    std::string log =
        R"({"record":"run","pid":)" + std::to_string(10000 + iLog) +
        R"(,"time":"2026-12-26T01:00:00Z","program":"shipping_tests",)"
        R"("harness":true,"recordCapture":false,"recordMode":"replay",)"
        R"("recordDir":"/data/odt/)" +
        std::to_string(iLog) + R"(","level":1,"subLevel":0,"label":"test_)" +
        std::to_string(random() % 200) + R"("})" + "\n";
    for (int iDico = 0; iDico < 4; ++iDico) {
      const std::string dico = "CampaignDictionary" + std::to_string(iDico);
      log += R"({"record":"dictionary","dictionary":")" + dico +
             R"(","variables":400})" + "\n";
      const std::vector<int> order = BenchRandomOrder(400, random());
      for (int k = 0; k < 250; ++k) {
        const unsigned draw = random();
        log += R"({"record":"decision","dictionary":")" + dico +
               R"(","variable":")" + BenchVariableName(order[k]) +
               R"(","status":)" + std::to_string(draw & 1) + R"(,"reason":")" +
               ZYNEscDecisionReasonName(kReasons[(draw >> 1) % 6]) +
               R"(","override":false})" + "\n";
      }
    }
    s_Logs.push_back(std::move(log));
  }
  return s_Logs;
}

std::size_t LineCount(const std::vector<std::string>& iLogs) {
  std::size_t n = 0;
  for (const std::string& log : iLogs)
    for (char c : log) n += c == '\n';
  return n;
}

// zynesc coverage --by-label --baseline of the logs, read from memory:
// every log of both campaigns read, both reports sorted, compared, and the
// text lines made with the labels.
void BM_CoverageOfLogs(benchmark::State& ioState) {
  const int nLogs = static_cast<int>(ioState.range(0));
  const std::vector<std::string>& logs = CampaignLogs(nLogs, kOrderSeed);
  const std::vector<std::string>& old = CampaignLogs(nLogs, kBaselineSeed);
  for (auto _ : ioState) {
    ZYNEscCoverage coverage, baseline;
    std::int64_t iLine = 0;
    std::string fault;
    for (const std::string& log : logs)
      if (!coverage.ReadLog(log, iLine, fault)) ioState.SkipWithError("fault");
    for (const std::string& log : old)
      if (!baseline.ReadLog(log, iLine, fault)) ioState.SkipWithError("fault");
    ZYNEscCoverageReport report = coverage.Report();
    ZYNEscCompareWithBaseline(baseline.Report(), report);
    std::vector<std::string> lines =
        ZYNEscCoverageTextLines(report, ZYNEscCoverageView{true});
    benchmark::DoNotOptimize(lines.data());
  }
  ioState.SetItemsProcessed(
      ioState.iterations() *
      static_cast<std::int64_t>(LineCount(logs) + LineCount(old)));
}

// Each line of the logs parsed by nlohmann, nothing else.
void ParseLines(const std::vector<std::string>& iLogs) {
  for (const std::string& log : iLogs) {
    std::string_view text = log;
    while (!text.empty()) {
      const std::size_t eol = text.find('\n');
      const std::string_view line = text.substr(0, eol);
      text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
      nlohmann::json record = nlohmann::json::parse(line);
      benchmark::DoNotOptimize(record);
    }
  }
}

// The floor: each line of the same logs of both campaigns parsed by
// nlohmann, nothing else.
void BM_JsonLinesParseFloor(benchmark::State& ioState) {
  const int nLogs = static_cast<int>(ioState.range(0));
  const std::vector<std::string>& logs = CampaignLogs(nLogs, kOrderSeed);
  const std::vector<std::string>& old = CampaignLogs(nLogs, kBaselineSeed);
  for (auto _ : ioState) {
    ParseLines(logs);
    ParseLines(old);
  }
  ioState.SetItemsProcessed(
      ioState.iterations() *
      static_cast<std::int64_t>(LineCount(logs) + LineCount(old)));
}

BENCHMARK(BM_IsActiveCachedWithCampaignLog)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_IsActiveCachedWithoutCampaignLog)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_CoverageOfLogs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonLinesParseFloor)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zynbench
