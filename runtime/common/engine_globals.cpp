#include "runtime/common/engine_globals.h"

#include <limits>

namespace tamrix {
namespace {

double powerOfTen(uint32_t exponent) {
  double result = 1.0;
  double square = 10.0;
  for (; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result *= square;
    square *= square;
  }
  return result;
}

// The date constants count from the first day of 2001, as the drivers' date
// convention "days since 2001-01-01" does.
constexpr DatePair kFirst2001{kDay20010101, 0};

}  // namespace

counted_string& engine_dde_answer() {
  static counted_string answer;
  return answer;
}

// Made at load, so that no exported call finds them unset.
namespace {
[[maybe_unused]] const bool kAnswerMade = (engine_dde_answer(), true);
}  // namespace

const DatePair kEngineFirstDay2001 = kFirst2001;
const DatePair kEngineFirstDay2000{kFirst2001.day - 366, 0};
const DatePair kEngineTimeZero{-1, 0};
const DatePair kEngineTimeOneMs{-1, 1};
const double kEngineTenTo308 = powerOfTen(308);
const float kEngineFloatMissing = -std::numeric_limits<float>::max();

}  // namespace tamrix
