// zynesc_json_peak: the memory of a process that loads a JSON dictionary,
// or that only parses its file, or that keeps the same names in an
// absl::flat_hash_map, for scripts/bench.sh.
//
//   zynesc_json_peak write FILE N   writes a bench dictionary of N variables
//   zynesc_json_peak load FILE      creates the dictionary and its records
//   zynesc_json_peak parse FILE     reads the file into a document tree
//   zynesc_json_peak dico FILE      loads the dictionary into the variables
//                                   system, as its first use by a program
//   zynesc_json_peak absl FILE      reads the file a line at a time and
//                                   inserts each name into an
//                                   absl::flat_hash_map<std::string, uint8_t>
//
// Each mode but write prints "peak_kib K" (the largest resident size of the
// process so far, once what it built has been made) and "resident_kib K"
// (the resident size then), and dico and absl also "count N".
#include <absl/container/flat_hash_map.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ZYNBenchJsonFile.h"
#include "ZYNEscVariablesManager.h"

namespace {

long PeakKib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long ResidentKib() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* pStatm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(pStatm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(pStatm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void PrintMemory() {
  std::printf("peak_kib %ld\nresident_kib %ld\n", PeakKib(), ResidentKib());
}

int Load(const std::filesystem::path& iFile) {
  setenv("ZYN_DICTIONARY_PATH", iFile.parent_path().c_str(), 1);
  if (zynbench::LoadBenchJsonDictionary(iFile.stem()) < 0) return 1;
  // The largest resident size of the process's life: the records included.
  PrintMemory();
  return 0;
}

int Parse(const std::string& iFile) {
  nlohmann::json tree = nlohmann::json::parse(zynbench::ReadBenchFile(iFile));
  if (!tree.is_object()) return 1;
  PrintMemory();
  return 0;
}

// The dictionary loaded as a program's first call naming it loads it, and
// kept: asking for its names lists them without deciding anything.
int Dico(const std::filesystem::path& iFile) {
  setenv("ZYN_DICTIONARY_PATH", iFile.parent_path().c_str(), 1);
  const ZYNString name(iFile.stem().c_str());
  if (ZYNEscVariablesManager::ResetAllVariables(name) != S_FALSE) return 1;
  PrintMemory();
  ZYNListValZYNString names;
  if (ZYNEscVariablesManager::GetVariableNames(name, names) != S_OK) return 1;
  std::printf("count %d\n", names.Size());
  return 0;
}

// The same names in the map a C++ developer would pick, each inserted as it
// is read (a reader does not know the count beforehand).
int Absl(const std::string& iFile) {
  std::ifstream in(iFile, std::ios::binary);
  if (!in) return 1;
  absl::flat_hash_map<std::string, std::uint8_t> names;
  const std::string key = "{\"name\": \"";
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find(key);
    if (start == std::string::npos) continue;
    const std::size_t from = start + key.size();
    const std::size_t end = line.find('"', from);
    if (end == std::string::npos) return 1;
    names.emplace(line.substr(from, end - from), 0);
  }
  PrintMemory();
  std::printf("count %zu\n", names.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (mode == "write" && argc == 4)
    return zynbench::WriteBenchJsonDictionary(argv[2], std::atoi(argv[3])) ? 0
                                                                           : 1;
  if (mode == "load" && argc == 3) return Load(argv[2]);
  if (mode == "parse" && argc == 3) return Parse(argv[2]);
  if (mode == "dico" && argc == 3) return Dico(argv[2]);
  if (mode == "absl" && argc == 3) return Absl(argv[2]);
  std::fprintf(stderr,
               "usage: zynesc_json_peak write FILE N | load FILE | parse "
               "FILE | dico FILE | absl FILE\n");
  return 2;
}
