#pragma once
// The window of an equation: a named-object window whose Estimate button
// and Proc > Specify/Estimate... open the "Equation Estimation" sheet on
// the equation's own specification, estimate, and show the output.

#include "gui/windows/nob_window.h"

namespace tamrix {

class Equation;

class TEquationWindow final : public gui::TNOBWindow {
 public:
  TEquationWindow(Equation& equation, workbook* book);
  // The sheet and the estimation until one succeeds or the user cancels; a
  // cancel is no error, and an estimated equation shows its output.
  void estimate() override;

 private:
  Equation& equation_;
};

// Equations open in their own window class; later calls change nothing.
void installEquationWindow();

}  // namespace tamrix
