/// @file
/// A value that holds one virtual object descriptor: builds it from an
/// occurrence, a representation occurrence or a virtual object, compares it,
/// finds it in lists, resolves it to occurrences, truncates and completes.
#pragma once

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNEscSystemItfExport.h"
#include "ZYNOmx.h"
#include "ZYNOmxBaseVector.h"
#include "ZYNTypes.h"

class ZYNIPLMNavOccurrence;
class ZYNIPLMNavRepOccurrence;
class ZYNIOmbVirtualObject;

/// The comparison mask of IsEqual and GetLocationInList: bits 0x01 to 0x10
/// select the descriptor's criteria 1 to 5, the other bits are ignored. The
/// criteria below are combined with |; each asks the wrapped descriptor one
/// comparison, and its name says what the platform's model descriptor
/// compares.
typedef unsigned long long ZYNEscVODCriteria;

/// Criterion 1: the same path.
inline constexpr ZYNEscVODCriteria ZYNEscVODCriterionPath = 0x01;
/// Criterion 2: the same reference.
inline constexpr ZYNEscVODCriteria ZYNEscVODCriterionReference = 0x02;
/// Criterion 3: the same representation component.
inline constexpr ZYNEscVODCriteria ZYNEscVODCriterionRepComponent = 0x04;
/// Criterion 4: the same root reference.
inline constexpr ZYNEscVODCriteria ZYNEscVODCriterionRootReference = 0x08;
/// Criterion 5: the same auxiliary object.
inline constexpr ZYNEscVODCriteria ZYNEscVODCriterionAuxiliaryObject = 0x10;
/// No criterion: any non-null descriptor is equal.
inline constexpr ZYNEscVODCriteria ZYNEscVODNoCriteria = 0x00;
/// The five criteria.
inline constexpr ZYNEscVODCriteria ZYNEscVODAllCriteria = 0x1F;

/// The flag of IsSubVOD that requires a sub-descriptor condition (A, with
/// the model's descriptor the same representation component; B, the same
/// reference).
inline constexpr unsigned char ZYNEscVODCheckCondition = 1;
/// The flag of IsSubVOD that leaves the condition out.
inline constexpr unsigned char ZYNEscVODSkipCondition = 0;

/// A value that holds one virtual object descriptor (see the file's
/// description).
///
/// A wrapper is empty when the builder of its constructor made no
/// descriptor. On an empty wrapper every operation that needs the descriptor
/// answers with a failure instead of stopping the process: GetVOD,
/// GetOcc, GetRepOcc and CompleteTopOfVOD give E_UNEXPECTED, IsEqual and
/// GetLocationInList with a criterion selected give 0, IsSubVOD gives
/// S_FALSE, GetTruncatedVOD gives E_INVALIDARG.
///
/// Out-parameters: GetVOD, GetOcc and GetRepOcc write raw pointers and never
/// release what the parameter held (GetVOD refuses a non-null one);
/// GetTruncatedVOD replaces a smart reference, which releases what it held.
///
/// Cost: one pointer; copying and assignment share the descriptor (one
/// reference), they never copy it. Below, n is the length of the wrapped
/// path and d the depth of an occurrence in its tree. Used by one thread at
/// a time.
class ExportedByZYNEscSystemItf ZYNEscVODWrapper {
 public:
  /// The descriptor of an occurrence: its path of instances, topmost first
  /// (instances that offer no ZYNIPLMComponent are left out); for a root
  /// occurrence an empty path and the occurrence's reference. Empty only
  /// when no descriptor can be made; a setter's result is not looked at.
  /// Cost: climbs to the root, O(d).
  ZYNEscVODWrapper(ZYNIPLMNavOccurrence& iOcc);
  /// The descriptor of the occurrence the representation occurrence lies
  /// under, with the representation as representation component. Empty
  /// without father, without a representation offering ZYNIPLMComponent,
  /// when no descriptor can be made or when it refuses the representation.
  /// Cost: that of the occurrence's descriptor, O(d).
  ZYNEscVODWrapper(ZYNIPLMNavRepOccurrence& iRepOcc);
  /// The virtual object's path (null components left out), representation
  /// component and reference. Empty for a null object, an empty or
  /// unreadable path, or a failed read or write. Cost: O(path length).
  ZYNEscVODWrapper(ZYNIOmbVirtualObject* ipVirtualObject);
  /// Shares iVOD itself (one reference): later changes to it are seen. O(1).
  ZYNEscVODWrapper(const PLMIOmbVirtualObjectDescriptor& iVOD);
  /// Shares the source's descriptor, or is empty like it. O(1).
  ZYNEscVODWrapper(const ZYNEscVODWrapper& iOther);
  /// Releases the descriptor. O(1) unless it is the last reference.
  virtual ~ZYNEscVODWrapper();
  /// Shares the source's descriptor (empty when the source is), releasing
  /// the one held before. O(1).
  ZYNEscVODWrapper& operator=(const ZYNEscVODWrapper& iOther);

  /// True when the wrapper holds no descriptor (see above). O(1).
  bool IsEmpty() const;

  /// A new independent copy of the descriptor for the caller (path,
  /// representation component, reference, auxiliary vector and object).
  /// opVOD must be null on entry, so nothing is released:
  /// E_INVALIDARG when opVOD is not null on entry (left unchanged);
  /// E_UNEXPECTED with opVOD null when the wrapper is empty or the copy
  /// fails; S_OK otherwise. Cost: a new descriptor, O(n + auxiliary items).
  HRESULT GetVOD(PLMIOmbVirtualObjectDescriptor*& opVOD) const;
  /// Prints nothing. O(1).
  void Dump() const;

  /// 1 when ipVOD is not null and every criterion selected in iCriteria
  /// holds (asked in bit order, stopping at the first that fails), else 0.
  /// A mask without criteria gives 1 for any non-null ipVOD. Cost: at most
  /// five comparisons of the descriptor.
  unsigned char IsEqual(PLMIOmbVirtualObjectDescriptor* ipVOD,
                        ZYNEscVODCriteria iCriteria) const;
  /// The same against iWrapper's descriptor; 0 when iWrapper is empty.
  /// Same cost.
  unsigned char IsEqual(const ZYNEscVODWrapper& iWrapper,
                        ZYNEscVODCriteria iCriteria) const;
  /// The first 1-based position at or after iStartIndex (below 1: from 1)
  /// whose descriptor is not null and equal under iCriteria, or 0 (also for
  /// a start past the end). Cost: one IsEqual per entry looked at, O(size).
  int GetLocationInList(const ZYNOmxList<PLMIOmbVirtualObjectDescriptor>& iList,
                        ZYNEscVODCriteria iCriteria,
                        const int& iStartIndex) const;
  /// S_OK when ipVOD designates the wrapped object from a reference further
  /// down its path: the flagged conditions hold (iCheckA: condition A,
  /// iCheckB: condition B) and either the descriptor accepts it outright or
  /// its path is a tail of the wrapped path (an empty path is one). S_FALSE
  /// otherwise, and for a null ipVOD. Cost: reads both paths, O(n).
  HRESULT IsSubVOD(PLMIOmbVirtualObjectDescriptor* ipVOD,
                   const unsigned char& iCheckA,
                   const unsigned char& iCheckB) const;

  /// The occurrence, in the tree that contains ipOcc (searched from its
  /// root), that the descriptor designates; opOcc is written only on S_OK,
  /// with one reference, and what it held is not released. E_INVALIDARG for a
  /// null ipOcc; the code of a failed path read; E_FAIL when no occurrence
  /// matches. Cost: climbs to the root, then lists the children of each
  /// occurrence on the way down: O(d + sum of the fan-outs along the path).
  HRESULT GetOcc(ZYNIPLMNavOccurrence* ipOcc,
                 ZYNIPLMNavOccurrence*& opOcc) const;
  /// The representation occurrence under GetOcc's occurrence whose
  /// representation is the descriptor's representation component; written
  /// only on S_OK, with one reference, and what it held is not released. E_FAIL
  /// without representation component (checked first) or without a match;
  /// GetOcc's failure code; E_UNEXPECTED when GetOcc succeeds without an
  /// occurrence. Cost: GetOcc plus one listing of representation occurrences.
  HRESULT GetRepOcc(ZYNIPLMNavOccurrence* ipOcc,
                    ZYNIPLMNavRepOccurrence*& opRepOcc) const;

  /// A new descriptor of the wrapped object relative to the parent
  /// occurrence: the wrapped path below the parent's instance (the whole
  /// path when the parent stands for the root reference), with the wrapped
  /// representation component and reference. Each failure writes one report
  /// through the trace service and gives E_INVALIDARG (empty wrapper or null
  /// parent), E_FAIL or the failing call's code; osrTruncatedVOD is replaced
  /// once the new descriptor is made, and untouched before. The wrapped path
  /// is walked over all its items: a null item neither ends the walk nor
  /// is dropped below the parent. Cost: O(n) and a new descriptor.
  HRESULT GetTruncatedVOD(
      const ZYNIPLMNavOccurrence* ipParentOccToTruncatePath,
      ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& osrTruncatedVOD) const;
  /// Puts in front of ioVOD's path the wrapped instances above ioVOD's root
  /// reference, so that ioVOD starts from the wrapped root. S_OK (also when
  /// an empty path already designates the wrapped root); E_FAIL when no
  /// place is found; E_UNEXPECTED when ioVOD has no root reference or a
  /// wrapped item is no instance; the failing call's code when either path
  /// cannot be read or ioVOD's path cannot be written. ioVOD changes only on
  /// S_OK. Cost: O(n + length of ioVOD's path).
  HRESULT CompleteTopOfVOD(PLMIOmbVirtualObjectDescriptor& ioVOD) const;

 private:
  // Each returns a descriptor carrying one reference for the caller, or
  // null.
  PLMIOmbVirtualObjectDescriptor* m_GetVODFromOcc(
      ZYNIPLMNavOccurrence& iOcc) const;
  PLMIOmbVirtualObjectDescriptor* m_GetVODFromRepOcc(
      ZYNIPLMNavRepOccurrence& iRepOcc) const;
  PLMIOmbVirtualObjectDescriptor* m_CreateVODWithVirtualObject(
      ZYNIOmbVirtualObject* ipVirtualObject) const;
  PLMIOmbVirtualObjectDescriptor* m_GetVODCopy(
      PLMIOmbVirtualObjectDescriptor& iVOD) const;

  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> m_srVOD;
};
