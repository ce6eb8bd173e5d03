#pragma once
// The starting values that a distribution fit takes from the user (option
// "S"): the leading elements of the active page's coefficient vector C,
// read and never written, so that C keeps its values after the fit.

namespace tamrix {

void installPageCoefficientSource();

}  // namespace tamrix
