// A module's code behind an activation variable: shipping is free while the
// variable FreeShipping of the dictionary Checkout is active.
#pragma once

// The shipping cost of an order of iWeightKg kilograms: 0 with free
// shipping, else 5 plus 2 per started kilogram.
int ShippingCost(double iWeightKg);
