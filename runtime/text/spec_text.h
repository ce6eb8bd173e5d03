#pragma once
// Reading a PARAM statement. The other helpers of specification texts are
// operations of vstring and command.

namespace tamrix {

class command;

// Sets starting values of coefficient vectors of the active page from a
// statement such as "PARAM C(1) .5 C(3) 2" (a bare number n stands for
// C(n)). Stops at the first error: 88 for a statement it cannot read, 119
// for an index outside the vector; values set before stay set.
void applyParamStatement(command& statement);

}  // namespace tamrix
