#pragma once
// The window of a likelihood object: the named-object window whose
// Estimate button runs the Estimate dialog ("LOGL_ESTIMATE") and estimates,
// whose Spec and Stats buttons show the editable text and the output, and
// which can insert a text file into the specification.

#include <cstdint>

#include "estimation/ui/specification_window.h"

namespace tamrix {

class MLEobject;

// The window of a likelihood object.
class TLogLWindow final : public TSpecificationObjectWindow {
 public:
  TLogLWindow(MLEobject& object, workbook* book);

  void estimate() override { (void)estimateFromBar(); }
  // 0 when the dialog was cancelled, else 1 after the estimation (shown on
  // the output view, or on the specification with the error shown).
  int32_t estimateFromBar();
  // Appends a chosen text file to the specification and drops the estimates.
  void loadTextFromFile() override;

 private:
  MLEobject& object_;
};

// Makes likelihood objects open in their own window class, and registers
// the Estimate dialog.
void installLoglWindow();

}  // namespace tamrix
