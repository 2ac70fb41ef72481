// Fuzz target: the capture.ver reader.
#include <algorithm>
#include <string>
#include <string_view>

#include "ZYNFuzzTargets.h"
#include "ZYNRecord.h"

namespace zynfuzz {

int RecordFile(const std::uint8_t* ipData, std::size_t iSize) {
  std::string_view text(reinterpret_cast<const char*>(ipData), iSize);
  const ZYNRecordLevels before{{"untouched", 7}};
  ZYNRecordLevels levels = before;
  int iErrorLine = -1;
  std::string error = "not set";
  if (!ZYNRecordParse(text, levels, iErrorLine, error)) {
    ZYN_FUZZ_CHECK(levels == before);
    ZYN_FUZZ_CHECK(!error.empty());
    ZYN_FUZZ_CHECK(error.find_first_of("\r\n") == std::string::npos);
    const long nLines = std::count(text.begin(), text.end(), '\n');
    ZYN_FUZZ_CHECK(iErrorLine >= 0 && iErrorLine <= nLines + 1);
    return 0;
  }
  ZYN_FUZZ_CHECK(error.empty());
  for (const auto& entry : levels)
    ZYN_FUZZ_CHECK(ZYNRecordIsValidName(entry.first));
  // What a capture would write from these levels reads the same; and it is
  // the canonical text, so writing it again changes nothing.
  const std::string written = ZYNRecordFormat(levels);
  ZYNRecordLevels again;
  ZYN_FUZZ_CHECK(ZYNRecordParse(written, again, iErrorLine, error));
  ZYN_FUZZ_CHECK(again == levels);
  ZYN_FUZZ_CHECK(ZYNRecordFormat(again) == written);
  ZYN_FUZZ_CHECK(written.size() <= text.size());
  return 0;
}

}  // namespace zynfuzz
