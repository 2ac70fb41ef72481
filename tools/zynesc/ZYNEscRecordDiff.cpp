#include "ZYNEscRecordDiff.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ZYNEscCommandLine.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscStdout.h"
#include "ZYNQuotedText.h"

namespace {

constexpr int kSame = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

// The record file a word names: the word itself, or capture.ver inside it
// when it is a folder.
std::string RecordFileOf(const std::string& iWord) {
  struct stat info {};
  if (stat(iWord.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return ZYNRecordFileInFolder(iWord);
  return iWord;
}

// Reads one side; on failure says why in ioFaults, as a replay would: the
// file, the line when the fault is on one, and the fault.
bool ReadSide(const std::string& iWord, ZYNRecordLevels& oLevels,
              ZYNEscFaults& ioFaults) {
  const std::string path = RecordFileOf(iWord);
  int iLine = 0;
  std::string error;
  if (ZYNRecordRead(path, oLevels, iLine, error)) return true;
  // The reason may name the file again: no byte of it breaks the line.
  ioFaults.Say("cannot read " + ZYNEscOneLineWord(path) +
               (iLine > 0 ? ", line " + std::to_string(iLine) : "") + ": " +
               zyn::text::OneLineText(error));
  return false;
}

std::string TextLine(const std::string& iName, const int* ipA, const int* ipB,
                     const std::string& isShownA, const std::string& isShownB) {
  if (ipA && ipB)
    return iName + ": " + std::to_string(*ipA) + " in " + isShownA + ", " +
           std::to_string(*ipB) + " in " + isShownB;
  return iName + ": " + std::to_string(ipA ? *ipA : *ipB) + " only in " +
         (ipA ? isShownA : isShownB);
}

std::string JsonLine(const std::string& iName, const int* ipA, const int* ipB) {
  nlohmann::ordered_json line = {
      {"name", iName}, {"a", nullptr}, {"b", nullptr}};
  if (ipA) line["a"] = *ipA;
  if (ipB) line["b"] = *ipB;
  return line.dump();
}

}  // namespace

std::vector<std::string> ZYNEscRecordDiffLines(const ZYNRecordLevels& iA,
                                               const ZYNRecordLevels& iB,
                                               bool ibJson,
                                               const std::string& isNameA,
                                               const std::string& isNameB) {
  const std::string shownA = ZYNEscOneLineWord(isNameA);
  const std::string shownB = ZYNEscOneLineWord(isNameB);
  std::vector<std::string> lines;
  auto a = iA.begin();
  auto b = iB.begin();
  // Both maps are sorted by name: one merge walk.
  while (a != iA.end() || b != iB.end()) {
    const int* pA = nullptr;
    const int* pB = nullptr;
    const std::string* pName = nullptr;
    if (b == iB.end() || (a != iA.end() && a->first < b->first)) {
      pName = &a->first;
      pA = &(a++)->second;
    } else if (a == iA.end() || b->first < a->first) {
      pName = &b->first;
      pB = &(b++)->second;
    } else {
      pName = &a->first;
      pA = &(a++)->second;
      pB = &(b++)->second;
      if (*pA == *pB) continue;
    }
    lines.push_back(ibJson ? JsonLine(*pName, pA, pB)
                           : TextLine(*pName, pA, pB, shownA, shownB));
  }
  return lines;
}

int ZYNEscRunRecordDiff(const ZYNEscCommand& iCommand, bool ibJson) {
  const std::vector<std::string>& iArgs = iCommand._Args;
  ZYNRecordLevels a, b;
  // Both sides are read, so that a fault in each is told at once.
  ZYNEscFaults faults("record-diff");
  const bool bReadA = ReadSide(iArgs[0], a, faults);
  const bool bReadB = ReadSide(iArgs[1], b, faults);
  if (!bReadA || !bReadB) {
    if (ibJson)
      ZYNEscWriteCommandErrorJson(
          iCommand, faults.Error(ZYNEscErrorCode::kFileUnreadable));
    return kTrouble;
  }
  const std::vector<std::string> lines =
      ZYNEscRecordDiffLines(a, b, ibJson, iArgs[0], iArgs[1]);
  for (const std::string& line : lines) ZYNEscWriteOwnLine(line);
  if (ZYNEscStdoutFailed()) {
    std::fprintf(stderr,
                 "zynesc: record-diff: standard output cannot be written: "
                 "%s\n",
                 std::strerror(errno));
    return kTrouble;
  }
  return lines.empty() ? kSame : kDiffer;
}
