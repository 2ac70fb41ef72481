// Fuzz target: zynesc coverage's reading of decision logs, and the report,
// the comparison and the page made of whatever was read.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageBaseline.h"
#include "ZYNEscCoverageHtml.h"
#include "ZYNEscCoverageLines.h"
#include "ZYNFuzzTargets.h"

namespace zynfuzz {

int DecisionLog(const std::uint8_t* ipData, std::size_t iSize) {
  const std::string_view text(reinterpret_cast<const char*>(ipData), iSize);
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string fault;
  const bool bRead = coverage.ReadLog(text, iLine, fault);
  const long nLines = std::count(text.begin(), text.end(), '\n');
  if (!bRead) {
    ZYN_FUZZ_CHECK(iLine >= 1 && iLine <= nLines + 1);
    ZYN_FUZZ_CHECK(!fault.empty());
    ZYN_FUZZ_CHECK(fault.find_first_of("\r\n") == std::string::npos);
  }
  // Whatever was read makes a report: as many JSON lines as text lines,
  // each one object, each text line on one line, and a page.
  const ZYNEscCoverageReport report = coverage.Report();
  const std::vector<std::string> lines = ZYNEscCoverageTextLines(report);
  const std::vector<std::string> jsonLines = ZYNEscCoverageJsonLines(report);
  ZYN_FUZZ_CHECK(lines.size() == jsonLines.size());
  for (const std::string& line : lines)
    ZYN_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  for (const std::string& line : jsonLines)
    ZYN_FUZZ_CHECK(nlohmann::json::parse(line, nullptr, false).is_object());
  ZYN_FUZZ_CHECK(!ZYNEscCoverageHtmlPage(report).empty());
  // Against itself, nothing is lost or new; with the labels and the
  // comparison, the text and the JSON still go line for line.
  ZYNEscCoverageReport compared = report;
  ZYNEscCompareWithBaseline(report, compared);
  ZYN_FUZZ_CHECK(compared._Baseline && compared._Baseline->_Changes.empty());
  const ZYNEscCoverageView byLabel{true};
  ZYN_FUZZ_CHECK(ZYNEscCoverageTextLines(compared, byLabel).size() ==
                 ZYNEscCoverageJsonLines(compared, byLabel).size());
  ZYN_FUZZ_CHECK(!ZYNEscCoverageHtmlPage(compared, byLabel).empty());
  if (!bRead) return 0;
  // A log read whole, read a second time, counts every run twice.
  ZYN_FUZZ_CHECK(coverage.ReadLog(text, iLine, fault));
  ZYN_FUZZ_CHECK(coverage.Report()._nRuns == 2 * report._nRuns);
  return 0;
}

}  // namespace zynfuzz
