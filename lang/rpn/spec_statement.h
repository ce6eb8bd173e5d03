#pragma once
// The split of a specification statement into its parts: what follows "@ "
// (instruments, or the rest of a model or system line), the sides of its
// top-level "=", and a trailing bracketed term joined by "+" (the residual
// label of a system or likelihood line). Jacobians and analytic derivatives
// all read statements through this one splitter.

#include "runtime/text/vstring.h"

namespace tamrix {

struct SpecStatementParts {
  vstring left;     // the whole statement when it has no "="
  vstring right;    // empty when it has no "="
  vstring bracket;  // inside the trailing [ ]; empty without one
  vstring rest;     // after "@ "; empty without it
  bool hasEquals = false;
};

// Parts are trimmed. False with error 701 "Unmatched [ ]" for unbalanced
// brackets, or 702 "Illegal syntax for [] term" for a bracketed term
// anywhere but last on the right and joined by "+". Quoted text is skipped.
[[nodiscard]] bool splitSpecStatement(const vstring& text, SpecStatementParts& parts);

}  // namespace tamrix
