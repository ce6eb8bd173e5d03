#pragma once
// The error a likelihood object (a likelihood or a state space) reports a
// fault of its specification with, and of what its lines give at the
// coefficients: error 1912, "Invalid specification", followed by the
// detail as a sentence of its own.

#include <string>

namespace tamrix {

// Error 1912 with the detail (unless an error is pending); false.
bool invalidSpecification(const std::string& detail);

}  // namespace tamrix
