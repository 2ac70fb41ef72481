// Which component modules may be loaded: only those that no one but the
// running user or root could have put or changed there. The path is walked
// one name at a time through open folders, links followed by hand, so that
// what is examined is what is loaded: a folder swapped by someone else
// while the walk goes on is either met and refused or never seen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ZYNComponentFolders.h"
#include "ZYNQuotedText.h"

namespace zyn::platform {

namespace {

// Links followed in one walk at most, as the system's own limit.
constexpr int kMaxLinks = 40;

std::string Shown(const std::string& iPath) {
  return "\"" + zyn::text::OneLineName(iPath) + "\"";
}

bool IsOwnersOwn(uid_t iOwner) { return iOwner == ::geteuid() || iOwner == 0; }

std::string ForeignOwner(uid_t iOwner) {
  return "is owned by another user (uid " + std::to_string(iOwner) + ")";
}

// What lets someone other than the running user or root change a file or a
// folder with this status, or empty when nothing does. A sticky folder
// (/tmp) lets others change only their own entries: it passes, and each
// entry met in it is held to its own owner.
std::string OthersCanChange(const struct stat& iStatus) {
  if (!IsOwnersOwn(iStatus.st_uid)) return ForeignOwner(iStatus.st_uid);
  const bool bSticky = S_ISDIR(iStatus.st_mode) && (iStatus.st_mode & S_ISVTX);
  if (!bSticky && (iStatus.st_mode & S_IWOTH)) return "is writable by others";
  if (!bSticky && (iStatus.st_mode & S_IWGRP))
    return "is writable by its group";
  return {};
}

// A folder met on the walk: open (O_PATH) and its absolute path.
struct Folder {
  int _Fd;
  std::string _Path;
};

std::vector<std::string> NamesOf(const std::string& iPath) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at <= iPath.size()) {
    std::size_t slash = iPath.find('/', at);
    if (slash == std::string::npos) slash = iPath.size();
    if (slash > at) names.push_back(iPath.substr(at, slash - at));
    at = slash + 1;
  }
  return names;
}

// The walk of one path from the root folder, each folder examined as it is
// entered and held open.
class TrustedWalk {
 public:
  // iWhat: how the refusal names the last folder ("its folder", "the
  // search folder"); ibLastIsFile: the last name is the module itself.
  TrustedWalk(const char* iWhat, bool ibLastIsFile)
      : m_pWhat(iWhat), m_bLastIsFile(ibLastIsFile) {}
  ~TrustedWalk() {
    for (const Folder& folder : m_Folders) ::close(folder._Fd);
  }
  TrustedWalk(const TrustedWalk&) = delete;
  TrustedWalk& operator=(const TrustedWalk&) = delete;

  // Walks iPath; empty, and the file open in File() when the last name is a
  // file, or the reason for refusing it.
  std::string Run(const std::string& iPath) {
    std::string start = iPath;
    if (start.empty() || start[0] != '/') {
      std::vector<char> here(4096);
      while (!::getcwd(here.data(), here.size())) {
        if (errno != ERANGE)
          return std::string("it cannot be resolved: ") + std::strerror(errno);
        here.resize(here.size() * 2);
      }
      start = std::string(here.data()) + "/" + start;
    }
    for (const std::string& name : NamesOf(start)) m_Left.push_back(name);
    if (std::string why = Enter(-1, "/"); !why.empty()) return why;
    while (!m_Left.empty()) {
      const std::string name = m_Left.front();
      m_Left.pop_front();
      if (std::string why = Step(name); !why.empty()) return why;
    }
    if (m_bLastIsFile && m_iFile < 0)
      return "it cannot be resolved: " + std::string(std::strerror(EISDIR));
    return {};
  }

  // The module's file, open for reading, and its folder, open: the walk
  // keeps both until it ends.
  int File() const { return m_iFile; }
  int FileFolder() const { return m_Folders.back()._Fd; }
  const std::string& FileName() const { return m_FileName; }
  void CloseFile() {
    if (m_iFile >= 0) ::close(m_iFile);
    m_iFile = -1;
  }
  // Hands the folder of the file over to the caller, who keeps it open.
  int TakeFileFolder() {
    const int fd = m_Folders.back()._Fd;
    m_Folders.pop_back();
    return fd;
  }

 private:
  const Folder& Here() const { return m_Folders.back(); }

  std::string PathOf(const std::string& iName) const {
    return Here()._Path == "/" ? "/" + iName : Here()._Path + "/" + iName;
  }

  // How a refusal names the folder at iPath: the last one as m_pWhat says
  // (or the one a link leads into), any other as a folder above it.
  std::string FolderLabel(const std::string& iPath) const {
    const bool bLast = m_Left.size() == (m_bLastIsFile ? 1u : 0u);
    if (!bLast) return "the folder " + Shown(iPath) + " above it ";
    return m_nLinks > 0 && m_bLastIsFile
               ? "the folder " + Shown(iPath) + " it links into "
               : std::string(m_pWhat) + " " + Shown(iPath) + " ";
  }

  // Opens the folder iName of the current folder (the root when
  // iParent < 0) and examines it.
  std::string Enter(int iParent, const std::string& iName) {
    const std::string path = iParent < 0 ? "/" : PathOf(iName);
    const int fd =
        iParent < 0 ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                    : ::openat(iParent, iName.c_str(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return std::string("it cannot be resolved: ") + std::strerror(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
      const int iError = errno;
      ::close(fd);
      return std::string("it cannot be resolved: ") + std::strerror(iError);
    }
    m_Folders.push_back({fd, path});
    if (std::string why = OthersCanChange(status); !why.empty())
      return FolderLabel(path) + why;
    return {};
  }

  std::string Step(const std::string& iName) {
    if (iName == ".") return {};
    if (iName == "..") {
      if (m_Folders.size() > 1) {
        ::close(m_Folders.back()._Fd);
        m_Folders.pop_back();
      }
      return {};
    }
    struct stat status {};
    if (::fstatat(Here()._Fd, iName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return std::string("it cannot be resolved: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return FollowLink(iName, status);
    if (S_ISDIR(status.st_mode)) return Enter(Here()._Fd, iName);
    if (!m_Left.empty() || !m_bLastIsFile)
      return std::string("it cannot be resolved: ") + std::strerror(ENOTDIR);
    return OpenFile(iName);
  }

  // A link is followed only when the running user or root made it; what it
  // names is walked from here (or from the root).
  std::string FollowLink(const std::string& iName, const struct stat& iStatus) {
    const std::string path = PathOf(iName);
    if (!IsOwnersOwn(iStatus.st_uid))
      return "the link " + Shown(path) + " " + ForeignOwner(iStatus.st_uid);
    if (++m_nLinks > kMaxLinks)
      return std::string("it cannot be resolved: ") + std::strerror(ELOOP);
    std::vector<char> target(static_cast<std::size_t>(iStatus.st_size) + 2);
    const ssize_t n =
        ::readlinkat(Here()._Fd, iName.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size())
      return "the link " + Shown(path) + " changed while it was examined";
    const std::string to(target.data(), static_cast<std::size_t>(n));
    const std::vector<std::string> names = NamesOf(to);
    m_Left.insert(m_Left.begin(), names.begin(), names.end());
    if (!to.empty() && to[0] == '/') {
      while (m_Folders.size() > 1) {
        ::close(m_Folders.back()._Fd);
        m_Folders.pop_back();
      }
    }
    return {};
  }

  std::string OpenFile(const std::string& iName) {
    const std::string path = PathOf(iName);
    const int fd =
        ::openat(Here()._Fd, iName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return std::string("it cannot be opened: ") + std::strerror(errno);
    m_iFile = fd;
    m_FileName = iName;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
      return std::string("it cannot be examined: ") + std::strerror(errno);
    const std::string it =
        m_nLinks > 0 ? "the file " + Shown(path) + " it links to " : "it ";
    if (!S_ISREG(status.st_mode)) return it + "is not a regular file";
    if (std::string why = OthersCanChange(status); !why.empty())
      return it + why;
    return {};
  }

  const char* m_pWhat;
  bool m_bLastIsFile;
  std::deque<std::string> m_Left;
  std::vector<Folder> m_Folders;
  int m_nLinks = 0;
  int m_iFile = -1;
  std::string m_FileName;
};

}  // namespace

std::string FolderDistrustReason(const std::string& iFolder) {
  TrustedWalk walk("the search folder", false);
  return walk.Run(iFolder);
}

std::string OpenTrustedModule(const std::string& iPath, int& oFolder,
                              std::string& oName) {
  TrustedWalk walk("its folder", true);
  std::string why = walk.Run(iPath);
  if (why.empty()) {
    // The file examined must still be the one under its name in the folder
    // held open: nobody else can change that folder's entries.
    struct stat opened {
    }, named{};
    if (::fstat(walk.File(), &opened) != 0 ||
        ::fstatat(walk.FileFolder(), walk.FileName().c_str(), &named,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
      why = "it changed while it was examined";
  }
  walk.CloseFile();
  if (!why.empty()) return why;
  oName = walk.FileName();
  oFolder = walk.TakeFileFolder();
  return {};
}

}  // namespace zyn::platform
