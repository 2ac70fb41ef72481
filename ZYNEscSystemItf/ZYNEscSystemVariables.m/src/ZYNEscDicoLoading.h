// Loading a dictionary of activation variables: the record built from its
// component, checked, then registered among the loaded ones.
#pragma once

#include "ZYNEscVariableDico.h"

namespace zyn::variables {

// Frees a dictionary record and its info records (null allowed). Linear in
// the records.
void DeleteDico(struct_EscVariableDico* ipDico);

}  // namespace zyn::variables
