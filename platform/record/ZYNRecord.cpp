// The record/replay service: levels stored by name in capture.ver, written
// whole at every store so that a crash never leaves a partial file.
#include "ZYNRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZYNInt32Text.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"
#include "ZYNRecordNameRule.h"

namespace {

constexpr std::string_view kHeader = "ZYNRecord capture.ver 1";
constexpr const char* kFileName = "capture.ver";
// The lock file beside the record file that a capture holds.
constexpr const char* kLockSuffix = ".lock";

enum class RecordMode { None, Capture, Replay };

std::atomic<int> s_iFailedStoreCount{0};

// Counts one failed store and gives the result of a failed store.
int FailedStore() {
  s_iFailedStoreCount.fetch_add(1, std::memory_order_relaxed);
  return -1;
}

// A stored value: no '+', as the record writes none.
bool ParseInt32(std::string_view iText, int& oValue) {
  return zyn::text::ParseInt32(iText, oValue, zyn::text::PlusSign::Refused);
}

// A name, value or line of the file in a message: '"' and '\' behind a
// backslash, control and non-ASCII bytes as \xHH.
std::string Quoted(std::string_view iText) {
  return zyn::text::Quoted(iText,
                           {zyn::text::QuoteRule::Marks::Backslashed, true});
}

bool ReadWholeFile(const std::string& iPath, std::string& oText,
                   std::string& oError) {
  // Never through a link: whoever can write to a shared record folder could
  // otherwise make a replay read any file. Non-blocking, so that a FIFO in
  // its place is refused instead of waited on.
  int fd = open(iPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    oError = errno == ELOOP
                 ? std::string("is a symbolic link, which is never followed")
                 : std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    oError = "not a regular file";
    return false;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t iRead = read(fd, buffer, sizeof buffer);
    if (iRead < 0 && errno == EINTR) continue;
    if (iRead < 0) {
      oError = std::string("cannot be read: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    if (iRead == 0) break;
    text.append(buffer, static_cast<size_t>(iRead));
  }
  close(fd);
  oText = std::move(text);
  return true;
}

// The folder holding iPath: "." for a bare name, "/" for a name at the
// root.
std::string FolderOf(const std::string& iPath) {
  size_t slash = iPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : iPath.substr(0, slash);
}

// What a whole write names its temporary file: iPath, then this, then the
// writer's process id, a dot and a random part that nobody can foresee.
constexpr std::string_view kTemporaryInfix = ".tmp.";

// Creates a temporary file beside iPath that did not exist before and is no
// link (O_EXCL|O_NOFOLLOW), under a name nobody can foresee, so that a file
// or link planted in a shared folder is never written through. Gives the
// descriptor and fills oTempPath, or -1 with errno set.
int CreateTemporary(const std::string& iPath, std::string& oTempPath) {
  for (int iTry = 0; iTry < 16; ++iTry) {
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) !=
        static_cast<ssize_t>(sizeof random))
      return -1;
    char suffix[2 * sizeof random + 1];
    for (size_t i = 0; i < sizeof random; ++i)
      std::snprintf(suffix + 2 * i, 3, "%02x", random[i]);
    oTempPath = iPath + std::string(kTemporaryInfix) +
                std::to_string(static_cast<long>(getpid())) + "." + suffix;
    int fd = open(oTempPath.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int iFd, std::string_view iText) {
  while (!iText.empty()) {
    ssize_t written = write(iFd, iText.data(), iText.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    iText.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

int ZYNRecordFailedStoreCount() {
  return s_iFailedStoreCount.load(std::memory_order_relaxed);
}

bool ZYNRecordIsValidName(std::string_view iName) {
  return ZYNRecordNameIsStorable(iName);
}

bool ZYNRecordParse(std::string_view iText, ZYNRecordLevels& oLevels,
                    int& oErrorLine, std::string& oError) {
  ZYNRecordLevels levels;
  oErrorLine = 0;
  if (iText.empty()) {
    oError = "the file is empty (no header line)";
    return false;
  }
  int iLine = 0;
  while (!iText.empty()) {
    ++iLine;
    size_t eol = iText.find('\n');
    if (eol == std::string_view::npos) {
      oErrorLine = iLine;
      oError = "the last line has no line break (the file is cut short)";
      return false;
    }
    std::string_view line = iText.substr(0, eol);
    iText.remove_prefix(eol + 1);
    if (iLine == 1) {
      if (line != kHeader) {
        oErrorLine = 1;
        oError = "the header line must be \"" + std::string(kHeader) + "\"";
        return false;
      }
      continue;
    }
    size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      oErrorLine = iLine;
      oError = "expected NAME VALUE, got " + Quoted(line);
      return false;
    }
    std::string_view name = line.substr(0, space);
    std::string_view value = line.substr(space + 1);
    if (!ZYNRecordIsValidName(name)) {
      oErrorLine = iLine;
      oError = "invalid name " + Quoted(name);
      return false;
    }
    int iValue = 0;
    if (!ParseInt32(value, iValue)) {
      oErrorLine = iLine;
      oError = "the value of " + std::string(name) +
               " is not a 32-bit decimal integer: " + Quoted(value);
      return false;
    }
    if (!levels.emplace(std::string(name), iValue).second) {
      oErrorLine = iLine;
      oError = "the name " + std::string(name) + " is stored twice";
      return false;
    }
  }
  oLevels = std::move(levels);
  oError.clear();
  return true;
}

std::string ZYNRecordFileInFolder(const std::string& iFolder) {
  return iFolder + (iFolder.back() == '/' ? "" : "/") + kFileName;
}

bool ZYNRecordRead(const std::string& iPath, ZYNRecordLevels& oLevels,
                   int& oErrorLine, std::string& oError) {
  std::string text;
  oErrorLine = 0;
  return ReadWholeFile(iPath, text, oError) &&
         ZYNRecordParse(text, oLevels, oErrorLine, oError);
}

std::string ZYNRecordFormat(const ZYNRecordLevels& iLevels) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [name, iValue] : iLevels) {
    text += name;
    text += ' ';
    text += std::to_string(iValue);
    text += '\n';
  }
  return text;
}

bool ZYNWriteFileWhole(const std::string& iPath, std::string_view iText,
                       std::string& oError) {
  std::string tempPath;
  int fd = CreateTemporary(iPath, tempPath);
  if (fd < 0) {
    oError = "cannot create a temporary file in " + FolderOf(iPath) + ": " +
             std::strerror(errno);
    return false;
  }
  bool bOk = WriteAll(fd, iText) && fsync(fd) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && bOk) {
    bOk = false;
    savedErrno = errno;
  }
  if (bOk && rename(tempPath.c_str(), iPath.c_str()) != 0) {
    bOk = false;
    savedErrno = errno;
  }
  if (!bOk) {
    unlink(tempPath.c_str());
    oError = "cannot write " + iPath + ": " + std::strerror(savedErrno);
    return false;
  }
  // Make the rename itself durable.
  int dirFd = open(FolderOf(iPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

namespace {

// Removes the temporary files that captures killed before their rename left
// beside iPath (named iPath.tmp.PID, then a dot and a random part), when
// their process is gone. Only regular files go: a link of that name is left
// alone, neither followed nor removed.
void RemoveStaleTemporaries(const std::string& iPath) {
  // rfind gives npos for a bare name, and npos + 1 is 0: the whole name.
  std::string prefix =
      iPath.substr(iPath.rfind('/') + 1) + std::string(kTemporaryInfix);
  int dirFd = open(FolderOf(iPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* pDir = fdopendir(dirFd);
  if (!pDir) {
    close(dirFd);
    return;
  }
  while (dirent* pEntry = readdir(pDir)) {
    std::string_view name(pEntry->d_name);
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());
    std::string_view pidText = rest.substr(0, rest.find('.'));
    std::string_view suffix = rest.substr(pidText.size());
    if (pidText.empty() ||
        pidText.find_first_not_of("0123456789") != std::string_view::npos ||
        suffix.find_first_not_of(".0123456789abcdef") != std::string_view::npos)
      continue;
    long pid = std::strtol(std::string(pidText).c_str(), nullptr, 10);
    if (pid > 0 && !(kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
      continue;
    struct stat info {};
    if (fstatat(dirfd(pDir), pEntry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      unlinkat(dirfd(pDir), pEntry->d_name, 0);
  }
  closedir(pDir);
}

// Takes the lock that one capture of a folder holds for as long as its
// process lives (the descriptor is never closed), so that two captures never
// erase each other's stores. Stops the process when another capture holds
// it; reports and counts a failed store when it cannot be taken otherwise
// in a folder that exists.
void LockFolder(const std::string& iFolder, const std::string& iPath) {
  const std::string lockPath = iPath + kLockSuffix;
  int fd = open(lockPath.c_str(),
                O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return;
  const int iError = errno;
  if (fd >= 0) close(fd);
  if (fd >= 0 && iError == EWOULDBLOCK) {
    std::string message = "ZYNRecord: capture: the record folder " + iFolder +
                          " is in use by another capture, which holds " +
                          lockPath + ": stopping before any store";
    ZYNFatalErrorSimple(message.c_str(), lockPath.c_str(), 0);
  }
  // A folder that is not there: the fresh file's write fails and says so.
  if (iError == ENOENT || iError == ENOTDIR) return;
  std::fprintf(stderr,
               "ZYNRecord: capture: cannot lock the record folder %s (%s): "
               "%s\n",
               iFolder.c_str(), lockPath.c_str(),
               iError == ELOOP ? "the lock file is a symbolic link"
                               : std::strerror(iError));
  FailedStore();
}

}  // namespace

struct ZYNRecord::Store {
  RecordMode eMode = RecordMode::None;
  std::string path;
  ZYNRecordLevels levels;
};

ZYNRecord::ZYNRecord() : m_pStore(new Store) {}

ZYNRecord::~ZYNRecord() { delete m_pStore; }

ZYNRecord* ZYNRecord::GetMain() {
  // Immortal: modules and the library may still store or read levels from
  // their own static destructors and exit tables, after this library's
  // static objects are gone.
  static ZYNRecord* const s_pService = new ZYNRecord;
  static ZYNRecord* s_pMain = []() -> ZYNRecord* {
    const char* pMode = ZYNGetEnv("ZYN_RECORD_MODE");
    if (!pMode) return nullptr;
    Store& store = *s_pService->m_pStore;
    if (std::strcmp(pMode, "capture") == 0) {
      store.eMode = RecordMode::Capture;
    } else if (std::strcmp(pMode, "replay") == 0) {
      store.eMode = RecordMode::Replay;
    } else {
      std::fprintf(stderr,
                   "ZYNRecord: ZYN_RECORD_MODE is %s; expected \"capture\" or "
                   "\"replay\": recording is off\n",
                   Quoted(pMode).c_str());
      return nullptr;
    }
    const char* pDir = ZYNGetEnv("ZYN_RECORD_DIR");
    std::string folder = pDir && *pDir ? pDir : ".";
    store.path = ZYNRecordFileInFolder(folder);
    if (store.eMode == RecordMode::Capture) {
      LockFolder(folder, store.path);
      // A capture starts a fresh record, so that a replay never sees the
      // values of an earlier run.
      RemoveStaleTemporaries(store.path);
      std::string error;
      if (!ZYNWriteFileWhole(store.path, ZYNRecordFormat(store.levels),
                             error)) {
        std::fprintf(stderr, "ZYNRecord: capture: %s\n", error.c_str());
        struct stat info {};
        if (lstat(store.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
          std::fprintf(stderr,
                       "ZYNRecord: capture: %s still holds the %s of an "
                       "earlier run, which a replay would read\n",
                       folder.c_str(), kFileName);
        FailedStore();
      }
      return s_pService;
    }
    std::string error;
    int iLine = 0;
    if (!ZYNRecordRead(store.path, store.levels, iLine, error)) {
      std::string message =
          "ZYNRecord: cannot replay from " + store.path +
          (iLine > 0 ? ", line " + std::to_string(iLine) : std::string()) +
          ": " + error;
      ZYNFatalErrorSimple(message.c_str(), store.path.c_str(), iLine);
    }
    return s_pService;
  }();
  return s_pMain;
}

int ZYNRecord::IsCapture() const {
  return m_pStore->eMode == RecordMode::Capture;
}

int ZYNRecord::IsReplay() const {
  return m_pStore->eMode == RecordMode::Replay;
}

int ZYNRecord::SetSoftwareRecordLevel(char* iName, int iLevel) {
  if (m_pStore->eMode != RecordMode::Capture) return -1;
  std::string_view name = iName ? iName : "";
  if (!ZYNRecordIsValidName(name)) {
    std::fprintf(stderr,
                 "ZYNRecord: cannot store a level under %s: a name must be "
                 "non-empty printable ASCII without blanks\n",
                 Quoted(name).c_str());
    return FailedStore();
  }
  ZYNRecordLevels levels = m_pStore->levels;
  levels[std::string(name)] = iLevel;
  std::string error;
  if (!ZYNWriteFileWhole(m_pStore->path, ZYNRecordFormat(levels), error)) {
    std::fprintf(stderr, "ZYNRecord: cannot store %s: %s\n",
                 std::string(name).c_str(), error.c_str());
    return FailedStore();
  }
  m_pStore->levels = std::move(levels);
  return 0;
}

int ZYNRecord::GetSoftwareRecordLevel(char* iName, int* opLevel) {
  if (m_pStore->eMode != RecordMode::Replay || !opLevel) return -1;
  std::string_view name = iName ? iName : "";
  auto found = m_pStore->levels.find(std::string(name));
  if (found == m_pStore->levels.end()) {
    std::fprintf(stderr, "ZYNRecord: warning: %s holds no level for %s\n",
                 m_pStore->path.c_str(), Quoted(name).c_str());
    return -1;
  }
  *opLevel = found->second;
  return 0;
}
