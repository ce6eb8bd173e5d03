#pragma once
// The part of an estimation object's record that holds its plain
// coefficient results, as the likelihood and state-space records lay it
// out: int32 k, then k estimates, k start values and the k(k+1)/2 elements
// of the covariance's lower triangle by columns (doubles); int32 S and S
// statistics (int32 key, double value); int32 M and M references to the
// message strings. The coefficient names travel in the owner's fixed part.
// Every count is checked against what the record holds before anything is
// read for it; a damaged block is the format error 51.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class diskBuffer;
struct CoefficientResults;
struct ObjRef;

inline constexpr int32_t kRecordFormatError = errorcode::kNotAWorkfile;

// The bytes of the block (messages as references).
[[nodiscard]] int64_t coefficientBlockBytes(int64_t k, int64_t statistics, int64_t messages);
// Raises error 51 unless one is pending; false.
bool recordFormatError();
// Whether count items of the given bytes fit in what is left of the
// record; false with error 51 otherwise (a negative count too).
[[nodiscard]] bool recordFits(const diskBuffer& record, int64_t count, int64_t bytes);

// Writes the block; with written false an empty one (no coefficients,
// statistics or messages).
void writeCoefficientBlock(diskBuffer& record, ObjRef& nested, const CoefficientResults& results,
                           const std::vector<double>& startValues, const std::vector<std::string>& messages,
                           bool written);
// Reads the block for the names read before it into the results (names
// included), start values and messages; false with the error pending. For
// an object not estimated (`written` false) the block's statistics and
// messages are read past but not kept, as the writer writes none for it.
[[nodiscard]] bool readCoefficientBlock(diskBuffer& record, const std::vector<std::string>& names,
                                        CoefficientResults& results, std::vector<double>& startValues,
                                        std::vector<std::string>& messages, bool written);

}  // namespace tamrix
