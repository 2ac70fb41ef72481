// Asks the variables of ConsumerFeatures.json through the handles of the
// header that zyn_add_dictionary_header generated from it.
#include <cstdio>

#include "ZYNDictionaryHandles.h"

namespace features = consumer::ConsumerFeatures;

int main() {
#ifdef ZYN_MISSPELT
  const ZYNEscVariableHandle& layout = features::kNewLayuot;
#else
  const ZYNEscVariableHandle& layout = features::kNewLayout;
#endif
  // The first ask decides; the second reads the decision inline.
  for (int i = 0; i < 2; ++i)
    std::printf("%s %d\n", layout.VarName(), layout.IsActive());
  std::printf("%s %d\n", features::kExperimental.VarName(),
              features::kExperimental.IsActive());
  ZYNEscDecisionInfo info;
  if (layout.GetDecisionInfo(info) == S_OK)
    std::printf("reason %s\n", ZYNEscDecisionReasonName(info._eReason));
  std::printf("reset %s\n", layout.Reset() == S_OK ? "S_OK" : "other");
  return 0;
}
