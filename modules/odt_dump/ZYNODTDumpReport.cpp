#include "ZYNODTDumpReport.h"

#include <string_view>

#include "ZYNQuotedText.h"

namespace {

// A name is written as it is unless it would break the one-line format: a
// blank, a control character or DEL splits or forges a line, an empty name
// leaves a hole, and a leading quote would read as the escaped form.
bool IsPlainName(std::string_view iName) {
  if (iName.empty() || iName.front() == '"') return false;
  for (unsigned char c : iName)
    if (c == ' ' || zyn::text::IsControlByte(c)) return false;
  return true;
}

}  // namespace

void ZYNAppendODTDumpName(std::string& ioText, std::string_view iName) {
  using zyn::text::QuoteRule;
  if (IsPlainName(iName))
    ioText += iName;
  else
    ioText += zyn::text::Quoted(iName, {QuoteRule::Marks::Backslashed, false});
}

namespace {

void AppendLines(std::string& ioText, const char* iKind,
                 const ZYNListValZYNString& iNames,
                 const ZYNRawCollint& iStatus,
                 const ZYNListValZYNString* ipOverridden = nullptr) {
  for (int i = 1; i <= iNames.Size(); ++i) {
    ioText += iKind;
    ioText += ' ';
    ZYNAppendODTDumpName(ioText, iNames[i].ConvertToChar());
    ioText += ' ';
    // The lists are the same length by construction; guard all the same.
    ioText += i <= iStatus.Size() ? std::to_string(iStatus[i]) : "?";
    if (ipOverridden && ipOverridden->Locate(iNames[i], 1))
      ioText += " overridden";
    ioText += '\n';
  }
}

}  // namespace

std::string ZYNFormatODTDumpReport(const char* ipDicoName,
                                   const ZYNListValZYNString& iNames,
                                   const ZYNRawCollint& iStatus,
                                   const ZYNListValZYNString& iGlobalNames,
                                   const ZYNRawCollint& iGlobalStatus,
                                   const ZYNListValZYNString& iOverridden) {
  std::string text = "# ZYNEscVariableODTDump report";
  if (ipDicoName && *ipDicoName) {
    text += " of ";
    ZYNAppendODTDumpName(text, ipDicoName);
  }
  text += '\n';
  AppendLines(text, "variable", iNames, iStatus, &iOverridden);
  AppendLines(text, "global", iGlobalNames, iGlobalStatus);
  return text;
}
