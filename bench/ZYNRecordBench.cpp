// The record service: a store into a fresh capture against the append it
// makes (one write and one fdatasync of the same line, or one write alone
// with ZYN_RECORD_SYNC=end), at 10 to 10000 stores; and the replay's
// reading of a large record against reading its text alone and against the
// std::map the levels used to be kept in. Names of 8 to 40 bytes in a
// seeded random order, as the library stores them (each name once); the
// files live under TMPDIR (/tmp by default), on the machine's disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNRecord.h"
#include "ZYNRecordCapture.h"
#include "ZYNRecordIndex.h"

namespace zynbench {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kRecordSeed = 20261226u;

// A folder of its own under TMPDIR, removed with everything in it.
class BenchFolder {
 public:
  BenchFolder() {
    const char* pTemp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(pTemp && *pTemp ? pTemp : "/tmp") + "/zyn_record.XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    m_Path = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(m_Path, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

struct Store {
  std::string _Name;
  int _iValue;
};

// iCount stores of distinct names in a seeded random order, with versions
// drawn from 0 to 999.
std::vector<Store> Stores(int iCount) {
  std::mt19937 rng(kRecordSeed);
  std::uniform_int_distribution<int> version(0, 999);
  std::vector<Store> stores;
  for (int i : BenchRandomOrder(iCount, kRecordSeed))
    stores.push_back({BenchVariableName(i), version(rng)});
  return stores;
}

double Seconds(std::chrono::steady_clock::duration iTime) {
  return std::chrono::duration<double>(iTime).count();
}

// K stores into a fresh capture: the capture's start (lock, fresh file) and
// its end are outside the timing, as they are once per capture.
void RecordStore(benchmark::State& ioState, ZYNRecordSync iSync) {
  const std::vector<Store> stores = Stores(static_cast<int>(ioState.range(0)));
  for (auto _ : ioState) {
    BenchFolder folder;
    ZYNRecordCapture capture(folder.Path(), iSync);
    std::string error;
    if (capture.TakeLock(error) != ZYNRecordCapture::Lock::Taken ||
        !capture.Begin(error)) {
      ioState.SkipWithError("cannot start the capture");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Store& store : stores)
      if (!capture.Store(store._Name, store._iValue, error)) {
        ioState.SkipWithError(error.c_str());
        break;
      }
    ioState.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_RecordStore(benchmark::State& ioState) {
  RecordStore(ioState, ZYNRecordSync::Each);
}
void BM_RecordStoreSyncEnd(benchmark::State& ioState) {
  RecordStore(ioState, ZYNRecordSync::End);
}

// The peers: the same lines appended to a fresh file opened beforehand,
// one write each, with or without one fdatasync each.
void Append(benchmark::State& ioState, bool ibSync) {
  const std::vector<Store> stores = Stores(static_cast<int>(ioState.range(0)));
  std::vector<std::string> lines;
  for (const Store& store : stores)
    lines.push_back(store._Name + ' ' + std::to_string(store._iValue) + '\n');
  for (auto _ : ioState) {
    BenchFolder folder;
    const std::string path = folder.Path() + "/capture.ver";
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
      ioState.SkipWithError("cannot create the file");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines)
      if (write(fd, line.data(), line.size()) !=
              static_cast<ssize_t>(line.size()) ||
          (ibSync && fdatasync(fd) != 0)) {
        ioState.SkipWithError("cannot append");
        break;
      }
    ioState.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    close(fd);
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_AppendFdatasync(benchmark::State& ioState) { Append(ioState, true); }
void BM_AppendNoSync(benchmark::State& ioState) { Append(ioState, false); }

#define ZYN_RECORD_STORE_SIZES \
  Arg(10)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_RecordStore)->ZYN_RECORD_STORE_SIZES;
BENCHMARK(BM_AppendFdatasync)->ZYN_RECORD_STORE_SIZES;
BENCHMARK(BM_RecordStoreSyncEnd)->ZYN_RECORD_STORE_SIZES;
BENCHMARK(BM_AppendNoSync)->ZYN_RECORD_STORE_SIZES;

// A large record, written once for the process: iCount names of 10 bytes
// ("V", seven digits of a seeded permutation, two letters) with versions of
// 1 to 5 digits, about 17 bytes a line, as the capture's end writes it
// (sorted) or as a killed capture leaves it (in store order).
const std::string& LargeRecord(int iCount, bool ibSorted) {
  static BenchFolder s_Folder;
  static std::vector<std::string> s_Lines;
  const std::string path = s_Folder.Path() +
                           (ibSorted ? "/sorted" : "/stored") +
                           std::to_string(iCount) + ".ver";
  static std::vector<std::string> s_Paths;
  for (const std::string& known : s_Paths)
    if (known == path) return known;
  if (static_cast<int>(s_Lines.size()) != iCount) {
    s_Lines.clear();
    std::mt19937 rng(kRecordSeed);
    std::uniform_int_distribution<int> digits(1, 5), letter('a', 'z');
    char name[16];
    for (int i : BenchRandomOrder(iCount, kRecordSeed)) {
      std::snprintf(name, sizeof name, "V%07d%c%c", i, letter(rng),
                    letter(rng));
      int iValue = 0;
      for (int d = digits(rng); d > 0; --d) iValue = iValue * 10 + 1 + d;
      s_Lines.push_back(std::string(name) + ' ' + std::to_string(iValue) +
                        '\n');
    }
  }
  std::vector<const std::string*> order;
  for (const std::string& line : s_Lines) order.push_back(&line);
  if (ibSorted)
    std::sort(
        order.begin(), order.end(),
        [](const std::string* iA, const std::string* iB) { return *iA < *iB; });
  std::string text = "ZYNRecord capture.ver 2\n";
  for (const std::string* pLine : order) text += *pLine;
  std::string error;
  if (!ZYNWriteFileWhole(path, text, error)) std::abort();
  s_Paths.push_back(path);
  return s_Paths.back();
}

// One replay's reading of the record: the index it looks names up in.
void RecordReplay(benchmark::State& ioState, bool ibSorted) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::string path = LargeRecord(iCount, ibSorted);
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    ZYNRecordIndex index;
    int iLine = 0;
    std::string error;
    if (!index.Read(path, iLine, error) ||
        index.Size() != static_cast<std::size_t>(iCount)) {
      ioState.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(index.Find("V0000001aa"));
    ioState.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  ioState.SetItemsProcessed(ioState.iterations() * iCount);
}

void BM_RecordReplay(benchmark::State& ioState) { RecordReplay(ioState, true); }
void BM_RecordReplayStoreOrder(benchmark::State& ioState) {
  RecordReplay(ioState, false);
}

// The floor: the file's text read whole, its lines counted.
void BM_RecordReadFloor(benchmark::State& ioState) {
  const std::string path =
      LargeRecord(static_cast<int>(ioState.range(0)), true);
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
    std::size_t nRead = 0;
    for (ssize_t n; nRead < text.size() && (n = read(fd, text.data() + nRead,
                                                     text.size() - nRead)) > 0;)
      nRead += static_cast<std::size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    ioState.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
}

// The peer: the same file read into the std::map of the levels (the
// replay's structure before its index; record-diff's still).
void BM_RecordReadMap(benchmark::State& ioState) {
  const std::string path =
      LargeRecord(static_cast<int>(ioState.range(0)), true);
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    {
      ZYNRecordLevels levels;
      int iLine = 0;
      std::string error;
      if (!ZYNRecordRead(path, levels, iLine, error)) {
        ioState.SkipWithError(error.c_str());
        break;
      }
      benchmark::DoNotOptimize(levels.size());
    }
    ioState.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
}

#define ZYN_RECORD_REPLAY_SIZE \
  Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_RecordReplay)->ZYN_RECORD_REPLAY_SIZE;
BENCHMARK(BM_RecordReplayStoreOrder)->ZYN_RECORD_REPLAY_SIZE;
BENCHMARK(BM_RecordReadFloor)->ZYN_RECORD_REPLAY_SIZE;
BENCHMARK(BM_RecordReadMap)->ZYN_RECORD_REPLAY_SIZE;

}  // namespace
}  // namespace zynbench
