#pragma once
// The window of the "Factor Specification" dialog ("FACT_SPEC"): the
// estimation page over a factor specification with its change rules.

namespace tamrix {

// Registers the dialog that answers the factor object's specification
// requests.
void installFactorSpecSheet();

}  // namespace tamrix
