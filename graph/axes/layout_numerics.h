#pragma once
// Small numeric helpers of axis layout: a number split into mantissa and
// decimal exponent, a value aligned to a period, and label angles.

#include <cstdint>

namespace tamrix {

class Graph;

// Scales value into [1, 10] in absolute value by powers of ten (0 stays 0)
// and answers the power.
int32_t decimalExponent(double& value);
// value - period floor(value / period) + (period ceil(start / period) - start).
double periodOffset(double start, double value, double period);
// The label angle in radians: the angle rounded to a multiple of 15
// degrees; the vertical axes (modes 0 and 1) measure it from the vertical.
double labelAngleRadians(int32_t angle, int32_t mode);
// Lets every layer of the graph prepare its elements in layer order; the
// last layer's answer, or initial without layers.
int32_t prepareAllLayers(Graph& graph, int32_t initial);

}  // namespace tamrix
