/// @file
/// The virtual object descriptor: designates one object of a product
/// structure by a path of instances, a reference and a representation
/// component.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNOmx.h"

class ZYNIPLMComponent;
class ZYNOmxBaseVector;

/// The interface of a virtual object descriptor (see the file's
/// description).
///
/// The model's descriptor compares as follows (sameness is ZYNComCmp; two
/// absent values are the same):
///  - criterion 1: same path (same length, same instance at each position);
///  - criterion 2: same reference;
///  - criterion 3: same representation component;
///  - criterion 4: same root reference (both without one count as the same);
///  - criterion 5: same auxiliary object;
///  - sub-descriptor condition A: same representation component;
///  - sub-descriptor condition B: same reference;
///  - AcceptsAsSubVOD: same path, reference and representation component.
///
/// Out-values carry one reference for the caller; null means none. The
/// setters take references of their own and release what they replace.
class ZYN_PLATFORM_API PLMIOmbVirtualObjectDescriptor : public ZYNBaseUnknown {
 public:
  ~PLMIOmbVirtualObjectDescriptor() override;
  /// The interface's identifier.
  static const GUID& ClassId();

  /// A new descriptor with an empty path and no values, or an empty smart
  /// reference when it cannot be made. Made by ZYNPLMMakeModelDescriptor
  /// unless a test has put another factory in its place.
  static ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> MakeEmptyDescriptor();

  /// Sets the representation component (null: none).
  virtual HRESULT SetRepComponent(ZYNIPLMComponent* ipRep) = 0;
  /// Sets the reference (null: none).
  virtual HRESULT SetReference(ZYNBaseUnknown* ipReference) = 0;
  /// Non-zero when the other descriptor counts as a sub-descriptor of this
  /// one without comparing paths. An empty smart reference gives 0.
  virtual unsigned char AcceptsAsSubVOD(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) = 0;
  ///@{
  /// Non-zero when the sub-descriptor condition A (or B) holds against the
  /// other descriptor (see above). An empty smart reference gives 0.
  virtual unsigned char MatchesSubVODConditionA(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) = 0;
  virtual unsigned char MatchesSubVODConditionB(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) = 0;
  ///@}
  /// Sets the auxiliary object (null: none).
  virtual HRESULT SetAuxiliaryObject(ZYNBaseUnknown* ipObject) = 0;
  /// Appends the path's components, top first, to ioPath.
  virtual HRESULT GetPath(ZYNOmxBaseVector& ioPath) = 0;
  /// The path becomes iPath's items, in order.
  virtual HRESULT SetPath(const ZYNOmxBaseVector& iPath) = 0;
  /// The representation component, or null.
  virtual HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) = 0;
  /// The reference's interface iIID (CLSID_ZYNBaseUnknown: its
  /// implementation pointer); null when unset or not offered.
  virtual HRESULT GetReference(ZYNBaseUnknown*& opReference,
                               const GUID& iIID) = 0;
  /// The father reference of the path's first instance; for an empty path,
  /// the descriptor's reference. E_FAIL with null when the first item is
  /// null or no instance, or when an empty path has no reference.
  virtual HRESULT GetRootReference(ZYNBaseUnknown*& opRootRef) = 0;
  ///@{
  /// One byte, non-zero when both descriptors agree on criterion 1, 2 or 3
  /// (see above). A null other descriptor gives 0.
  virtual unsigned char MatchesCriterion1(
      PLMIOmbVirtualObjectDescriptor* ipOther) = 0;
  virtual unsigned char MatchesCriterion2(
      PLMIOmbVirtualObjectDescriptor* ipOther) = 0;
  virtual unsigned char MatchesCriterion3(
      PLMIOmbVirtualObjectDescriptor* ipOther) = 0;
  ///@}
  /// Appends the auxiliary vector's items to ioVector.
  virtual HRESULT GetAuxiliaryVector(ZYNOmxBaseVector& ioVector) = 0;
  /// The auxiliary vector becomes iVector's items, in order.
  virtual HRESULT SetAuxiliaryVector(const ZYNOmxBaseVector& iVector) = 0;
  /// The auxiliary object, or null.
  virtual HRESULT GetAuxiliaryObject(ZYNBaseUnknown*& opObject) = 0;
  ///@{
  /// One byte, non-zero when both descriptors agree on criterion 4 or 5
  /// (see above). A null other descriptor gives 0.
  virtual unsigned char MatchesCriterion4(
      PLMIOmbVirtualObjectDescriptor* ipOther) = 0;
  virtual unsigned char MatchesCriterion5(
      PLMIOmbVirtualObjectDescriptor* ipOther) = 0;
  ///@}
};
