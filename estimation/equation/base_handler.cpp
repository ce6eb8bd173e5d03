/*
 * Holds two program-wide slots, one for the panel handler factory and one for the equation hooks.
 * Installing swaps the new value in and answers the old one, so a caller can put it back later.
 */
#include "estimation/equation/base_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamrix {
namespace {

// Built on first use, so an installer may run during static initialization.
PanelHandlerFactory& panelFactorySlot() {
  static PanelHandlerFactory factory = nullptr;
  return factory;
}

EquationHandlerHooks& equationHooksSlot() {
  static EquationHandlerHooks hooks;
  return hooks;
}

}  // namespace

BaseHandler::~BaseHandler() = default;

// From 3 to 5 the scale is 4; from 0 to 0.2 the floor of 0.5 applies.
double BaseHandler::convergenceScale(double a, double b) const {
  return std::max(0.5, (std::fabs(a) + std::fabs(b)) / 2.0);
}

PanelHandlerFactory installPanelHandlerFactory(PanelHandlerFactory factory) {
  return std::exchange(panelFactorySlot(), factory);
}

PanelHandlerFactory panelHandlerFactory() { return panelFactorySlot(); }

EquationHandlerHooks installEquationHandlerHooks(const EquationHandlerHooks& hooks) {
  return std::exchange(equationHooksSlot(), hooks);
}

const EquationHandlerHooks& equationHandlerHooks() { return equationHooksSlot(); }

}  // namespace tamrix
