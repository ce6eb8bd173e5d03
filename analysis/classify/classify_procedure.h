#pragma once
// The series CLASSIFY procedure: the series' values in the sample put into
// bins, the output series holding each observation's bin index, edge or
// midpoint, and a value map naming each index by its interval.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class ClassifyOptTrans;
class series;
class viewObject;
class vstring;

// Codes of values[obs] for the observations (NA where none), and the
// labels of the categories. False with the error pending.
[[nodiscard]] bool classifyByOptions(std::span<const double> values, std::span<const int32_t> observations,
                                     const ClassifyOptTrans& options, std::vector<double>& codes,
                                     std::vector<std::string>& labels);

// The procedure; null always (it makes objects, not a view). A source taken
// with a lag (negative) or lead (positive), as a group member may be, is
// classified by its shifted values.
viewObject* classifyProc(series& source, std::span<const vstring> options, const vstring& arguments,
                         int32_t lag = 0);

// Installs the series entry.
void registerClassifyEntry();

}  // namespace tamrix
