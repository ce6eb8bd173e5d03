#pragma once
// The regression line of a scatter plot: the transformation of each
// variable in binary form (inside the option record) and in text form, the
// text form of the whole line, the texts that name a transformed variable
// and a fitted relation, and the stored layout of the line's record, for
// the regression-line option class to read and write its fields through.

#include <cstdint>
#include <string>

#include "graph/smoothing/choice_records.h"
#include "runtime/missing_value.h"

namespace tamrix {

class diskBuffer;
class FitTransformSpec;

// One variable's transformation: 0 linear, 1 log, 2 inverse, 3 power,
// 4 Box-Cox, 5 polynomial; the parameter is the power, the Box-Cox
// parameter or the degree for kinds 3 to 5, NA otherwise.
struct FitTransform {
  uint8_t kind = 0;
  double parameter = NA;

  void setFromSpec(const FitTransformSpec& spec);
  void toSpec(FitTransformSpec& spec) const;
  // The floor of the parameter for a polynomial, else 1.
  int32_t polynomialDegree() const;
  // The kind; the parameter only where the kind has one.
  bool equals(const FitTransform& other) const;
};

class FitTransformSpec {
 public:
  static constexpr const char* kKindNames[6] = {"Linear", "Log", "Inverse", "Power", "Box-Cox", "Polynomial"};

  // Options named by the prefix letter: yl, yi, yp=, yb= and, with
  // polynomials allowed, yd=; a later option overrides an earlier one.
  void readOptions(const char* prefix, OptionList list, bool allowPolynomial);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  // The name of the transformed variable, numbers in "g.3".
  std::string describeVariable(const std::string& name) const;

  double power() const;
  double boxCox() const;
  int32_t degree() const;

  int32_t kind = 0;
  std::string powerText = "2";
  std::string boxCoxText = "0";
  std::string degreeText = "2";
};

// The fields of a regression-line option record.
struct GlobalRegFields {
  static constexpr int32_t kRecordBytes = 23;

  FitTransform yTransform;
  FitTransform xTransform;
  int32_t robustIterations = 0;
  uint8_t legend = 0;

  // Both transformations and the robustness iterations.
  bool equals(const GlobalRegFields& other) const;
  // The record's 23 bytes: iterations, the two parameters, the two kinds,
  // the legend.
  void writeFields(diskBuffer& record) const;
  void readFields(diskBuffer& record);
};

class RegressionLineSpec {
 public:
  explicit RegressionLineSpec(OptionList list = nullptr) { readOptions(list); }
  void readOptions(OptionList list);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  // The title of the fitted relation, such as "Log-Linear" or "Box-Cox".
  std::string describe() const;
  int32_t robustIterations() const;

  void fromFields(const GlobalRegFields& fields);
  void toFields(GlobalRegFields& fields) const;

  FitTransformSpec y;
  FitTransformSpec x;
  int32_t robust = 0;
  std::string iterationsText = "4";
  std::string resultName;
  LegendChoice legend;
};

}  // namespace tamrix
