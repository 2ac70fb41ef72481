/*
 * Asks the variable on each call; otherwise 2.1 kg, rounded up to 3, costs 11.
 */
#include "Shipping.h"

#include <cmath>

#include "ZYNEscVariablesManager.h"

int ShippingCost(double iWeightKg) {
  if (ZYNEscVariablesManager::IsActive("Checkout", "FreeShipping")) return 0;
  return 5 + 2 * static_cast<int>(std::ceil(iWeightKg));
}
