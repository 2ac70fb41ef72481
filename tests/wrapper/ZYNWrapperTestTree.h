// A real product structure of four levels with representations, its
// navigated tree, and helpers that read descriptors as names.
#pragma once

#include <string>
#include <vector>

#include "ZYNEscVODWrapper.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNIPLMNavRepOccurrence.h"
#include "ZYNLiveObjects.h"
#include "ZYNPLMModel.h"

namespace zyntest {

// R0 aggregates I1a (placing R1) and I1b (R2); R1 aggregates I2a and I2b,
// both placing R3; R3 aggregates I3 (R4). Representations: R1 has rep1,
// R3 has rep3a and rep3b, R4 has rep4.
struct WrapperTestTree {
  WrapperTestTree();

  ZYNPLMModel m_Model;
  ZYNBaseUnknown *R0, *R1, *R2, *R3, *R4;
  ZYNIPLMNavInstance *I1a, *I1b, *I2a, *I2b, *I3;
  ZYNIPLMComponent *rep1, *rep3a, *rep3b, *rep4;
  ZYNOmxSR<ZYNIPLMNavOccurrence> m_srRoot;
  // Every occurrence, root first, depth first; held, so identities stay.
  std::vector<ZYNOmxSR<ZYNIPLMNavOccurrence>> m_All;

  // The occurrence at a path of instance names such as "I1a/I2b", "" for
  // the root.
  ZYNIPLMNavOccurrence* At(const std::string& iPath) const;
};

// "I1a/I2b/I3": the names of a descriptor's path items ("-" for a null
// item, "?" for an unnamed one); "!" when the path cannot be read.
std::string PathNames(PLMIOmbVirtualObjectDescriptor& iVOD);
// The same for a wrapper's descriptor, through GetVOD; "<empty>" when it
// gives none.
std::string PathNames(const ZYNEscVODWrapper& iWrapper);
// The instance path of an occurrence, from its fathers.
std::string OccPath(ZYNIPLMNavOccurrence* ipOcc);
// The name of a descriptor's reference, "" when unset.
std::string RefName(PLMIOmbVirtualObjectDescriptor& iVOD);

// The whole line the trace service writes for a truncation report.
std::string TruncationReport(const std::string& iCondition, int iLine);

template <class T>
ZYNOmxSR<T> Own(T* ipObject) {
  return ZYNOmxSR<T>::Adopt(ipObject);
}

}  // namespace zyntest
