#pragma once
// The window of the coefficient ellipse dialog ("EQ_CONFIDENCE_ELLIPSE"):
// the coefficient expressions, the confidence levels and how the
// individual intervals show.

namespace tamrix {

void installEllipseDialog();

}  // namespace tamrix
