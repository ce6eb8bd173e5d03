#pragma once
// Solvers of dense matrix objects that are not members of the object: the
// inverse of a dense object read as symmetric.

namespace tamrix {

class BaseMatrix;

// The inverse of this square dense object read as symmetric (its lower
// triangle, unchecked) by the symmetric inverse, written back with both
// triangles. Error 124 for a non-square object, 15 for a singular one; on
// error the object keeps its values.
void invertSymmetricFull(BaseMatrix& m);

}  // namespace tamrix
