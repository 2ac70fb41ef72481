// Reference-holding vectors of object pointers and their iterators.
#include "ZYNOmxBaseVector.h"

#include <algorithm>

namespace {
// Keeps vectors of object pointers in which each non-null item stands for one counted reference.
// Appending adds that reference, stealing takes over the caller's, and the removal paths release
// it through the two null-tolerant helpers. Iterators read the vector by position and hold no
// references, so they depend on it staying alive.
void AddRefItem(void* ipItem) {
  if (ipItem) static_cast<ZYNBaseUnknown*>(ipItem)->AddRef();
}
void ReleaseItem(void* ipItem) {
  if (ipItem) static_cast<ZYNBaseUnknown*>(ipItem)->Release();
}
}  // namespace

ZYNOmxBaseIter::ZYNOmxBaseIter(const ZYNOmxBaseVector& iVector)
    : m_pVector(&iVector), m_iNext(0) {}

void* ZYNOmxBaseIter::nextItem() {
  if (m_iNext >= m_pVector->Size()) return nullptr;
  // The position advances even over a null item, so a walk that must tell a null item from the end
  // has to count against Size().
  return m_pVector->_GetItem(m_iNext++);
}

ZYNOmxBaseIterVar::ZYNOmxBaseIterVar(std::unique_ptr<ZYNOmxBaseIter> ipIter)
    : m_pIter(std::move(ipIter)) {}
ZYNOmxBaseIterVar::ZYNOmxBaseIterVar(ZYNOmxBaseIterVar&&) noexcept = default;
ZYNOmxBaseIterVar& ZYNOmxBaseIterVar::operator=(ZYNOmxBaseIterVar&&) noexcept =
    default;
ZYNOmxBaseIterVar::~ZYNOmxBaseIterVar() = default;

ZYNOmxBaseIter* ZYNOmxBaseIterVar::operator->() const {
  if (!m_pIter) ZYNOmx::Internals::NullPointerAssertion();
  return m_pIter.get();
}

ZYNOmxCollecManager& ZYNOmxCollecManager::manager() {
  static ZYNOmxCollecManager s_Manager;
  return s_Manager;
}

ZYNOmxBaseIterVar ZYNOmxCollecManager::MakeIterator(
    const ZYNOmxBaseVector& iVector) {
  return ZYNOmxBaseIterVar(std::make_unique<ZYNOmxBaseIter>(iVector));
}

ZYNOmxBaseVector::ZYNOmxBaseVector(const ZYNOmxBaseVector& iOther)
    : m_Items(iOther.m_Items) {
  for (void* p : m_Items) AddRefItem(p);
}

ZYNOmxBaseVector& ZYNOmxBaseVector::operator=(const ZYNOmxBaseVector& iOther) {
  SetVector(iOther);
  return *this;
}

ZYNOmxBaseVector::~ZYNOmxBaseVector() { RemoveAll(); }

void* ZYNOmxBaseVector::_GetItem(int iPos) const {
  if (iPos < 0 || iPos >= Size()) return nullptr;
  return m_Items[static_cast<size_t>(iPos)];
}

void ZYNOmxBaseVector::_Append(void* ipItem) {
  AddRefItem(ipItem);
  m_Items.push_back(ipItem);
}

void ZYNOmxBaseVector::_Append(const ZYNOmxBaseVector& iOther) {
  // Copy first: iOther may be this vector.
  std::vector<void*> items(iOther.m_Items);
  for (void* p : items) _Append(p);
}

// No AddRef: the caller's reference is now the vector's, and the caller must not release it.
void ZYNOmxBaseVector::_Steal(void* ipItem, int) { m_Items.push_back(ipItem); }

void ZYNOmxBaseVector::Reserve(int iCount) {
  if (iCount > 0) m_Items.reserve(static_cast<size_t>(iCount));
}

void ZYNOmxBaseVector::Reverse() {
  std::reverse(m_Items.begin(), m_Items.end());
}

void ZYNOmxBaseVector::RemoveAt(int iPos, int iCount,
                                unsigned char iKeepReferences) {
  if (iPos < 0 || iCount <= 0 || iPos >= Size()) return;
  // With 5 items, iPos 3 and iCount 10, iEnd is min(5, 13) = 5, so items 3 and 4 go.
  int iEnd = std::min(Size(), iPos + iCount);
  std::vector<void*> removed(m_Items.begin() + iPos, m_Items.begin() + iEnd);
  // The items leave the vector before being released, so code run by a release sees the shortened
  // vector.
  m_Items.erase(m_Items.begin() + iPos, m_Items.begin() + iEnd);
  if (!iKeepReferences)
    for (void* p : removed) ReleaseItem(p);
}

void ZYNOmxBaseVector::SetVector(const ZYNOmxBaseVector& iOther) {
  // Without this return, the swap below would empty the source too and every item would be lost.
  if (this == &iOther) return;
  std::vector<void*> old;
  old.swap(m_Items);
  m_Items = iOther.m_Items;
  // New references are taken before old ones are released, so an item present in both vectors
  // never drops to zero in between.
  for (void* p : m_Items) AddRefItem(p);
  for (void* p : old) ReleaseItem(p);
}

void ZYNOmxBaseVector::RemoveAll() {
  std::vector<void*> old;
  // Swapping first leaves the vector already empty while the releases run.
  old.swap(m_Items);
  for (void* p : old) ReleaseItem(p);
}

ZYNOmxBaseIterVar ZYNOmxBaseVector::Iterator(
    ZYNOmxCollecManager& iManager) const {
  return iManager.MakeIterator(*this);
}
