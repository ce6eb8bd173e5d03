#pragma once
// The command entries of equations: the estimation words and the EQUATION
// declaration, installed at start-up.

namespace tamrix {

void registerEstimationCommands();

}  // namespace tamrix
