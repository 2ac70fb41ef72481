// The descriptor wrapper on deep structures: resolving a descriptor to its
// occurrence, and truncating it below an occurrence then completing it.
//
// A structure of depth D and fan-out 8 cannot be expanded whole at D = 64:
// it is a spine, each level's reference aggregating 8 instances of the
// next level's reference, and the descriptor follows the last instance of
// every level (the deepest path, the last child looked at).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNEscVODWrapper.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNListPtr.h"
#include "ZYNPLMModel.h"

namespace zynbench {
namespace {

const int kFanOut = 8;

// The spine, its navigated tree and the leaf occurrence of the deepest
// path, which stays held so that the occurrences on the way stay the same
// objects from one iteration to the next.
struct DeepStructure {
  explicit DeepStructure(int iDepth) {
    std::vector<ZYNBaseUnknown*> refs;
    for (int d = 0; d <= iDepth; ++d) {
      std::string name = "R";
      name += std::to_string(d);
      refs.push_back(m_Model.AddReference(name.c_str()));
    }
    for (int d = 0; d < iDepth; ++d)
      for (int f = 0; f < kFanOut; ++f)
        m_Model.AddInstance(refs[d], refs[d + 1], std::to_string(f).c_str());
    m_srRoot =
        ZYNOmxSR<ZYNIPLMNavOccurrence>::Adopt(m_Model.ExpandTree(refs[0]));
    m_srLeaf = m_srRoot;
    for (int d = 0; d < iDepth; ++d) {
      ZYNListPtrZYNIPLMNavOccurrence children(0);
      m_srLeaf->ListChildren(children);
      m_srLeaf = ZYNOmxSR<ZYNIPLMNavOccurrence>(
          ZYNOmxFromItem<ZYNIPLMNavOccurrence>(children[kFanOut]));
      _ZYNOmxReleaseListPtr(children);
    }
  }

  // The occurrence iUp levels above the leaf.
  ZYNOmxSR<ZYNIPLMNavOccurrence> Above(int iUp) const {
    ZYNOmxSR<ZYNIPLMNavOccurrence> srOcc(m_srLeaf);
    for (int i = 0; i < iUp; ++i) {
      ZYNIPLMNavOccurrence* pFather = nullptr;
      srOcc->GetFather(pFather);
      srOcc = ZYNOmxSR<ZYNIPLMNavOccurrence>::Adopt(pFather);
    }
    return srOcc;
  }

  ZYNPLMModel m_Model;
  ZYNOmxSR<ZYNIPLMNavOccurrence> m_srRoot;
  ZYNOmxSR<ZYNIPLMNavOccurrence> m_srLeaf;
};

void BM_GetOcc(benchmark::State& ioState) {
  const int iDepth = static_cast<int>(ioState.range(0));
  DeepStructure structure(iDepth);
  const ZYNEscVODWrapper wrapper(*structure.m_srLeaf);
  for (auto _ : ioState) {
    ZYNIPLMNavOccurrence* pFound = nullptr;
    HRESULT hr = wrapper.GetOcc(structure.m_srRoot, pFound);
    benchmark::DoNotOptimize(hr);
    if (pFound != structure.m_srLeaf.Get()) {
      ioState.SkipWithError("GetOcc did not find the leaf");
      if (pFound) pFound->Release();
      break;
    }
    pFound->Release();
  }
  ioState.SetItemsProcessed(ioState.iterations() * iDepth);
}

// Truncated below the occurrence halfway down, then completed back to the
// whole path.
void BM_TruncateComplete(benchmark::State& ioState) {
  const int iDepth = static_cast<int>(ioState.range(0));
  DeepStructure structure(iDepth);
  const ZYNEscVODWrapper wrapper(*structure.m_srLeaf);
  const ZYNOmxSR<ZYNIPLMNavOccurrence> srParent = structure.Above(iDepth / 2);
  for (auto _ : ioState) {
    ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srTruncated;
    HRESULT hr = wrapper.GetTruncatedVOD(srParent, srTruncated);
    if (hr == S_OK) hr = wrapper.CompleteTopOfVOD(*srTruncated);
    if (hr != S_OK) {
      ioState.SkipWithError("truncation or completion failed");
      break;
    }
    benchmark::DoNotOptimize(srTruncated.Get());
  }
  ioState.SetItemsProcessed(ioState.iterations() * iDepth);
}

}  // namespace

BENCHMARK(BM_GetOcc)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_TruncateComplete)->Arg(4)->Arg(16)->Arg(64);

}  // namespace zynbench
