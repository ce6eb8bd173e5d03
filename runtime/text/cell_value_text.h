#pragma once
// How a text typed into a cell of a numeric object becomes a number. Start-up
// installs the reader that evaluates the text as an expression; without one
// reading a cell is an internal error.

#include "runtime/text/vstring.h"

namespace tamrix {

// The value of the text into `value`; false, with the reading's error
// pending, when the text has none.
using CellValueReader = bool (*)(const vstring& text, double& value);

// Installs a reader (null: none) and answers the one it replaces.
CellValueReader installCellValueReader(CellValueReader reader);
[[nodiscard]] bool readCellValueText(const vstring& text, double& value);

}  // namespace tamrix
