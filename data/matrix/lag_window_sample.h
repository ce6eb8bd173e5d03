#pragma once
// A copy of a sample narrowed to where a variable list's lags and leads
// exist, as a group made into a matrix uses it. The samples, which stand
// above the matrix objects, install the maker at start-up.

#include <cstdint>
#include <memory>

namespace tamrix {

class vsample;

using LagWindowSampleMaker = std::unique_ptr<vsample> (*)(const vsample& given, int32_t minLag,
                                                          int32_t maxLead);
// Installs the maker and answers the one it replaces.
LagWindowSampleMaker installLagWindowSampleMaker(LagWindowSampleMaker maker);
// The narrowed copy; null with an error pending (internal error 500 when no
// maker is installed).
std::unique_ptr<vsample> makeLagWindowSample(const vsample& given, int32_t minLag, int32_t maxLead);

}  // namespace tamrix
