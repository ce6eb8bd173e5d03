#pragma once
// Saving the numbers of a view (a table of roots, a correlogram, impulse
// responses...) as a matrix object of the active page.

namespace tamrix {

class Matrix;
class vstring;

// Nothing for an empty name (null). A matrix object of that name takes the
// source's shape and elements; otherwise a new matrix copying the source
// enters the page under the name. Either is touched, and when object
// history is recorded its label gets the remark over the sample. Null, with
// the error pending, when the object could not be sized or named. The name
// has already been checked by the caller.
Matrix* storeMatrixAs(const vstring& name, const Matrix& source, const vstring& remark, const vstring& sample);

}  // namespace tamrix
