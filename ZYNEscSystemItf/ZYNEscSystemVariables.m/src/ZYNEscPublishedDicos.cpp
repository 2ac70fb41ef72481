// Activation variables: the loaded dictionaries published for the shared
// mode's readers that take no lock.
#include "ZYNEscPublishedDicos.h"

#include <vector>

#include "ZYNEscDicoLoading.h"
#include "ZYNEscVariablesManager.h"

using zyn::variables::ZYNEscPublishedDico;
using zyn::variables::ZYNEscPublishedTable;

namespace zyn::variables {

// All constant-initialised; what they point to lives until the process ends
// (reachable from here, so that no leak is reported at exit).
constinit std::atomic<const ZYNEscPublishedTable*> g_pPublishedDicos{nullptr};
constinit thread_local const ZYNEscPublishedDico* t_pLastFoundDico
    __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace zyn::variables

namespace {

// The writer's own state, under the lock: every published entry in the
// order of loading (to fill a larger table), and the tables replaced.
constinit std::vector<const ZYNEscPublishedDico*>* s_pPublished = nullptr;
constinit std::vector<const ZYNEscPublishedTable*>* s_pReplaced = nullptr;

ZYNEscPublishedTable* NewTable(std::size_t iCapacity) {
  auto* pTable = new ZYNEscPublishedTable{
      iCapacity - 1, new std::atomic<const ZYNEscPublishedDico*>[iCapacity]};
  for (std::size_t i = 0; i < iCapacity; ++i)
    pTable->_Slots[i].store(nullptr, std::memory_order_relaxed);
  return pTable;
}

// Where ipEntry goes: the first empty slot of its probe sequence (the writer
// alone calls it, and made room).
std::atomic<const ZYNEscPublishedDico*>& SlotFor(
    const ZYNEscPublishedTable& iTable, const ZYNEscPublishedDico* ipEntry) {
  std::size_t i = ipEntry->_Hash & iTable._Mask;
  while (iTable._Slots[i].load(std::memory_order_relaxed))
    i = (i + 1) & iTable._Mask;
  return iTable._Slots[i];
}

void Publish(std::string_view iDicoName, struct_EscVariableDico* ipDico) {
  using zyn::variables::g_pPublishedDicos;
  if (!s_pPublished) {
    s_pPublished = new std::vector<const ZYNEscPublishedDico*>;
    s_pReplaced = new std::vector<const ZYNEscPublishedTable*>;
  }
  const ZYNEscPublishedDico* pEntry = new ZYNEscPublishedDico{
      ZYNEscHashName(iDicoName), std::string(iDicoName), ipDico};
  s_pPublished->push_back(pEntry);
  const ZYNEscPublishedTable* pTable =
      g_pPublishedDicos.load(std::memory_order_relaxed);
  const std::size_t count = s_pPublished->size();
  if (!pTable || count * 2 > pTable->_Mask + 1) {
    std::size_t capacity = pTable ? 2 * (pTable->_Mask + 1) : 16;
    while (count * 2 > capacity) capacity *= 2;
    const ZYNEscPublishedTable* pLarger = NewTable(capacity);
    for (const ZYNEscPublishedDico* pPublished : *s_pPublished)
      SlotFor(*pLarger, pPublished)
          .store(pPublished, std::memory_order_relaxed);
    if (pTable) s_pReplaced->push_back(pTable);
    g_pPublishedDicos.store(pLarger, std::memory_order_release);
    return;
  }
  SlotFor(*pTable, pEntry).store(pEntry, std::memory_order_release);
}

}  // namespace

const ZYNEscPublishedDico* zyn::variables::FindPublishedDicoInTable(
    std::string_view iDicoName) {
  const ZYNEscPublishedTable* pTable =
      g_pPublishedDicos.load(std::memory_order_acquire);
  if (!pTable) return nullptr;
  const std::uint64_t hash = ZYNEscHashName(iDicoName);
  for (std::size_t i = hash & pTable->_Mask;; i = (i + 1) & pTable->_Mask) {
    const ZYNEscPublishedDico* pEntry =
        pTable->_Slots[i].load(std::memory_order_acquire);
    if (!pEntry) return nullptr;
    if (pEntry->_Hash == hash && ZYNEscSameText(pEntry->_Name, iDicoName))
      return pEntry;
  }
}

void zyn::variables::ForgetRecentDicos() {
  ZYNEscLoadedDicos::ForgetRecent(ZYNEscVariablesManager::GetData());
}

void zyn::variables::PublishLoadedDicos() {
  const int iPublished =
      s_pPublished ? static_cast<int>(s_pPublished->size()) : 0;
  // The variables data's list of loaded dictionaries, read under the lock.
  const ZYNEscVariablesData& data = ZYNEscVariablesManager::GetData();
  for (int iDico = iPublished + 1; iDico <= ZYNEscLoadedDicos::Count(data);
       ++iDico)
    Publish(ZYNEscLoadedDicos::NameAt(data, iDico),
            ZYNEscLoadedDicos::At(data, iDico));
}
