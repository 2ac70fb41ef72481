/*
 * Builds a fixed product structure, expands it from R0, and turns descriptors and occurrences into
 * slash-separated names that tests can compare as text. The constructor adds references before the
 * instances and representations that need them, and expands the tree only once the model is
 * complete. At looks an occurrence up by the same text that OccPath produces.
 */
#include "ZYNWrapperTestTree.h"

#include "ZYNIPLMNavInstance.h"
#include "ZYNListPtr.h"
#include "ZYNOmxBaseVector.h"

namespace zyntest {

namespace {
void Collect(ZYNIPLMNavOccurrence* ipOcc,
             std::vector<ZYNOmxSR<ZYNIPLMNavOccurrence>>& ioAll) {
  // The smart reference takes its own hold on the occurrence, so the references that came with the
  // child list can be released after the recursion.
  ioAll.emplace_back(ipOcc);
  ZYNListPtrZYNIPLMNavOccurrence children(0);
  ipOcc->ListChildren(children);
  // The list counts from 1, unlike the vector read in PathNames.
  for (int i = 1; i <= children.Size(); ++i)
    Collect(ZYNOmxFromItem<ZYNIPLMNavOccurrence>(children[i]), ioAll);
  _ZYNOmxReleaseListPtr(children);
}

std::string NameOrMark(void* ipItem) {
  if (!ipItem) return "-";
  std::string name = ZYNPLMNameOf(static_cast<ZYNBaseUnknown*>(ipItem));
  return name.empty() ? "?" : name;
}
}  // namespace

WrapperTestTree::WrapperTestTree() {
  R0 = m_Model.AddReference("R0");
  R1 = m_Model.AddReference("R1");
  R2 = m_Model.AddReference("R2");
  R3 = m_Model.AddReference("R3");
  R4 = m_Model.AddReference("R4");
  I1a = m_Model.AddInstance(R0, R1, "I1a");
  I1b = m_Model.AddInstance(R0, R2, "I1b");
  I2a = m_Model.AddInstance(R1, R3, "I2a");
  I2b = m_Model.AddInstance(R1, R3, "I2b");
  I3 = m_Model.AddInstance(R3, R4, "I3");
  rep1 = m_Model.AddRepresentation(R1, "rep1");
  rep3a = m_Model.AddRepresentation(R3, "rep3a");
  rep3b = m_Model.AddRepresentation(R3, "rep3b");
  rep4 = m_Model.AddRepresentation(R4, "rep4");
  m_srRoot = Own(m_Model.ExpandTree(R0));
  Collect(m_srRoot, m_All);
}

// The result is borrowed from m_All and must not be released; an unknown path gives null.
ZYNIPLMNavOccurrence* WrapperTestTree::At(const std::string& iPath) const {
  for (const auto& srOcc : m_All)
    if (OccPath(srOcc) == iPath) return srOcc;
  return nullptr;
}

std::string PathNames(PLMIOmbVirtualObjectDescriptor& iVOD) {
  ZYNOmxBaseVector path;
  if (FAILED(iVOD.GetPath(path))) return "!";
  std::string names;
  for (int i = 0; i < path.Size(); ++i) {
    if (i) names += "/";
    names += NameOrMark(path._GetItem(i));
  }
  return names;
}

std::string PathNames(const ZYNEscVODWrapper& iWrapper) {
  PLMIOmbVirtualObjectDescriptor* pCopy = nullptr;
  if (FAILED(iWrapper.GetVOD(pCopy))) return "<empty>";
  auto srCopy = Own(pCopy);
  return PathNames(*srCopy);
}

// Climbs from the occurrence to the root, putting each name in front: "I3", "I2b/I3",
// "I1a/I2b/I3". The root has no father and adds nothing, so its own path is "". The argument must
// not be null.
std::string OccPath(ZYNIPLMNavOccurrence* ipOcc) {
  std::string path;
  ZYNOmxSR<ZYNIPLMNavOccurrence> srCurrent(ipOcc);
  for (;;) {
    ZYNIPLMNavOccurrence* pFather = nullptr;
    srCurrent->GetFather(pFather);
    if (!pFather) return path;
    ZYNIPLMNavInstance* pInstance = nullptr;
    srCurrent->GetRelatedInstance(pInstance);
    auto srInstance = Own(pInstance);
    std::string name = ZYNPLMNameOf(srInstance);
    path = path.empty() ? name : name + "/" + path;
    // Adopts the reference GetFather returned and lets go of the previous occurrence.
    srCurrent = Own(pFather);
  }
}

std::string RefName(PLMIOmbVirtualObjectDescriptor& iVOD) {
  ZYNBaseUnknown* pRef = nullptr;
  iVOD.GetReference(pRef, CLSID_ZYNBaseUnknown);
  auto srRef = Own(pRef);
  return srRef ? ZYNPLMNameOf(srRef) : "";
}

// Tests compare this text whole, including the final newline.
std::string TruncationReport(const std::string& iCondition, int iLine) {
  return "ZYN UNEXPECTED ERROR: " + iCondition +
         " in ZYNEscVODWrapper::GetTruncatedVOD "
         "(ZYNEscSystemItf/ZYNEscSystemItf.m/src/ZYNEscVODWrapper:" +
         std::to_string(iLine) + ")\n";
}

}  // namespace zyntest
