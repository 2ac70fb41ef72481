// zynesc_json_peak: the peak memory of a process that loads a JSON
// dictionary, or that only parses its file, for scripts/bench.sh.
//
//   zynesc_json_peak write FILE N   writes a bench dictionary of N variables
//   zynesc_json_peak load FILE      creates the dictionary and its records
//   zynesc_json_peak parse FILE     reads the file into a document tree
//
// load and parse print "peak_kib K": the process's largest resident size
// so far, once what they built has been made.
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ZYNBenchJsonFile.h"

namespace {

long PeakKib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Load(const std::filesystem::path& iFile) {
  setenv("ZYN_DICTIONARY_PATH", iFile.parent_path().c_str(), 1);
  if (zynbench::LoadBenchJsonDictionary(iFile.stem()) < 0) return 1;
  // The largest resident size of the process's life: the records included.
  std::printf("peak_kib %ld\n", PeakKib());
  return 0;
}

int Parse(const std::string& iFile) {
  nlohmann::json tree = nlohmann::json::parse(zynbench::ReadBenchFile(iFile));
  if (!tree.is_object()) return 1;
  std::printf("peak_kib %ld\n", PeakKib());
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
  std::fprintf(stderr,
               "usage: zynesc_json_peak write FILE N | load FILE | parse "
               "FILE\n");
  return 2;
}
