// A dictionary written in C++, in a module of its own: the platform loads
// ExampleCppDictionary.so from ZYN_COMPONENT_PATH the first time the name
// "ExampleCppDictionary" is asked for, and loading it registers the factory.
#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace {

class ZYNEExampleCppDictionary
    : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override {
    // Active from level 1; from level 3, or when CPP_EXAMPLE_ALL is set; only
    // by its own environment variable.
    oVariableInfos.Append(new struct_EscVariableInfo(
        "CppExampleBasic", "active from level 1", 1, nullptr, 0));
    oVariableInfos.Append(new struct_EscVariableInfo("CppExampleAdvanced",
                                                     "active from level 3", 3,
                                                     -1, "CPP_EXAMPLE_ALL", 0));
    oVariableInfos.Append(new struct_EscVariableInfo(
        "CppExampleManual", "set CppExampleManual to turn it on", 0, nullptr,
        0));
    return S_OK;
  }
  ZYNListValZYNString GetForbiddenVariablesForRecord() override {
    ZYNListValZYNString names;
    names.Append("CPP_EXAMPLE_DEBUG");
    return names;
  }
  int GetDeactivationLimit() override { return 0; }
};

const ZYNComponentRegistration s_Registration(
    "ExampleCppDictionary", ZYNCreateComponent<ZYNEExampleCppDictionary>);

}  // namespace
