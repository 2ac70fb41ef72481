// Loading a dictionary of activation variables: the record built from its
// component, checked, then registered among the loaded ones.
#pragma once

#include "ZYNEscVariableDico.h"

namespace zyn::variables {

// Frees a dictionary record (null allowed; its info records were deleted
// when it was loaded). Linear in its variables.
void DeleteDico(struct_EscVariableDico* ipDico);

}  // namespace zyn::variables
