// The record's file operations: reading as a replay does, whole writes by
// rename that never go through a link, and the clearing of the temporaries
// of killed captures.
#include "ZYNRecordFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "ZYNByteCount.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"
#include "ZYNRecord.h"

namespace zyn::record {

namespace {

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

}  // namespace

std::optional<std::uint64_t> MaxRecordBytes(std::string& oError) {
  const char* pValue = ZYNGetEnv(kMaxRecordBytesSetting);
  if (!pValue || !*pValue) return kDefaultMaxRecordBytes;
  if (std::optional<std::uint64_t> iMax = zyn::text::ParseByteCount(pValue))
    return iMax;
  oError = std::string(kMaxRecordBytesSetting) + " is " +
           zyn::text::Quoted(pValue) + ", not a number of bytes";
  return std::nullopt;
}

namespace {

std::string TooLarge(std::uint64_t iSize, std::uint64_t iMax) {
  return "its size, " + std::to_string(iSize) + " bytes, is above " +
         kMaxRecordBytesSetting + " (" + std::to_string(iMax) + " bytes)";
}

}  // namespace

bool ReadWholeFile(const std::string& iPath, std::string& oText,
                   std::string& oError) {
  const std::optional<std::uint64_t> iMax = MaxRecordBytes(oError);
  if (!iMax) return false;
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
  // Checked before anything is read or sized.
  if (static_cast<std::uint64_t>(info.st_size) > *iMax) {
    close(fd);
    oError = TooLarge(static_cast<std::uint64_t>(info.st_size), *iMax);
    return false;
  }
  // Read straight into the text, sized from the file (and grown, up to the
  // limit, should the file grow meanwhile).
  std::string text;
  try {
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t nRead = 0;
    for (;;) {
      if (nRead == text.size()) {
        if (nRead > *iMax) {
          oError = TooLarge(nRead, *iMax) + " (it grew while read)";
          close(fd);
          return false;
        }
        text.resize(2 * text.size() + 65536);
      }
      ssize_t iRead = read(fd, text.data() + nRead, text.size() - nRead);
      if (iRead < 0 && errno == EINTR) continue;
      if (iRead < 0) {
        oError = std::string("cannot be read: ") + std::strerror(errno);
        close(fd);
        return false;
      }
      if (iRead == 0) break;
      nRead += static_cast<size_t>(iRead);
    }
    if (nRead > *iMax) {
      oError = TooLarge(nRead, *iMax) + " (it grew while read)";
      close(fd);
      return false;
    }
    text.resize(nRead);
  } catch (const std::bad_alloc&) {
    close(fd);
    oError = NotEnoughMemory();
    return false;
  }
  close(fd);
  oText = std::move(text);
  return true;
}

std::string NotEnoughMemory() { return "not enough memory to read it"; }

std::string FolderOf(const std::string& iPath) {
  size_t slash = iPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : iPath.substr(0, slash);
}

bool WriteAllAt(int iFd, std::string_view iText, long long iOffset) {
  while (!iText.empty()) {
    ssize_t written =
        pwrite(iFd, iText.data(), iText.size(), static_cast<off_t>(iOffset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    iText.remove_prefix(static_cast<size_t>(written));
    iOffset += written;
  }
  return true;
}

bool WriteAll(int iFd, std::string_view iText) {
  while (!iText.empty()) {
    ssize_t written = write(iFd, iText.data(), iText.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    iText.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

int ReplaceKeepingOpen(const std::string& iPath, std::string_view iText,
                       int& oError, bool* opTemporaryFailed) {
  std::string tempPath;
  int fd = CreateTemporary(iPath, tempPath);
  if (opTemporaryFailed) *opTemporaryFailed = fd < 0;
  if (fd < 0) {
    oError = errno;
    return -1;
  }
  bool bOk = WriteAllAt(fd, iText, 0) && fsync(fd) == 0;
  int savedErrno = errno;
  if (bOk && rename(tempPath.c_str(), iPath.c_str()) != 0) {
    bOk = false;
    savedErrno = errno;
  }
  if (!bOk) {
    close(fd);
    unlink(tempPath.c_str());
    oError = savedErrno;
    return -1;
  }
  // Make the rename itself durable: what is appended to the new file later
  // must be found under the name after a crash.
  int dirFd = open(FolderOf(iPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return fd;
}

int WriteWholeKeepingOpen(const std::string& iPath, std::string_view iText,
                          std::string& oError) {
  int iError = 0;
  bool bTemporaryFailed = false;
  const int fd = ReplaceKeepingOpen(iPath, iText, iError, &bTemporaryFailed);
  if (fd < 0)
    oError = (bTemporaryFailed ? "cannot create a temporary file in " +
                                     FolderOf(iPath) + ": "
                               : "cannot write " + iPath + ": ") +
             std::strerror(iError);
  return fd;
}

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

}  // namespace zyn::record

bool ZYNWriteFileWhole(const std::string& iPath, std::string_view iText,
                       std::string& oError) {
  int fd = zyn::record::WriteWholeKeepingOpen(iPath, iText, oError);
  if (fd < 0) return false;
  close(fd);
  return true;
}
