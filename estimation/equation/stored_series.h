#pragma once
// Values that an equation's view or procedure saves as a series of the
// current page: an existing series of the name receives them, else a new
// series takes the name; a name held by another kind of object is refused.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class Equation;

// The values by page observation (NA past their end). A name held by an
// object that is no series is error `clashError` with the name. With an
// equation, the series records `history` + " from equation NAME" over the
// equation's sample.
bool storeEquationSeries(const std::string& name, const std::vector<double>& values, int32_t clashError,
                         const Equation* equation = nullptr, const std::string& history = {});

}  // namespace tamrix
