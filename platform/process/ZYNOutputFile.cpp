// Output files opened or replaced without following a planted link.
#include "ZYNOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ZYNRecordFiles.h"

namespace {

constexpr const char* kLinkRefused =
    "is a symbolic link, which is never followed";
constexpr const char* kNotRegular = "is not a regular file";

std::string ReasonOf(int iError) {
  return iError == ELOOP ? kLinkRefused : std::strerror(iError);
}

// Opens iPath with iFlags (O_NOFOLLOW and O_NONBLOCK added, so that neither a
// link nor a FIFO without a reader is met), and keeps it only when its type
// passes iAccept; the descriptor is then made blocking.
int OpenChecked(const std::string& iPath, int iFlags, bool (*iAccept)(mode_t),
                std::string& oError) {
  const int fd =
      ::open(iPath.c_str(),
             iFlags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    oError = ReasonOf(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    oError = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!iAccept(info.st_mode)) {
    oError = kNotRegular;
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    oError = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsRegular(mode_t iMode) { return S_ISREG(iMode); }
bool IsCharacterDevice(mode_t iMode) { return S_ISCHR(iMode); }

}  // namespace

int ZYNOpenOutputForAppend(const std::string& iPath, std::string& oError) {
  return OpenChecked(iPath, O_RDWR | O_APPEND | O_CREAT, IsRegular, oError);
}

bool ZYNReplaceOutputFile(const std::string& iPath, std::string_view iText,
                          std::string& oError) {
  struct stat info {};
  if (::lstat(iPath.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      oError = kLinkRefused;
      return false;
    }
    if (S_ISCHR(info.st_mode)) {
      // Nothing to replace: the text goes to the device.
      const int fd = OpenChecked(iPath, O_WRONLY, IsCharacterDevice, oError);
      if (fd < 0) return false;
      const bool bWritten = zyn::record::WriteAll(fd, iText);
      const int iError = errno;
      if (::close(fd) != 0 && bWritten) {
        oError = std::strerror(errno);
        return false;
      }
      if (!bWritten) oError = std::strerror(iError);
      return bWritten;
    }
    if (!S_ISREG(info.st_mode)) {
      oError = kNotRegular;
      return false;
    }
  } else if (errno != ENOENT) {
    oError = std::strerror(errno);
    return false;
  }
  // A link planted after the look is replaced by the rename, never followed.
  int iError = 0;
  const int fd = zyn::record::ReplaceKeepingOpen(iPath, iText, iError);
  if (fd < 0) {
    oError = std::strerror(iError);
    return false;
  }
  ::close(fd);
  return true;
}
