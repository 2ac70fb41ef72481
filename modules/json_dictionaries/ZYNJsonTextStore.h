// The texts of a JSON dictionary (names, annotations, globals) copied into
// a few large blocks, so that a dictionary of many variables costs a few
// allocations instead of one per text.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class ZYNJsonTextStore {
 public:
  ZYNJsonTextStore() = default;
  // Moving keeps every view valid (the blocks stay where they are); copies
  // would not, so there are none.
  ZYNJsonTextStore(ZYNJsonTextStore&&) noexcept = default;
  ZYNJsonTextStore& operator=(ZYNJsonTextStore&&) noexcept = default;

  // A copy of iText, followed by a NUL byte (so that data() is also a C
  // text), valid as long as the store. Costs the copy, and an allocation
  // only when the current block is full.
  std::string_view Keep(std::string_view iText) {
    std::size_t iNeeded = iText.size() + 1;
    if (m_Blocks.empty() || m_iFree < iNeeded) {
      std::size_t iSize = iNeeded > kBlockSize ? iNeeded : kBlockSize;
      m_Blocks.push_back(std::make_unique<char[]>(iSize));
      m_pNext = m_Blocks.back().get();
      m_iFree = iSize;
    }
    char* pText = m_pNext;
    if (!iText.empty()) std::memcpy(pText, iText.data(), iText.size());
    pText[iText.size()] = '\0';
    m_pNext += iNeeded;
    m_iFree -= iNeeded;
    return std::string_view(pText, iText.size());
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> m_Blocks;
  char* m_pNext = nullptr;
  std::size_t m_iFree = 0;
};
