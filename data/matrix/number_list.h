#pragma once
// Lists of numbers typed by the user (limit values, confidence levels,
// quantile positions): each blank-delimited item is a number or expression,
// a scalar of the active page, or a matrix-like object of the page whose
// first column (every element of a vector, every observation of a series)
// is taken in.

#include <cstdint>
#include <vector>

namespace tamrix {

class vstring;

// Fills out with the list's values, sorted ascending (sortOrder > 0),
// descending (< 0) or kept in order (0). An item that is neither an object
// nor evaluates to a number fails: with reportErrors error 713 whose detail
// is contextText, ": '", the upper-cased item and "' is not a number, nor is
// it a matrix, vector, or scalar in the workfile". Nothing is written to
// out unless the whole list counted. 1 on success, 0 on failure or with an
// error pending on entry.
int32_t parseNumberListToVector(std::vector<double>& out, const vstring& listText, const vstring& contextText,
                                int32_t sortOrder, bool reportErrors);

}  // namespace tamrix
