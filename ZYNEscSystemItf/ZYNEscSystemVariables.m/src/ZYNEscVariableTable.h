// The variables of one loaded dictionary, in its order: what the decisions
// and the queries read of each info record (its name, level, sub-level and
// global variables), or nothing for a null record. Filled from the records
// the dictionary handed over, each deleted once read, so that a loaded
// dictionary costs its texts and a few words per variable, not a record.
//
// Each variable is one block of the table's arena (a header, its globals'
// lengths, then its name and its globals' names, each followed by a NUL
// byte so that it is also a C text); a position is one pointer to its block.
// A name longer than the index keeps inline lies in an arena of such names
// alone, its block holding its address: a cached lookup reads that text,
// and packed together the texts take fewer cache lines at large sizes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "ZYNEscDecisionState.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNTextArena.h"

class ZYNEscVariableTable {
 public:
  ZYNEscVariableTable() = default;
  ZYNEscVariableTable(const ZYNEscVariableTable&) = delete;
  ZYNEscVariableTable& operator=(const ZYNEscVariableTable&) = delete;

  // Room for iCount variables' positions. Linear in iCount.
  void Reserve(int iCount) {
    if (iCount > 0) m_Blocks.reserve(static_cast<std::size_t>(iCount));
  }
  // Appends what ipInfo (null for a null record) says; returns its
  // position. Linear in its texts; the texts keep their place for the
  // table's life.
  int Append(const struct_EscVariableInfo* ipInfo) {
    if (!ipInfo) {
      m_Blocks.push_back(nullptr);
      return Size();
    }
    const ZYNListValZYNString& globals = ipInfo->_GlobalVariables;
    Header header{ipInfo->_iLevel, ipInfo->_iSubLevel,
                  static_cast<std::uint32_t>(ipInfo->_Name.GetLengthInChar()),
                  static_cast<std::uint32_t>(globals.Size())};
    const bool bLong = IsLong(header._Name);
    std::size_t size = sizeof header + 4 * header._Globals +
                       (bLong ? sizeof(const char*) : header._Name + 1);
    for (int k = 1; k <= globals.Size(); ++k)
      size += static_cast<std::size_t>(globals[k].GetLengthInChar()) + 1;
    char* pBlock = m_Texts.Allocate(size, alignof(Header));
    std::memcpy(pBlock, &header, sizeof header);
    char* pNext = pBlock + sizeof header + 4 * header._Globals;
    if (bLong) {
      const char* pName = m_LongNames.Keep(ipInfo->_Name.View()).data();
      std::memcpy(pNext, &pName, sizeof pName);
      pNext += sizeof pName;
    } else {
      pNext = CopyText(pNext, ipInfo->_Name.View());
    }
    for (int k = 1; k <= globals.Size(); ++k) {
      const auto length =
          static_cast<std::uint32_t>(globals[k].GetLengthInChar());
      std::memcpy(pBlock + sizeof header + 4 * (k - 1), &length, 4);
      pNext = CopyText(pNext, globals[k].View());
    }
    m_Blocks.push_back(pBlock);
    return Size();
  }

  // Number of positions. O(1).
  int Size() const { return static_cast<int>(m_Blocks.size()); }
  // Whether the record at iPos (1 to Size()) was null. O(1).
  bool IsNull(int iPos) const { return Block(iPos) == nullptr; }
  // The name at iPos, "" for a null record; followed by a NUL byte. O(1).
  std::string_view Name(int iPos) const {
    const char* pBlock = Block(iPos);
    if (!pBlock) return std::string_view("", 0);
    const Header header = HeaderOf(pBlock);
    const char* pName = pBlock + sizeof header + 4 * header._Globals;
    if (IsLong(header._Name))
      std::memcpy(&pName, static_cast<const void*>(pName), sizeof pName);
    return std::string_view(pName, header._Name);
  }
  // The level and sub-level of a record that is not null. O(1).
  int Level(int iPos) const { return HeaderOf(Block(iPos))._iLevel; }
  int SubLevel(int iPos) const { return HeaderOf(Block(iPos))._iSubLevel; }
  // The number of global variables of a record that is not null, and the
  // one at iGlobal (1 to that number), followed by a NUL byte. O(iGlobal).
  int GlobalCount(int iPos) const {
    return static_cast<int>(HeaderOf(Block(iPos))._Globals);
  }
  std::string_view Global(int iPos, int iGlobal) const {
    const char* pBlock = Block(iPos);
    const Header header = HeaderOf(pBlock);
    const char* pText =
        pBlock + sizeof header + 4 * header._Globals +
        (IsLong(header._Name) ? sizeof(const char*) : header._Name + 1);
    std::uint32_t length = 0;
    for (int k = 1;; ++k) {
      std::memcpy(&length, pBlock + sizeof header + 4 * (k - 1), 4);
      if (k == iGlobal) return std::string_view(pText, length);
      pText += length + 1;
    }
  }

  // Every name, in order ("" for a null record). Linear.
  ZYNListValZYNString Names() const {
    ZYNListValZYNString names;
    for (int iPos = 1; iPos <= Size(); ++iPos)
      names.Append(ZYNString(Name(iPos)));
    return names;
  }

 private:
  struct Header {
    std::int32_t _iLevel;
    std::int32_t _iSubLevel;
    std::uint32_t _Name;     // length of the name
    std::uint32_t _Globals;  // number of global variables
  };

  static bool IsLong(std::uint32_t iLength) {
    return iLength >
           static_cast<std::uint32_t>(ZYNEscVariableIndex::kInlineKey);
  }
  const char* Block(int iPos) const {
    return m_Blocks[static_cast<std::size_t>(iPos - 1)];
  }
  static Header HeaderOf(const char* ipBlock) {
    Header header;
    std::memcpy(&header, ipBlock, sizeof header);
    return header;
  }
  static char* CopyText(char* opTo, std::string_view iText) {
    if (!iText.empty()) std::memcpy(opTo, iText.data(), iText.size());
    opTo[iText.size()] = '\0';
    return opTo + iText.size() + 1;
  }

  std::vector<const char*> m_Blocks;  // null for a null record
  ZYNTextArena m_Texts;
  ZYNTextArena m_LongNames;
};
