// Which component modules may be loaded: only those that no one but the
// running user or root could have put or changed there.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ZYNComponentFolders.h"
#include "ZYNQuotedText.h"

namespace zyn::platform {

namespace {

namespace fs = std::filesystem;

std::string Shown(const fs::path& iPath) {
  return "\"" + zyn::text::OneLineName(iPath.string()) + "\"";
}

// What lets someone other than the running user or root change the file
// or folder at iPath ("is writable by others"), or empty when nothing does.
std::string OthersCanChange(const fs::path& iPath) {
  struct stat status {};
  if (::stat(iPath.c_str(), &status) != 0)
    return std::string("cannot be examined: ") + std::strerror(errno);
  if (status.st_uid != ::geteuid() && status.st_uid != 0)
    return "is owned by another user (uid " + std::to_string(status.st_uid) +
           ")";
  if (status.st_mode & S_IWOTH) return "is writable by others";
  if (status.st_mode & S_IWGRP) return "is writable by its group";
  return {};
}

}  // namespace

std::string ModuleDistrustReason(const std::string& iPath) {
  std::error_code error;
  const fs::path found = fs::path(iPath);
  const fs::path real = fs::canonical(found, error);
  if (error) return "it cannot be resolved: " + error.message();
  const fs::path foundFolder = fs::canonical(
      found.has_parent_path() ? found.parent_path() : fs::path("."), error);
  if (error) return "its folder cannot be resolved: " + error.message();

  if (std::string why = OthersCanChange(foundFolder); !why.empty())
    return "its folder " + Shown(foundFolder) + " " + why;
  const fs::path realFolder = real.parent_path();
  if (realFolder != foundFolder)
    if (std::string why = OthersCanChange(realFolder); !why.empty())
      return "the folder " + Shown(realFolder) + " it links into " + why;
  if (std::string why = OthersCanChange(real); !why.empty())
    return real == foundFolder / found.filename()
               ? "it " + why
               : "the file " + Shown(real) + " it links to " + why;
  return {};
}

}  // namespace zyn::platform
