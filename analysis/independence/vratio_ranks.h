#pragma once
// The ranks behind the rank and rank score variance ratio tests, through
// the program's one multi-key sort.

namespace tamrix {

// Installs the ranking that the variance ratio tests read.
void registerVratioRanks();

}  // namespace tamrix
