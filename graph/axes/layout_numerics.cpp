/*
 * Stateless numeric helpers for laying out axes, plus a pass that prepares a graph's layers.
 */
#include "graph/axes/layout_numerics.h"

#include <cmath>
#include <numbers>

#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"

namespace tamrix {

int32_t decimalExponent(double& value) {
  int32_t exponent = 0;
  if (!std::isfinite(value)) return 0;
  // Exactly 10 is left alone with exponent 0, while 250 becomes 2.5 with exponent 2.
  while (std::fabs(value) > 10) {
    value /= 10;
    ++exponent;
  }
  if (value != 0) {
    while (std::fabs(value) < 1) {
      value *= 10;
      --exponent;
    }
  }
  return exponent;
}

double periodOffset(double start, double value, double period) {
  return value - period * std::floor(value / period) + (period * std::ceil(start / period) - start);
}

double labelAngleRadians(int32_t angle, int32_t mode) {
  // The shift by 7 before the truncating division rounds to the nearest multiple: 40 gives 47 / 15
  // * 15 = 45.
  if (angle != 0) angle = (angle + (angle > 0 ? 7 : -7)) / 15 * 15;
  const double m = std::abs(angle);
  const double degrees = mode == 0 || mode == 1 ? 90 - m : m;
  return degrees * std::numbers::pi / 180;
}

int32_t prepareAllLayers(Graph& graph, int32_t initial) {
  int32_t result = initial;
  for (int32_t i = 0; i < graph.layerCount(); ++i) result = graph.layer(i)->prepareElements();
  return result;
}

}  // namespace tamrix
