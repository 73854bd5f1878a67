#pragma once
// Rounding of drawing coordinates: to the nearest integer, halves to even.
// A value that is not finite counts as 0, and the result is kept far inside
// the int range, so no conversion is ever undefined.

int NearInt(double x);
