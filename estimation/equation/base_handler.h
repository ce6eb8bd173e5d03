#pragma once
// What every handler is to the optimizer, and the handlers an equation
// builds and the work it runs over them, which the estimation handlers
// install: the equation object stands below them and reaches them only
// through these slots.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/keywords/equation_procedure_codes.h"

namespace tamrix {

class Equation;
class sample;
class viewObject;
class vstring;

// What the optimizer reads of every handler.
class BaseHandler {
 public:
  virtual ~BaseHandler();
  // The parameters the optimizer moves.
  virtual int32_t parameterCount() const { return static_cast<int32_t>(coefficients.size()); }
  // Adds an estimation message (the optimizer's closing lines) to the
  // results. A handler without a results table of its own (the work objects
  // of a method) keeps them in `messages` for the equation's handler.
  virtual void message(const std::string& text) { messages.push_back(text); }
  // The scale of a parameter's change from a to b in the optimizer's
  // convergence test: max(0.5, (|a| + |b|)/2) unless a method measures its
  // steps otherwise.
  virtual double convergenceScale(double a, double b) const;

  // The number of by-list variables the handler's method reads from the
  // specification; the single-equation methods of this version take none.
  virtual int32_t byListCount() const { return 0; }
  // The ARMA terms of the specification, AR and SAR first, then MA and SMA,
  // each as its word and lag ("AR(1) SMA(4)"); empty without terms. It
  // reads the specification as an estimation would.
  virtual std::string armaTermText() { return {}; }

  void* optimizer = nullptr;
  std::vector<std::string> messages;
  std::vector<double> coefficients;
  // Packed by columns of the lower triangle, parameterCount() square.
  std::vector<double> coefCovariance;
};

// The handler of equations on panel pages, installed by the panel estimators.
using PanelHandlerFactory = BaseHandler* (*)(Equation& equation, int32_t estimating, int32_t rebuildTexts,
                                             int32_t saveCoefficients);
PanelHandlerFactory installPanelHandlerFactory(PanelHandlerFactory factory);
PanelHandlerFactory panelHandlerFactory();

// What an equation runs over the handler of an ordinary page, which the
// estimation handler installs (registerEquationHandler). Without them an
// equation builds no handler (error "not yet implemented").
struct EquationHandlerHooks {
  // The handler of the equation's method; the three flags are those of
  // Equation::makeHandler.
  BaseHandler* (*make)(Equation& equation, int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients,
                       int32_t handlerOption) = nullptr;
  // Runs the estimate of a handler the equation built over the base sample
  // (the equation's sample text when null): 0 on success; 1 for a handler
  // that does not estimate.
  int32_t (*estimate)(BaseHandler* handler, sample* base) = nullptr;
  // The series an explicit equation's handler reads, each once with its
  // lag ("Y X1 X2(-1)"); false when the sides do not compile.
  bool (*seriesText)(BaseHandler* handler, std::string& text) = nullptr;
  // The labels of the handler's variable list, dependent first; none for
  // an explicit equation.
  void (*listLabels)(BaseHandler* handler, std::vector<std::string>& labels) = nullptr;
  // The residuals of Equation::fetchResiduals over the handler of the
  // estimates, with the estimates in the coefficient vectors.
  bool (*residuals)(Equation& equation, BaseHandler* handler, std::vector<double>& residuals,
                    std::vector<bool>* included, std::vector<double>* actual, int32_t kind,
                    int32_t* armaTerms) = nullptr;
  // The FORECAST and FIT procedures.
  viewObject* (*forecast)(Equation& equation, int32_t code, std::span<const vstring> options,
                          const vstring& arguments) = nullptr;
};
// Installs the hooks and answers those they replace.
EquationHandlerHooks installEquationHandlerHooks(const EquationHandlerHooks& hooks);
const EquationHandlerHooks& equationHandlerHooks();

}  // namespace tamrix
