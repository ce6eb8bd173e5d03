#pragma once
// Shared pieces of the VAR's test views: cell writers, the standard header
// lines of a test table, and the placing of a view's result matrix.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class Matrix;
class Table;
class nobject;
class vstring;

namespace vartest {

// The width code of a whole number (degrees of freedom, lag counts).
inline constexpr double kWholeNumber = 9.0;

void put(Table& table, int32_t c, int32_t r, std::string_view s, int32_t justification = 0);
void putNumber(Table& table, int32_t c, int32_t r, double x, double format, int32_t justification = 2);
// A number as the table would show it with a digits code, without blanks.
std::string digits(double x, int32_t code);
// The date and time of now and the sample lines, from row r on; returns the next row.
int32_t putHeader(Table& table, int32_t r, const std::vector<std::string>& sampleLines);
// The skewness, kurtosis and Jarque-Bera blocks of a multivariate residual
// normality test from row r on. stat(i, c) gives component i's skewness
// (c = 0) and its chi-square (1), its kurtosis (2) and its chi-square (3),
// the joint values at i = n; with `urzua` the joint Jarque-Bera is (n, 0)
// with its own degrees of freedom. `blankAfterBlock` leaves an empty row
// after the skewness and kurtosis blocks. Answers the next row.
int32_t putNormalityBlocks(Table& table, int32_t r, int32_t n,
                           const std::function<double(int32_t, int32_t)>& stat, bool urzua,
                           bool blankAfterBlock);
// Error 8 when the name already names an object of the active page.
[[nodiscard]] bool nameIsFree(const std::string& name);
// Places a copy of the column-major values under the name with the owner (a
// VAR, a System) as its source and "Created by " + the owner's name in lower
// case + suffix as its description. False with the error pending when it
// could not be placed; `placed`, when given, gets the matrix.
[[nodiscard]] bool placeMatrix(const nobject& owner, const std::string& name,
                               const std::vector<double>& values, int32_t rows, int32_t columns,
                               const std::string& suffix, Matrix** placed = nullptr);
// A whole number given alone among the options (a bare lag count), or -1.
int32_t bareNumber(std::string_view option);

}  // namespace vartest
}  // namespace tamrix
