#pragma once
// The option set of equations on panel pages: the shared panel and pool
// options, and what only panels have — first differences and orthogonal
// deviations (with GMM), the instrument weighting option "GMM=" and the
// level-period flag. PanelEstTran is the set of the panel estimation dialog,
// which knows from the specification text whether starting values and
// derivatives apply.

#include <string>

#include "estimation/dialogs/tscx_eq_tran.h"

namespace tamrix {

class Equation;

class PanelEqTran : public TsCxEqTran {
 public:
  PanelEqTran() = default;
  // The method kind from the equation's method: LS, TSLS or GMM.
  explicit PanelEqTran(const Equation& equation);

  void readOptions(const EquationOptions* options) override;
  // 1 first differences, 2 orthogonal deviations, else 0.
  int32_t transformCode() const;

  int32_t levelPer = 0;

 protected:
  void appendOwnOptions(const EquationOptions& incoming, bool manageDisplay,
                        std::vector<std::string>& out) const override;
};

class PanelEstTran : public PanelEqTran {
 public:
  // usesStarting: the specification is nonlinear or has ARMA terms, so
  // starting values matter; usesDerivs: it is nonlinear.
  PanelEstTran(const Equation& equation, bool usesStarting, bool usesDerivs)
      : PanelEqTran(equation), usesStarting_(usesStarting), usesDerivatives_(usesDerivs) {}
  bool usesStartingValues() const override { return usesStarting_; }
  bool usesDerivatives() const override { return usesDerivatives_; }

 private:
  bool usesStarting_;
  bool usesDerivatives_;
};

}  // namespace tamrix
