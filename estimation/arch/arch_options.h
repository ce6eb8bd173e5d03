#pragma once
// The option words of an ARCH equation: the variance variant and orders
// they select, their validation before estimation, and the rewrites that
// keep the options readable in the older equation records (the letter form
// of the classic record and the backcast options it cannot hold).

#include <cstdint>

#include "estimation/equation/method_codes.h"

namespace tamrix {

class Equation;

// Everything the estimator reads of the options.
struct ArchOptionSettings {
  int32_t variant = 0;
  int32_t archOrder = 1;
  int32_t garchOrder = 1;
  int32_t thresholdOrder = 0;
  int32_t asymmetricOrder = 1;
  // 0 none, 1 standard deviation, 2 variance, 3 log variance.
  int32_t archInMean = 0;
  bool integrated = false;
  bool varianceTargeting = false;
  bool fixedParameter = false;
  double parameterValue = 0.0;
  bool fixedPower = false;
  double powerValue = 0.0;
  double backcast = 0.7;
  // "B": step search in place of Marquardt; "H": robust covariance.
  bool stepSearch = false;
  bool robust = false;
};

// The variant code (0 GARCH/TARCH, 1 EGARCH, 2 component, 4 PARCH, 8
// NGARCH) and the orders the option words set; the outputs the options do
// not set keep their values. "TDIST", "GED", "BACKCAST", "INTEGRATED" and
// "VT" are not read here.
int32_t archVariantFromOptions(const EquationOptions& options, int32_t& asymmetricOrder, int32_t& thresholdOrder,
                               int32_t& garchOrder, int32_t& archOrder, int32_t& archInMean);

// Reads and checks every ARCH option for the full method code (38 normal,
// 39 t, 40 GED; 5 counts as 38): false with the error pending (1403-1437).
[[nodiscard]] bool parseArchOptions(const EquationOptions& options, int32_t fullCode, ArchOptionSettings& out);

// Record conversions (installed into the equation record's hooks).
bool archFitsClassicRecord(const Equation& equation);
bool archBackcastFitsOlderRecords(const Equation& equation);
void archOptionsToLetters(EquationOptions& options);
// The letter "A" needs a second slot for its threshold order, and "E" one
// for its asymmetric order when the ARCH order is not 1: with every slot
// in use the options cannot be read and the record's format error is
// raised instead of dropping one.
void archLettersToOptions(EquationOptions& options);
void dropBackcastOptions(EquationOptions& options);
void addBackcastForZ(EquationOptions& options);

void installArchRecordHooks();

}  // namespace tamrix
