// Texts (and small records) copied into a few large blocks that never move,
// so that many texts cost a few allocations instead of one each, and a view
// of a kept text stays valid as long as the arena.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Blocks grow from 4 KiB to 1 MiB, so that a small arena stays small and a
// large one makes few allocations. Moving keeps every view valid; there are
// no copies.
class ZYNTextArena {
 public:
  ZYNTextArena() = default;
  ZYNTextArena(ZYNTextArena&&) noexcept = default;
  ZYNTextArena& operator=(ZYNTextArena&&) noexcept = default;

  // A copy of iText followed by a NUL byte (so that data() is also a C
  // text). Costs the copy, and an allocation only when the block is full.
  std::string_view Keep(std::string_view iText) {
    char* pText = Allocate(iText.size() + 1, 1);
    if (!iText.empty()) std::memcpy(pText, iText.data(), iText.size());
    pText[iText.size()] = '\0';
    return std::string_view(pText, iText.size());
  }

  // iSize bytes aligned to iAlign (a power of two up to 16), uninitialised.
  // O(1), an allocation only when the block is full.
  char* Allocate(std::size_t iSize, std::size_t iAlign) {
    std::size_t pad =
        (iAlign - reinterpret_cast<std::size_t>(m_pNext) % iAlign) % iAlign;
    if (m_Blocks.empty() || pad + iSize > m_iFree) {
      NextBlock(iSize);
      pad = 0;
    }
    char* pBytes = m_pNext + pad;
    m_pNext = pBytes + iSize;
    m_iFree -= pad + iSize;
    return pBytes;
  }

  // Exchanges the texts of two arenas (their views stay valid). O(1).
  void Swap(ZYNTextArena& ioOther) noexcept {
    m_Blocks.swap(ioOther.m_Blocks);
    std::swap(m_pNext, ioOther.m_pNext);
    std::swap(m_iFree, ioOther.m_iFree);
  }

 private:
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = 1024 * 1024;

  void NextBlock(std::size_t iNeeded) {
    std::size_t size = kFirstBlock
                       << (m_Blocks.size() < 8 ? m_Blocks.size() : 8);
    if (size > kLargestBlock) size = kLargestBlock;
    if (size < iNeeded) size = iNeeded;
    // new[] of char is aligned for any fundamental type.
    m_Blocks.emplace_back(new char[size]);
    m_pNext = m_Blocks.back().get();
    m_iFree = size;
  }

  std::vector<std::unique_ptr<char[]>> m_Blocks;
  char* m_pNext = nullptr;
  std::size_t m_iFree = 0;
};
