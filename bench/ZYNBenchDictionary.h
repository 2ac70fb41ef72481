// A dictionary of activation variables made for measuring: N variables
// named "BenchVar_000000"..., registered as a component under its own name.
#pragma once

#include <string>
#include <vector>

#include "ZYNComponent.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNString.h"

namespace zynbench {

class ZYNBenchDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  explicit ZYNBenchDictionary(int iCount) : m_iCount(iCount) {}

  // One record per variable; even positions are decided active by the
  // level, odd ones inactive (level 0), so that both answers are cached.
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override;
  // None.
  ZYNListValZYNString GetForbiddenVariablesForRecord() override;
  // 0: no countdown.
  int GetDeactivationLimit() override;

 private:
  int m_iCount;
};

// The name of variable iIndex (0-based) of every bench dictionary.
std::string BenchVariableName(int iIndex);

// The component name of a bench dictionary of iCount variables, one per
// tag (so that benchmarks do not share caches), registering its factory the
// first time it is asked for.
const ZYNString& BenchDictionaryName(const char* iTag, int iCount);

// The names of the first iCount variables, in the dictionary's order.
std::vector<ZYNString> BenchVariableNames(int iCount);

}  // namespace zynbench
