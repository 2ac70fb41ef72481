// Reading a dictionary file whole, for loading it or only checking it: a
// regular file only, and no larger than ZYN_DICTIONARY_MAX_BYTES, so that no
// file (a FIFO, /dev/zero, a file that keeps growing) can stall the reader
// or fill the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "ZYNByteCount.h"
#include "ZYNJsonDictionaryParser.h"
#include "ZYNQuotedText.h"

namespace {

constexpr const char* kMaxBytesSetting = "ZYN_DICTIONARY_MAX_BYTES";

// What a file that is not a regular file is, as a refusal names it.
const char* Describe(mode_t iMode) {
  if (S_ISFIFO(iMode)) return "a FIFO";
  if (S_ISCHR(iMode)) return "a character device";
  if (S_ISBLK(iMode)) return "a block device";
  if (S_ISSOCK(iMode)) return "a socket";
  return "not a regular file";
}

// The largest file read, from ZYN_DICTIONARY_MAX_BYTES (decimal bytes);
// nullopt, with the reason in oReason, for a value that is no such number.
std::optional<std::size_t> MaxBytes(std::string& oReason) {
  const char* pValue = std::getenv(kMaxBytesSetting);
  if (!pValue || !*pValue) return kZYNJsonDictionaryDefaultMaxBytes;
  const std::optional<std::uint64_t> iMax = zyn::text::ParseByteCount(pValue);
  if (!iMax || *iMax > SIZE_MAX) {
    oReason = std::string(kMaxBytesSetting) + " is " +
              zyn::text::Quoted(pValue) + ", not a number of bytes";
    return std::nullopt;
  }
  return static_cast<std::size_t>(*iMax);
}

std::string TooLarge(std::size_t iSize, std::size_t iMax) {
  return "its size, " + std::to_string(iSize) + " bytes, is above " +
         kMaxBytesSetting + " (" + std::to_string(iMax) + " bytes)";
}

// Reads the file at isPath into oText; on failure returns the reason.
std::string ReadWhole(const std::string& isPath, std::string& oText) {
  std::string reason;
  std::optional<std::size_t> iMax = MaxBytes(reason);
  if (!iMax) return reason;
  // Never waits: a FIFO opens at once, and is then refused.
  int fd = open(isPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    reason =
        std::string("not a regular file (") + Describe(status.st_mode) + ")";
  } else if (static_cast<std::size_t>(status.st_size) > *iMax) {
    reason = TooLarge(static_cast<std::size_t>(status.st_size), *iMax);
  }
  if (!reason.empty()) {
    close(fd);
    return reason;
  }
  oText.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) reason = std::strerror(errno);
    if (got <= 0) break;
    oText.append(buffer, static_cast<std::size_t>(got));
    // A file that grows while it is read stops at the limit too.
    if (oText.size() > *iMax) {
      reason = TooLarge(oText.size(), *iMax) + " (it grew while read)";
      break;
    }
  }
  close(fd);
  return reason;
}

std::string Prefix(const std::string& isPath) {
  return "json dictionary " + zyn::text::OneLineName(isPath) + ": ";
}

}  // namespace

ZYNJsonDictionaryReading ZYNReadJsonDictionaryFile(const std::string& isPath) {
  std::string text;
  std::string reason = ReadWhole(isPath, text);
  if (!reason.empty()) {
    ZYNJsonDictionaryReading reading;
    reading._Faults.push_back(Prefix(isPath) + "cannot be read: " + reason);
    return reading;
  }
  return ZYNReadJsonDictionary(text, isPath);
}

std::string ZYNJsonDictionaryFailure(const std::exception& iError) {
  if (dynamic_cast<const std::bad_alloc*>(&iError))
    return "not enough memory to read it";
  return iError.what();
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
    check._Faults.push_back(
        Prefix(isPath) + "cannot be checked: " + ZYNJsonDictionaryFailure(e));
  }
  return check;
}
