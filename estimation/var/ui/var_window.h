#pragma once
// The window of a VAR: a named-object window whose Estimate button and
// Proc > Specify/Estimate... open the "VAR Specification" sheet on the
// VAR's own specification, estimate, and show the output.

#include "gui/windows/nob_window.h"

namespace tamrix {

class VAR;

class TVARWindow final : public gui::TNOBWindow {
 public:
  TVARWindow(VAR& var, workbook* book);
  // The sheet on the VAR's kind and lists, then the estimation: the output
  // after one, the VAR as it was after a cancel or a failure (which is
  // shown).
  void estimate() override;

 private:
  VAR& var_;
};

// VARs open in their own window class; later calls change nothing.
void installVARWindow();

}  // namespace tamrix
