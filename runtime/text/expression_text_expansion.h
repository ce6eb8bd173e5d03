#pragma once
// The replacements that the command scanner makes in an expression text
// (brace names, then, while a program runs, program variables), as the
// floors below the command language ask for them: a series formula is
// expanded as a typed expression would be. The command language installs its
// replacement at start-up; without one, expanding is error 500.

namespace tamrix {

class vstring;

// Replaces in place; the replacement's error pending when it fails.
using ExpressionTextExpander = void (*)(vstring& text);

// Installs the replacement (null: none) and returns the one it replaces.
ExpressionTextExpander installExpressionTextExpander(ExpressionTextExpander expander);

// Through the installed replacement; nothing happens while an error is
// pending.
void expandExpressionText(vstring& text);

}  // namespace tamrix
