#pragma once
// The data commands GENR, FORMULA, FRML, SORT, SMPL and DATA
// (CommandProcessor::genrCommand and its siblings).

namespace tamrix {

class sample;
class vstring;

// Puts the handlers beside their words; start-up calls it.
void registerDataCommands();

// SMPL with the text applied to the sample object: the sample's SET
// procedure; an empty text asks for the range in the sample dialog.
void setSampleByCommand(sample& target, const vstring& text);

}  // namespace tamrix
