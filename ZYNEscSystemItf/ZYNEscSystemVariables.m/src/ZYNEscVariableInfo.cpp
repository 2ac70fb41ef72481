// Activation variables: the record of one variable as its dictionary
// describes it.
#include "ZYNEscVariablesManager.h"

#include <utility>

struct_EscVariableInfo::struct_EscVariableInfo(
    const ZYNString& iName, const ZYNString& iAnnotation, const int& iLevel,
    const int& iSubLevel, const char* iGlobalVariable,
    const unsigned char& iRecordInODT)
    : _Name(iName),
      _Annotation(iAnnotation),
      _iLevel(iLevel),
      _iSubLevel(iSubLevel),
      _RecordInODT(iRecordInODT) {
  // A null iGlobalVariable leaves the list empty, so ProfileOf does not set kProfileGlobals; an
  // empty text is not null and is still appended.
  if (iGlobalVariable) _GlobalVariables.Append(ZYNString(iGlobalVariable));
}

// Passes -1 as the sub-level, which LevelActivates treats like 0: a variable of level 3 is active
// at running level 3 whatever iInODT is, whereas sub-level 1 would need iInODT == 1.
struct_EscVariableInfo::struct_EscVariableInfo(
    const ZYNString& iName, const ZYNString& iAnnotation, const int& iLevel,
    const char* iGlobalVariable, const unsigned char& iRecordInODT)
    : struct_EscVariableInfo(iName, iAnnotation, iLevel, -1, iGlobalVariable,
                             iRecordInODT) {}

struct_EscVariableInfo::struct_EscVariableInfo(
    const struct_EscVariableInfo& iOther) = default;

// Only the two texts are moved from; the list of global variables is copied, so ioOther keeps its
// own.
struct_EscVariableInfo::struct_EscVariableInfo(struct_EscVariableInfo&& ioOther)
    : _Name(std::move(ioOther._Name)),
      _Annotation(std::move(ioOther._Annotation)),
      _iLevel(ioOther._iLevel),
      _iSubLevel(ioOther._iSubLevel),
      _GlobalVariables(ioOther._GlobalVariables),
      _RecordInODT(ioOther._RecordInODT) {}

struct_EscVariableInfo& struct_EscVariableInfo::operator=(
    const struct_EscVariableInfo& iOther) = default;

struct_EscVariableInfo& struct_EscVariableInfo::operator=(
    struct_EscVariableInfo&& ioOther) {
  // Assigning a record to itself must stop here, or its name and annotation would be moved onto
  // themselves.
  if (this == &ioOther) return *this;
  _Name = std::move(ioOther._Name);
  _Annotation = std::move(ioOther._Annotation);
  _iLevel = ioOther._iLevel;
  _iSubLevel = ioOther._iSubLevel;
  // Named without std::move, so this is a copy, as in the move constructor.
  _GlobalVariables = ioOther._GlobalVariables;
  _RecordInODT = ioOther._RecordInODT;
  return *this;
}

struct_EscVariableInfo::~struct_EscVariableInfo() = default;
