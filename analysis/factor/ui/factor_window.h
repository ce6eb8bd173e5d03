#pragma once
// The window of a factor object: the named-object window whose estimate
// action runs the estimation with the specification dialog.

#include <memory>

#include "gui/windows/nob_window.h"

namespace tamrix {

class FactorAnalysis;

// The window of a factor object.
class TFactAnalysisWindow final : public gui::TNOBWindow {
 public:
  TFactAnalysisWindow(FactorAnalysis& object, workbook* book);

  // The estimation with its dialog; a cancel leaves the object as it was
  // and no error, a success shows the estimation output.
  void estimate() override;

 private:
  FactorAnalysis& factor_;
};

// Makes factor objects open in their own window class.
void installFactorWindow();

}  // namespace tamrix
