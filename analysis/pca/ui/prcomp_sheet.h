#pragma once
// The "Principal Components" sheet of groups and matrices: the display page
// of a view or the output page of a procedure, then the covariance page.

namespace tamrix {

// Installs the sheet the principal components views and procedures run.
void installPrCompSheet();

}  // namespace tamrix
