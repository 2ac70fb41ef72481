// A test aid: checks each file named on the command line as loading it
// would, printing its faults and warnings one a line on standard output,
// then "accepted" or "refused". Exits 0 when every file is accepted, 1
// otherwise, 2 without a file.
#include <cstdio>

#include "ZYNJsonDictionaryParser.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.json...\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(argv[i]);
    for (const auto* pLines : {&check._Faults, &check._Warnings})
      for (const std::string& line : *pLines) std::printf("%s\n", line.c_str());
    std::printf("%s\n", check._bAccepted ? "accepted" : "refused");
    if (!check._bAccepted) status = 1;
  }
  return status;
}
