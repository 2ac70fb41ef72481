// The library's dynamic symbol table: what other modules reach is there
// under the expected names, the module's internals are not, and nothing
// outside the exported classes and functions leaks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"

namespace {

struct Symbol {
  char type;
  std::string name;
};

// Defined dynamic symbols of the library, demangled or not.
std::vector<Symbol> DynamicSymbols(bool ibDemangle) {
  std::vector<std::string> argv = {ZYN_NM, "-D", "--defined-only"};
  if (ibDemangle) argv.push_back("-C");
  argv.push_back(ZYN_LIBRARY_FILE);
  const zyntest::ProcessResult result = zyntest::RunProcess(argv);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<Symbol> symbols;
  std::istringstream in(result.out);
  for (std::string line; std::getline(in, line);) {
    // "ADDRESS TYPE NAME"; the name may hold spaces once demangled.
    const std::size_t iType = line.find(' ');
    if (iType == std::string::npos || iType + 3 > line.size()) continue;
    symbols.push_back({line[iType + 1], line.substr(iType + 3)});
  }
  return symbols;
}

bool Has(const std::vector<Symbol>& iSymbols, const std::string& iName) {
  for (const Symbol& symbol : iSymbols)
    if (symbol.name == iName) return true;
  return false;
}

TEST(ZYNExports, PublicNamesAreExported) {
  const std::vector<Symbol> raw = DynamicSymbols(false);
  const std::vector<Symbol> demangled = DynamicSymbols(true);
  ASSERT_FALSE(raw.empty());

  // The marker under its plain name, as a function.
  bool bMarker = false;
  for (const Symbol& symbol : raw)
    if (symbol.name == "NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf")
      bMarker = symbol.type == 'T';
  EXPECT_TRUE(bMarker);

  for (const char* pName : {
           "IID_ZYNIEscSubject",
           "IID_ZYNIEscObserver",
           "IID_ZYNIEscVariablesDictionary",
           "ZYNEscVariablesManager::s_Data",
           "ZYNCreateZYNIEscSubject(ZYNIEscSubject_var&)",
           "ZYNIEscSubject::MetaObject()",
           "ZYNIEscObserver_var::__CastTo(IUnknown*)",
           "vtable for ZYNIEscSubject",
           "vtable for ZYNIEscObserver",
           "vtable for ZYNIEscVariablesDictionary",
           "typeinfo for ZYNIEscSubject",
           "typeinfo for ZYNIEscObserver",
           "typeinfo for ZYNIEscVariablesDictionary",
           // The observer list's short accessors are exported like the
           // rest of its operations.
           "ZYNListValZYNIEscObserver_var::Size() const",
           "ZYNListValZYNIEscObserver_var::Storage() const",
       })
    EXPECT_TRUE(Has(demangled, pName)) << pName;
}

// Classes and functions other modules may reach.
const char* const kExportedScopes[] = {
    "ZYNEscVariablesManager",
    "ZYNEscVariablesData",
    "ZYNEscVariableOverride",
    "ZYNEscVariableHandle",
    "struct_EscVariableInfo",
    "ZYNEscVODWrapper",
    "ZYNIEscSubject",
    "ZYNIEscSubject_var",
    "ZYNIEscObserver",
    "ZYNIEscObserver_var",
    "ZYNIEscVariablesDictionary",
    "ZYNIEscVariablesDictionary_var",
    "ZYNListValZYNIEscObserver_var",
};
const char* const kExportedNames[] = {
    "NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf",
    "IID_ZYNIEscSubject",
    "IID_ZYNIEscObserver",
    "IID_ZYNIEscVariablesDictionary",
    "ZYNCreateZYNIEscSubject(ZYNIEscSubject_var&)",
    "ZYNEscSystemItfVersion",
    "ZYNEscDecisionReasonName(ZYNEscDecisionReason)",
    "ZYNEscDecisionReasonText(ZYNEscDecisionReason)",
    "ZYNEscUseCampaignLog(char const*)",
    "ZYNEscCampaignLogFailureCount()",
    "ZYNEscAppendCampaignLog()",
    "ZYNEscHandleLibraryAsks()",
    "ZYNEscLookupStateForTests()",
    "kZYNEscHandleUndecided",
};

bool IsAllowed(const Symbol& iSymbol) {
  const bool bWeak =
      iSymbol.type == 'W' || iSymbol.type == 'V' || iSymbol.type == 'u';
  // Vague-linkage type information of the platform's exported classes,
  // emitted where the compiler needs it (the vptr check of UBSan does).
  if (bWeak && iSymbol.name.rfind("typeinfo", 0) == 0 &&
      (iSymbol.name.find(" for IUnknown") != std::string::npos ||
       iSymbol.name.find(" for ZYNBaseUnknown") != std::string::npos))
    return true;
  std::string name = iSymbol.name;
  for (const char* pPrefix :
       {"vtable for ", "typeinfo for ", "typeinfo name for "})
    if (name.rfind(pPrefix, 0) == 0) name = name.substr(std::strlen(pPrefix));
  for (const char* pName : kExportedNames)
    if (name == pName) return true;
  for (const char* pScope : kExportedScopes) {
    const std::string scope = pScope;
    if (name == scope || name.rfind(scope + "::", 0) == 0) return true;
  }
  // Weak instantiations of standard templates that the exported classes
  // hold (libstdc++ gives its namespace default visibility).
  if (bWeak && name.find("std::") != std::string::npos) return true;
  // Instrumentation of sanitizer builds.
  return name.rfind("__odr_asan", 0) == 0 || name.rfind("__asan", 0) == 0 ||
         name.rfind("__tsan", 0) == 0 || name.rfind("__ubsan", 0) == 0 ||
         name.rfind("__sanitizer", 0) == 0;
}

TEST(ZYNExports, InternalsStayInside) {
  const std::vector<Symbol> demangled = DynamicSymbols(true);
  ASSERT_FALSE(demangled.empty());
  for (const Symbol& symbol : demangled) {
    EXPECT_EQ(symbol.name.find("fct_RegisterItf_"), std::string::npos)
        << symbol.name;
    EXPECT_TRUE(IsAllowed(symbol))
        << "unexpected export: " << symbol.type << " " << symbol.name;
  }
}

}  // namespace

namespace {

// The initialiser table needs load-time relocation, so it sits in the part
// of the file that becomes read-only once relocated (GNU_RELRO).
TEST(ZYNExports, InitializerTableIsReadOnlyAfterRelocation) {
  const zyntest::ProcessResult symbols =
      zyntest::RunProcess({ZYN_READELF, "-sW", ZYN_LIBRARY_FILE});
  ASSERT_EQ(symbols.exitStatus, 0) << symbols.err;
  unsigned long long iTable = 0, iTableSize = 0;
  std::istringstream symbolLines(symbols.out);
  for (std::string line; std::getline(symbolLines, line);) {
    if (line.find("s_ItfInitializers") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string index, value, size;
    fields >> index >> value >> size;
    iTable = std::stoull(value, nullptr, 16);
    iTableSize = std::stoull(size);
  }
  if (iTable == 0) GTEST_SKIP() << "library built without its symbol table";
  EXPECT_EQ(iTableSize, 4 * sizeof(void*));

  const zyntest::ProcessResult segments =
      zyntest::RunProcess({ZYN_READELF, "-lW", ZYN_LIBRARY_FILE});
  ASSERT_EQ(segments.exitStatus, 0) << segments.err;
  bool bInRelro = false;
  std::istringstream segmentLines(segments.out);
  for (std::string line; std::getline(segmentLines, line);) {
    std::istringstream fields(line);
    std::string type, offset, virtualAddress, physicalAddress, fileSize,
        memorySize;
    fields >> type >> offset >> virtualAddress >> physicalAddress >> fileSize >>
        memorySize;
    if (type != "GNU_RELRO") continue;
    const unsigned long long iStart = std::stoull(virtualAddress, nullptr, 16);
    const unsigned long long iSize = std::stoull(memorySize, nullptr, 16);
    bInRelro = iTable >= iStart && iTable + iTableSize <= iStart + iSize;
  }
  EXPECT_TRUE(bInRelro) << segments.out;
}

}  // namespace
