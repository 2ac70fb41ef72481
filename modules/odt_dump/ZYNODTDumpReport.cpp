#include "ZYNODTDumpReport.h"

namespace {

void AppendLines(std::string& ioText, const char* iKind,
                 const ZYNListValZYNString& iNames,
                 const ZYNRawCollint& iStatus) {
  for (int i = 1; i <= iNames.Size(); ++i) {
    ioText += iKind;
    ioText += ' ';
    ioText += iNames[i].ConvertToChar();
    ioText += ' ';
    // The lists are the same length by construction; guard all the same.
    ioText += i <= iStatus.Size() ? std::to_string(iStatus[i]) : "?";
    ioText += '\n';
  }
}

}  // namespace

std::string ZYNFormatODTDumpReport(const char* ipDicoName,
                                   const ZYNListValZYNString& iNames,
                                   const ZYNRawCollint& iStatus,
                                   const ZYNListValZYNString& iGlobalNames,
                                   const ZYNRawCollint& iGlobalStatus) {
  std::string text = "# ZYNEscVariableODTDump report";
  if (ipDicoName && *ipDicoName) {
    text += " of ";
    text += ipDicoName;
  }
  text += '\n';
  AppendLines(text, "variable", iNames, iStatus);
  AppendLines(text, "global", iGlobalNames, iGlobalStatus);
  return text;
}
