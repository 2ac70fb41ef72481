// Activation variables: the loaded dictionaries published for the shared
// mode's readers that take no lock.
#include "ZYNEscPublishedDicos.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZYNEscNameText.h"
#include "ZYNEscVariablesManager.h"

namespace {

// One published dictionary: its name and record, never changed once
// published.
struct Published {
  std::uint64_t _Hash;
  std::string _Name;
  struct_EscVariableDico* _pDico;
};

// A table of 2^k slots (16 at least), at most half full.
struct Table {
  explicit Table(std::size_t iCapacity)
      : _Mask(iCapacity - 1),
        _Slots(new std::atomic<const Published*>[iCapacity]) {
    for (std::size_t i = 0; i < iCapacity; ++i)
      _Slots[i].store(nullptr, std::memory_order_relaxed);
  }
  // Where ipEntry goes: the first empty slot of its probe sequence (the
  // writer alone calls it, and made room).
  std::atomic<const Published*>& SlotFor(const Published* ipEntry) {
    std::size_t i = ipEntry->_Hash & _Mask;
    while (_Slots[i].load(std::memory_order_relaxed)) i = (i + 1) & _Mask;
    return _Slots[i];
  }
  const std::size_t _Mask;
  std::atomic<const Published*>* const _Slots;  // never freed
};

// All constant-initialised; what they point to lives until the process ends
// (reachable from here, so that no leak is reported at exit).
constinit std::atomic<const Table*> s_pTable{nullptr};
// The writer's own state, under the lock: every published entry in the
// order of loading (kept for growing the table and freeing nothing), and the
// tables replaced.
constinit std::vector<const Published*>* s_pPublished = nullptr;
constinit std::vector<const Table*>* s_pReplaced = nullptr;

// The entry this thread found last. Initial-exec, as the lock's depth.
constinit thread_local const Published* t_pLastFound
    __attribute__((tls_model("initial-exec"))) = nullptr;

void Publish(std::string_view iDicoName, struct_EscVariableDico* ipDico) {
  if (!s_pPublished) {
    s_pPublished = new std::vector<const Published*>;
    s_pReplaced = new std::vector<const Table*>;
  }
  const Published* pEntry =
      new Published{ZYNEscHashName(iDicoName), std::string(iDicoName), ipDico};
  s_pPublished->push_back(pEntry);
  const Table* pTable = s_pTable.load(std::memory_order_relaxed);
  const std::size_t count = s_pPublished->size();
  if (!pTable || count * 2 > pTable->_Mask + 1) {
    std::size_t capacity = pTable ? 2 * (pTable->_Mask + 1) : 16;
    while (count * 2 > capacity) capacity *= 2;
    Table* pLarger = new Table(capacity);
    for (const Published* pPublished : *s_pPublished)
      pLarger->SlotFor(pPublished).store(pPublished, std::memory_order_relaxed);
    if (pTable) s_pReplaced->push_back(pTable);
    s_pTable.store(pLarger, std::memory_order_release);
    return;
  }
  const_cast<Table*>(pTable)->SlotFor(pEntry).store(pEntry,
                                                    std::memory_order_release);
}

}  // namespace

// The variables data's list of loaded dictionaries, read under the lock.
struct ZYNEscPublishedDicosAccess {
  static int Count() { return ZYNEscVariablesManager::GetData()._Dicos.Size(); }
  static std::string_view NameAt(int iDico) {
    return ZYNEscVariablesManager::GetData()._DicoNames[iDico].View();
  }
  static struct_EscVariableDico* At(int iDico) {
    return static_cast<struct_EscVariableDico*>(
        ZYNEscVariablesManager::GetData()._Dicos[iDico]);
  }
};

struct_EscVariableDico* zyn::variables::FindPublishedDico(
    std::string_view iDicoName) {
  if (const Published* pLast = t_pLastFound;
      pLast && ZYNEscSameText(pLast->_Name, iDicoName))
    return pLast->_pDico;
  const Table* pTable = s_pTable.load(std::memory_order_acquire);
  if (!pTable) return nullptr;
  const std::uint64_t hash = ZYNEscHashName(iDicoName);
  for (std::size_t i = hash & pTable->_Mask;; i = (i + 1) & pTable->_Mask) {
    const Published* pEntry = pTable->_Slots[i].load(std::memory_order_acquire);
    if (!pEntry) return nullptr;
    if (pEntry->_Hash == hash && ZYNEscSameText(pEntry->_Name, iDicoName)) {
      t_pLastFound = pEntry;
      return pEntry->_pDico;
    }
  }
}

void zyn::variables::PublishLoadedDicos() {
  const int iPublished =
      s_pPublished ? static_cast<int>(s_pPublished->size()) : 0;
  for (int iDico = iPublished + 1; iDico <= ZYNEscPublishedDicosAccess::Count();
       ++iDico)
    Publish(ZYNEscPublishedDicosAccess::NameAt(iDico),
            ZYNEscPublishedDicosAccess::At(iDico));
}

int zyn::variables::PublishedDicoCount() {
  return s_pPublished ? static_cast<int>(s_pPublished->size()) : 0;
}
