#pragma once
// The data commands GENR, FORMULA, FRML, SORT, SMPL and DATA
// (CommandProcessor::genrCommand and its siblings).

namespace tamrix {

// Puts the handlers beside their words; start-up calls it.
void registerDataCommands();

}  // namespace tamrix
