// Activation variables: the indexes of names, the recent dictionaries and
// the head of the live overrides' chain, held by one owner.
#include "ZYNEscLookupState.h"

namespace zyn::variables {

// Constant-initialised, with nothing to destroy at exit: the variables
// data, built and destroyed around it, starts and stops it.
constinit ZYNEscLookupState g_LookupState;

}  // namespace zyn::variables

void ZYNEscLookupState::Start() {
  m_pDicoIndex = new ZYNEscNameIndex();
  m_pRecordVarIndex = new ZYNEscNameIndex();
}

void ZYNEscLookupState::Stop() {
  ForgetRecent();
  delete m_pDicoIndex;
  m_pDicoIndex = nullptr;
  delete m_pRecordVarIndex;
  m_pRecordVarIndex = nullptr;
}

ZYNEscLookupState& ZYNEscLookupStateForTests() {
  return zyn::variables::g_LookupState;
}
