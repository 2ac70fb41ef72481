// Reading a dictionary file whole, for loading it or only checking it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ZYNJsonDictionaryParser.h"

namespace {

// Reads the file at isPath into oText; on failure returns the reason.
std::string ReadWhole(const std::string& isPath, std::string& oText) {
  int fd = open(isPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  if (fstat(fd, &status) == 0 && status.st_size > 0)
    oText.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  std::string reason;
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) reason = std::strerror(errno);
    if (got <= 0) break;
    oText.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return reason;
}

}  // namespace

ZYNJsonDictionaryReading ZYNReadJsonDictionaryFile(const std::string& isPath) {
  std::string text;
  std::string reason = ReadWhole(isPath, text);
  if (!reason.empty()) {
    ZYNJsonDictionaryReading reading;
    reading._Faults.push_back("json dictionary " + isPath +
                              ": cannot be read: " + reason);
    return reading;
  }
  return ZYNReadJsonDictionary(text, isPath);
}

ZYNJsonDictionaryCheck ZYNCheckJsonDictionaryFile(const std::string& isPath) {
  ZYNJsonDictionaryCheck check;
  try {
    ZYNJsonDictionaryReading reading = ZYNReadJsonDictionaryFile(isPath);
    check._bAccepted = reading._Faults.empty();
    check._Faults = std::move(reading._Faults);
    check._Warnings = std::move(reading._Warnings);
  } catch (const std::exception& e) {
    check._bAccepted = false;
    check._Faults.push_back("json dictionary " + isPath +
                            ": cannot be checked: " + e.what());
  }
  return check;
}
