// Handles against the by-name calls they stand for: random sequences of
// asks, resets of one variable and of a dictionary, overrides made and
// ended, settings changed, run under the harness while the record service
// captures and then replays, once by name only and once with handles in
// place of the by-name asks. Both runs must print the same standard output
// and error, end the same way, and leave the same record files, dump and
// campaign log. And the handles' inline read is taken: a decided variable
// asked again does not reach the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ZYNTestFiles.h"
#include "ZYNVariablesCases.h"

namespace {

using zynvariables::RunScenario;
namespace fs = std::filesystem;

using zyntest::ReadFile;

// Every file of a folder, by name, with its content.
std::string FolderText(const fs::path& iFolder) {
  std::vector<fs::path> files;
  if (fs::exists(iFolder))
    for (const auto& entry : fs::directory_iterator(iFolder))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string text;
  for (const fs::path& file : files)
    text += "== " + file.filename().string() + "\n" + ReadFile(file);
  return text;
}

// The campaign log with the process id and time of its run records, which
// change from run to run, made constant.
std::string StableLog(const std::string& iLog) {
  return std::regex_replace(iLog,
                            std::regex(R"x("pid":[0-9]+,"time":"[^"]*")x"),
                            "\"pid\":P,\"time\":\"T\"");
}

// A random sequence of scenario commands (by name) and the same with the
// asks, resets and explanations made through handles.
struct Sequence {
  std::vector<std::string> byName;
  std::vector<std::string> withHandles;
};

Sequence RandomSequence(unsigned iSeed, int iSteps) {
  // The first few are asked most, so that the same variables meet resets,
  // overrides and settings between their asks.
  static const std::vector<std::pair<std::string, std::string>> kVariables = {
      {"D", "LOW"},     {"D", "R0"},   {"DFew", "X"}, {"D", "EQ"},
      {"D", "EQSUB"},   {"D", "HIGH"}, {"D", "ZERO"}, {"D", "GLOB"},
      {"D", "GLOBLVL"}, {"D", "REC"},  {"D", "R2"},   {"D", "R256"},
      {"D", "L1"},      {"D", "NOPE"}, {"D", ""},     {"DDump", "A"},
      {"DDump", "C"},   {"DFail", "X"}};
  constexpr unsigned kOftenAsked = 4;
  static const std::vector<std::string> kSettings = {
      "LOW", "NO_LOW", "ZERO", "G2", "L1_Deactivated", "GC", "EQ"};
  std::mt19937 random(iSeed);
  Sequence sequence;
  int nOverrides = 0;
  auto both = [&](std::vector<std::string> iByName,
                  std::vector<std::string> iWithHandles) {
    sequence.byName.insert(sequence.byName.end(), iByName.begin(),
                           iByName.end());
    sequence.withHandles.insert(sequence.withHandles.end(),
                                iWithHandles.begin(), iWithHandles.end());
  };
  for (int step = 0; step < iSteps; ++step) {
    const auto& [dico, var] =
        kVariables[random() % 4 ? random() % kOftenAsked
                                : random() % kVariables.size()];
    const unsigned action = random() % 100;
    if (action < 45) {
      both({"active", dico, var},
           {random() % 3 ? "hactive" : "hcopy", dico, var});
    } else if (action < 55) {
      both({"reset", dico, var}, {"hreset", dico, var});
    } else if (action < 60) {
      both({"resetall", dico}, {"resetall", dico});
    } else if (action < 67 && nOverrides < 3) {
      const std::string status = std::to_string(random() % 3);
      both({"override", dico, var, status}, {"override", dico, var, status});
      ++nOverrides;
    } else if (action < 74 && nOverrides > 0) {
      const char* end = random() % 2 ? "endlatest" : "endearliest";
      both({end}, {end});
      --nOverrides;
    } else if (action < 80) {
      both({"explain", dico, var}, {"hexplain", dico, var});
    } else if (action < 88) {
      const std::string& setting = kSettings[random() % kSettings.size()];
      if (random() % 2)
        both({"setenv", setting, "1"}, {"setenv", setting, "1"});
      else
        both({"unsetenv", setting}, {"unsetenv", setting});
    } else if (action < 94) {
      both({"dumpinfo"}, {"dumpinfo"});
    } else {
      both({"afrvalue", dico, var}, {"afrvalue", dico, var});
    }
  }
  return sequence;
}

// What a run leaves: its result, its record folder and its campaign log.
struct RunTrace {
  zyntest::ProcessResult result;
  std::string records;
  std::string log;
};

RunTrace RunIn(const fs::path& iFolder, const char* iMode,
               const std::vector<std::string>& iCommands) {
  const fs::path records = iFolder / "records";
  fs::create_directories(records);
  const fs::path log = iFolder / "decisions.jsonl";
  fs::remove(log);
  RunTrace trace;
  trace.result = RunScenario({{"TSW_ODT_IN", ""},
                              {"ZYN_RECORD_MODE", iMode},
                              {"ZYN_RECORD_DIR", records.string()},
                              {"ZYN_DECISION_LOG", log.string()},
                              {"ESC_DUMP_VAR_REPORT_AT_END", "D"}},
                             iCommands);
  trace.records = FolderText(records);
  // The record folder's path, which the run record names, made constant.
  const std::string folder = records.string();
  trace.log = StableLog(ReadFile(log));
  for (std::size_t at; (at = trace.log.find(folder)) != std::string::npos;)
    trace.log.replace(at, folder.size(), "RECORDS");
  return trace;
}

void ExpectSameRuns(const RunTrace& iByName, const RunTrace& iWithHandles) {
  EXPECT_EQ(iWithHandles.result.out, iByName.result.out);
  EXPECT_EQ(iWithHandles.result.err, iByName.result.err);
  EXPECT_EQ(iWithHandles.result.exitStatus, iByName.result.exitStatus);
  EXPECT_EQ(iWithHandles.records, iByName.records);
  EXPECT_EQ(iWithHandles.log, iByName.log);
}

std::string CommandLine(const std::vector<std::string>& iCommands) {
  std::string text;
  for (const std::string& word : iCommands)
    text += (text.empty() ? "'" : " '") + word + "'";
  return text;
}

TEST(VariablesHandleModel, HandlesAnswerAsTheByNameCalls) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const Sequence sequence = RandomSequence(seed, 80);
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 ", handles: " + CommandLine(sequence.withHandles));
    const zyntest::TempDir byName;
    const zyntest::TempDir withHandles;
    // A capture, then a replay of what it recorded, in each folder.
    for (const char* mode : {"capture", "replay"}) {
      SCOPED_TRACE(mode);
      const RunTrace nameRun = RunIn(byName.Path(), mode, sequence.byName);
      const RunTrace handleRun =
          RunIn(withHandles.Path(), mode, sequence.withHandles);
      ASSERT_EQ(nameRun.result.exitStatus, 0) << nameRun.result.err;
      ExpectSameRuns(nameRun, handleRun);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The asks that reach the library: the first of a variable, the one after
// each reset of it or of its dictionary, and every ask while an override
// answers (once it ends, the decision taken before it answers again
// inline); the others are read inline. An unknown variable, and a
// dictionary that cannot be loaded, go to the library (and report) each
// time, as by name.
TEST(VariablesHandleModel, DecidedAsksAreReadInline) {
  std::vector<std::string> commands;
  auto ask = [&](const char* iDico, const char* iVar, int iTimes) {
    for (int k = 0; k < iTimes; ++k)
      commands.insert(commands.end(),
                      {k % 2 ? "hcopy" : "hactive", iDico, iVar});
  };
  ask("D", "LOW", 20);  // 1
  commands.insert(commands.end(), {"handleasks", "hreset", "D", "LOW"});
  ask("D", "LOW", 5);  // 1
  commands.insert(commands.end(), {"handleasks", "resetall", "D"});
  ask("D", "LOW", 5);  // 1
  commands.insert(commands.end(), {"handleasks", "override", "D", "LOW", "0"});
  ask("D", "LOW", 3);  // 3
  commands.insert(commands.end(), {"handleasks", "endlatest"});
  ask("D", "LOW", 4);  // 1
  commands.push_back("handleasks");
  ask("D", "NOPE", 2);   // 2
  ask("DFail", "X", 2);  // 2
  commands.push_back("handleasks");
  const auto result = RunScenario({}, commands);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> counts;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[handleasks] ", 0) == 0) counts.push_back(line.substr(13));
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "6", "6", "10"}))
      << result.out;
}

}  // namespace
