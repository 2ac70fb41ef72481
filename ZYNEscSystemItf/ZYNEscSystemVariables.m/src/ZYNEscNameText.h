// The hash and the comparison of the names the variables system indexes:
// both read names by 8-byte words, so that a name of any length up to 32
// bytes costs the same few instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The 64-bit hash of a text (multiply-and-fold mixing of 8-byte words).
// Every byte counts; equal texts give equal hashes within one process.
// Linear in the length, one multiplication per 16 bytes.
inline std::uint64_t ZYNEscHashName(std::string_view iText) {
  struct Mix {
    static std::uint64_t Fold(std::uint64_t iA, std::uint64_t iB) {
      __extension__ typedef unsigned __int128 Wide;
      const Wide product = static_cast<Wide>(iA) * iB;
      return static_cast<std::uint64_t>(product) ^
             static_cast<std::uint64_t>(product >> 64);
    }
    static std::uint64_t Read8(const unsigned char* iP) {
      std::uint64_t word;
      std::memcpy(&word, iP, 8);
      return word;
    }
    static std::uint64_t Read4(const unsigned char* iP) {
      std::uint32_t word;
      std::memcpy(&word, iP, 4);
      return word;
    }
  };
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  constexpr std::uint64_t k2 = 0x8ebc6af09c88c6e3ULL;
  const auto* p = reinterpret_cast<const unsigned char*>(iText.data());
  std::size_t length = iText.size();
  std::uint64_t seed = k0 ^ Mix::Fold(length ^ k1, k2);
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (length <= 16) {
    if (length >= 4) {
      // Two overlapping reads from each end cover 4..16 bytes.
      const std::size_t shift = (length >> 3) << 2;
      a = (Mix::Read4(p) << 32) | Mix::Read4(p + shift);
      b = (Mix::Read4(p + length - 4) << 32) |
          Mix::Read4(p + length - 4 - shift);
    } else if (length > 0) {
      a = (static_cast<std::uint64_t>(p[0]) << 16) |
          (static_cast<std::uint64_t>(p[length >> 1]) << 8) | p[length - 1];
    }
  } else {
    while (length > 16) {
      seed = Mix::Fold(Mix::Read8(p) ^ k1, Mix::Read8(p + 8) ^ seed);
      p += 16;
      length -= 16;
    }
    // The last 16 bytes, overlapping the previous block when needed.
    a = Mix::Read8(p + length - 16);
    b = Mix::Read8(p + length - 8);
  }
  return Mix::Fold(k1 ^ static_cast<std::uint64_t>(iText.size()),
                   Mix::Fold(a ^ k1, b ^ seed));
}

// Whether the iLength bytes at iA and at iB are equal. Up to 32 bytes, as
// names are, in at most four word reads from each, without a loop or a call
// (overlapping reads cover the tail); the branches depend on iLength alone.
inline bool ZYNEscSameBytes(const char* iA, const char* iB,
                            std::size_t iLength) {
  struct Word {
    static std::uint64_t Differ(const char* iP, const char* iQ) {
      std::uint64_t wordP;
      std::uint64_t wordQ;
      std::memcpy(&wordP, iP, 8);
      std::memcpy(&wordQ, iQ, 8);
      return wordP ^ wordQ;
    }
  };
  if (iLength >= 8) {
    const std::uint64_t ends =
        Word::Differ(iA, iB) | Word::Differ(iA + iLength - 8, iB + iLength - 8);
    if (iLength <= 16) return ends == 0;
    if (iLength > 32) return ends == 0 && std::memcmp(iA, iB, iLength) == 0;
    return (ends | Word::Differ(iA + 8, iB + 8) |
            Word::Differ(iA + iLength - 16, iB + iLength - 16)) == 0;
  }
  if (iLength >= 4) {
    std::uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, iA, 4);
    std::memcpy(&b0, iB, 4);
    std::memcpy(&a1, iA + iLength - 4, 4);
    std::memcpy(&b1, iB + iLength - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  for (std::size_t k = 0; k < iLength; ++k)
    if (iA[k] != iB[k]) return false;
  return true;
}

// Whether two texts are equal, in the cost of ZYNEscSameBytes.
inline bool ZYNEscSameText(std::string_view iA, std::string_view iB) {
  return iA.size() == iB.size() &&
         ZYNEscSameBytes(iA.data(), iB.data(), iB.size());
}

// The hash the variables' indexes use.
struct ZYNEscNameHash {
  std::uint64_t operator()(std::string_view iText) const {
    return ZYNEscHashName(iText);
  }
};
