#pragma once
// The READ and WRITE procedures of matrices and pools, as the entries of the
// view table that their procedures call.

namespace tamrix {

void installReadWriteProcedures();

}  // namespace tamrix
