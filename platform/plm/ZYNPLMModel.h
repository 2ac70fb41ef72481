/// @file
/// A small in-memory product structure: references, instances that place a
/// reference inside a father reference, representations of references,
/// navigated trees of occurrences expanded from a root reference, virtual
/// objects and descriptors.
///
/// Ownership: the model holds its references, instances and representations
/// and gives them back when destroyed; any object that a caller or another
/// object still holds stays valid. A tree of occurrences lives as long as
/// someone holds one of its occurrences: each occurrence holds its father,
/// and a father hands out the same child object as long as that child lives.
#pragma once

#include <memory>

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNBaseUnknown.h"
#include "ZYNOmx.h"

class ZYNIPLMComponent;
class ZYNIPLMNavInstance;
class ZYNIPLMNavOccurrence;
class ZYNIOmbVirtualObject;
class ZYNOmxBaseVector;

/// Offered by every model object (reference, instance, representation).
class ZYN_PLATFORM_API ZYNIPLMModelObject : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMModelObject() override;
  /// The interface's identifier.
  static const GUID& ClassId();
  /// The name given at creation.
  virtual const char* GetName() const = 0;
};

class ZYNPLMModelData;

/// The model: builds references, instances and representations, and
/// expands navigated trees from a reference.
class ZYN_PLATFORM_API ZYNPLMModel {
 public:
  /// An empty model.
  ZYNPLMModel();
  /// Releases what the model holds and unlinks references from their
  /// instances and representations, so that nothing keeps itself alive.
  ~ZYNPLMModel();
  ZYNPLMModel(const ZYNPLMModel&) = delete;
  ZYNPLMModel& operator=(const ZYNPLMModel&) = delete;

  /// A new reference (it offers ZYNIPLMModelObject). This pointer, and
  /// those AddInstance and AddRepresentation return, are the model's,
  /// without a reference for the caller; they stay valid while the model
  /// lives.
  ZYNBaseUnknown* AddReference(const char* iName);
  /// A new instance placing ipPlacedRef inside ipFatherRef, after the
  /// father's earlier instances. It offers ZYNIPLMNavInstance,
  /// ZYNIPLMComponent and ZYNIPLMModelObject. Null when either reference is
  /// not one of this model's.
  ZYNIPLMNavInstance* AddInstance(ZYNBaseUnknown* ipFatherRef,
                                  ZYNBaseUnknown* ipPlacedRef,
                                  const char* iName);
  /// A new representation of ipRef, after its earlier ones (offers
  /// ZYNIPLMComponent and ZYNIPLMModelObject). Null when ipRef is not one
  /// of this model's.
  ZYNIPLMComponent* AddRepresentation(ZYNBaseUnknown* ipRef, const char* iName);

  /// The root occurrence of a new navigated tree expanded from ipRootRef,
  /// with one reference for the caller; null when ipRootRef is not one of
  /// this model's. Children are made when first listed: each step down
  /// costs the father's fan-out.
  ZYNIPLMNavOccurrence* ExpandTree(ZYNBaseUnknown* ipRootRef);

 private:
  std::unique_ptr<ZYNPLMModelData> m_pData;
};

/// A new virtual object with the given path (items in order, nulls kept),
/// representation component and reference (both may be null); one
/// reference for the caller.
ZYN_PLATFORM_API ZYNIOmbVirtualObject* ZYNPLMCreateVirtualObject(
    const ZYNOmxBaseVector& iPath, ZYNIPLMComponent* ipRep,
    ZYNBaseUnknown* ipReference);

/// A new model descriptor (empty path, no values). Never empty.
ZYN_PLATFORM_API ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>
ZYNPLMMakeModelDescriptor();

/// The name of a model object, or "" when it offers none.
ZYN_PLATFORM_API const char* ZYNPLMNameOf(IUnknown* ipObject);
