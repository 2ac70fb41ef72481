// Identifiers of the product-structure interfaces.
#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNIOmbVirtualObject.h"
#include "ZYNIPLMComponent.h"
#include "ZYNIPLMNavInstance.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNIPLMNavRepOccurrence.h"
#include "ZYNPLMModel.h"

// Gives seven interfaces their identifier and their out-of-line destructor through one macro. The
// identifier is a static inside ClassId(), so repeated calls return the same object, and a static
// initialiser in another source file can ask for it whatever the initialisation order. The macro
// ends without a semicolon, which each use supplies.
#define ZYN_PLM_CLASS_ID(CLS, D1, D2, D3, B0, B1, B2, B3, B4, B5, B6, B7)    \
  const GUID& CLS::ClassId() {                                               \
    static const GUID s_Id = {D1, D2, D3, {B0, B1, B2, B3, B4, B5, B6, B7}}; \
    return s_Id;                                                             \
  }                                                                          \
  CLS::~CLS() = default

ZYN_PLM_CLASS_ID(ZYNIPLMComponent, 0x6b1e0a01, 0x3c2d, 0x4f10, 0x9a, 0x11, 0x20,
                 0x33, 0x44, 0x55, 0x66, 0x01);
ZYN_PLM_CLASS_ID(ZYNIPLMNavInstance, 0x6b1e0a02, 0x3c2d, 0x4f10, 0x9a, 0x11,
                 0x20, 0x33, 0x44, 0x55, 0x66, 0x02);
ZYN_PLM_CLASS_ID(ZYNIPLMNavOccurrence, 0x6b1e0a03, 0x3c2d, 0x4f10, 0x9a, 0x11,
                 0x20, 0x33, 0x44, 0x55, 0x66, 0x03);
ZYN_PLM_CLASS_ID(ZYNIPLMNavRepOccurrence, 0x6b1e0a04, 0x3c2d, 0x4f10, 0x9a,
                 0x11, 0x20, 0x33, 0x44, 0x55, 0x66, 0x04);
ZYN_PLM_CLASS_ID(ZYNIOmbVirtualObject, 0x6b1e0a05, 0x3c2d, 0x4f10, 0x9a, 0x11,
                 0x20, 0x33, 0x44, 0x55, 0x66, 0x05);
ZYN_PLM_CLASS_ID(PLMIOmbVirtualObjectDescriptor, 0x6b1e0a06, 0x3c2d, 0x4f10,
                 0x9a, 0x11, 0x20, 0x33, 0x44, 0x55, 0x66, 0x06);
// ZYNPLMNameOf queries for this identifier and then casts the result to ZYNIPLMModelObject, so no
// other interface may share it.
ZYN_PLM_CLASS_ID(ZYNIPLMModelObject, 0x6b1e0a07, 0x3c2d, 0x4f10, 0x9a, 0x11,
                 0x20, 0x33, 0x44, 0x55, 0x66, 0x07);
