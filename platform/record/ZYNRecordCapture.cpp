// A capture appends a line per store to capture.ver and rewrites the file
// in its sorted form only at its end, or when superseded lines outweigh the
// sorted form.
#include "ZYNRecordCapture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ZYNRecordFiles.h"

namespace {

// The lock file beside the record file that a capture holds.
constexpr const char* kLockSuffix = ".lock";
// Superseded lines below this many bytes never bring a rewrite: a small
// record rewritten at every few stores would cost more than it saves.
constexpr long long kRewriteSlackBytes = 4096;

long long LineBytes(std::string_view iName, int iValue) {
  std::string line;
  zyn::record::AppendLine(line, iName, iValue);
  return static_cast<long long>(line.size());
}

}  // namespace

ZYNRecordCapture::ZYNRecordCapture(const std::string& iFolder,
                                   ZYNRecordSync iSync)
    : m_Folder(iFolder),
      m_Path(ZYNRecordFileInFolder(iFolder)),
      m_eSync(iSync),
      m_iSortedBytes(static_cast<long long>(ZYNRecordFormat({}).size())) {}

ZYNRecordCapture::~ZYNRecordCapture() {
  if (m_iFd >= 0) close(m_iFd);
  if (m_iLockFd >= 0) close(m_iLockFd);
}

ZYNRecordCapture::Lock ZYNRecordCapture::TakeLock(std::string& oError) {
  const std::string lockPath = m_Path + kLockSuffix;
  int fd = open(lockPath.c_str(),
                O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    m_iLockFd = fd;
    return Lock::Taken;
  }
  const int iError = errno;
  if (fd >= 0) close(fd);
  if (fd >= 0 && iError == EWOULDBLOCK) return Lock::Busy;
  if (iError == ENOENT || iError == ENOTDIR)
    oError.clear();
  else
    oError = iError == ELOOP ? "the lock file is a symbolic link"
                             : std::strerror(iError);
  return Lock::Failed;
}

bool ZYNRecordCapture::Begin(std::string& oError) {
  zyn::record::RemoveStaleTemporaries(m_Path);
  return WriteSorted(oError);
}

bool ZYNRecordCapture::WriteSorted(std::string& oError) {
  const std::string text = ZYNRecordFormat(m_Levels);
  const int fd = zyn::record::WriteWholeKeepingOpen(m_Path, text, oError);
  if (fd < 0) return false;
  if (m_iFd >= 0) close(m_iFd);
  m_iFd = fd;
  m_iFileBytes = m_iSortedBytes = static_cast<long long>(text.size());
  m_bSorted = true;
  return true;
}

bool ZYNRecordCapture::Store(std::string_view iName, int iValue,
                             std::string& oError) {
  oError.clear();
  const auto inserted = m_Levels.try_emplace(std::string(iName), iValue);
  const auto at = inserted.first;
  const bool bNew = inserted.second;
  const int iOld = at->second;
  at->second = iValue;
  const long long nLine = LineBytes(iName, iValue);
  const long long nOldLine = bNew ? 0 : LineBytes(iName, iOld);
  // Undoes the change of m_Levels when the store fails.
  auto fail = [&]() {
    if (bNew)
      m_Levels.erase(at);
    else
      at->second = iOld;
    return false;
  };
  if (m_iFd < 0) {
    // No file to append to (Begin or an append failed): the whole record,
    // this store included, written afresh.
    const long long nSorted = m_iSortedBytes;
    m_iSortedBytes += nLine - nOldLine;
    if (!WriteSorted(oError)) {
      m_iSortedBytes = nSorted;
      return fail();
    }
    return true;
  }
  std::string line;
  zyn::record::AppendLine(line, iName, iValue);
  const bool bSync = m_eSync == ZYNRecordSync::Each || m_bEnded;
  const bool bWritten = zyn::record::WriteAllAt(m_iFd, line, m_iFileBytes);
  if (!bWritten || (bSync && fdatasync(m_iFd) != 0)) {
    const int iError = errno;
    // Whatever part of the line reached the file goes. After a failed sync
    // nothing tells which of the file's pages are on disk, and a failed
    // truncation leaves a broken line: the next store then writes the file
    // whole instead of appending.
    if (ftruncate(m_iFd, static_cast<off_t>(m_iFileBytes)) != 0 || bWritten) {
      close(m_iFd);
      m_iFd = -1;
    }
    oError = "cannot write " + m_Path + ": " + std::strerror(iError);
    return fail();
  }
  m_iFileBytes += nLine;
  m_iSortedBytes += nLine - nOldLine;
  // The file stays the sorted form while each store brings a name after
  // every earlier one.
  m_bSorted = m_bSorted && bNew && std::next(at) == m_Levels.end();
  const long long nSuperseded = m_iFileBytes - m_iSortedBytes;
  if (nSuperseded > m_iSortedBytes && nSuperseded > kRewriteSlackBytes &&
      m_iFileBytes >= m_iRetryBytes) {
    std::string error;
    if (!WriteSorted(error)) {
      // The store itself is in the file; the rewrite waits until the file
      // has doubled.
      m_iRetryBytes = 2 * m_iFileBytes;
      oError = error;
    }
  }
  return true;
}

bool ZYNRecordCapture::End(std::string& oError) {
  oError.clear();
  if (m_bEnded || m_iFd < 0) {
    m_bEnded = true;
    return true;
  }
  m_bEnded = true;
  // Whoever can write to the folder may have put something else at the
  // name meanwhile: the sorted form is then written again under it.
  struct stat file {
  }, named{};
  const bool bStillNamed =
      fstat(m_iFd, &file) == 0 && lstat(m_Path.c_str(), &named) == 0 &&
      file.st_dev == named.st_dev && file.st_ino == named.st_ino;
  if ((!m_bSorted || !bStillNamed) && WriteSorted(oError)) return true;
  if (m_eSync == ZYNRecordSync::End && fdatasync(m_iFd) != 0) {
    oError = "cannot write " + m_Path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
