#pragma once
// How a text typed into a cell of a numeric object becomes a number. The
// evaluator of compiled expressions installs the reader that evaluates the
// text as an expression; the one built in reads a number, or "NA".

#include "runtime/text/vstring.h"

namespace tamrix {

// The value of the text into `value`; false, with the reading's error
// pending, when the text has none.
using CellValueReader = bool (*)(const vstring& text, double& value);

// Installs a reader (null: the built-in one) and answers the one it replaces.
CellValueReader installCellValueReader(CellValueReader reader);
[[nodiscard]] bool readCellValueText(const vstring& text, double& value);

}  // namespace tamrix
