#pragma once
// The fields of the binary, ordered, censored and count specification pages
// of the estimation sheet, without their windows: what a page starts from
// (the equation's variant code and the process's method settings), how it
// keeps its fields in the method area of the sheet's text block, and what
// it hands back to the settings and the variant code when it goes.

#include <array>
#include <cstdint>
#include <string>

namespace tamrix {

class Equation;
class EstimationDialogText;
class MethodOptionState;

// The distribution radios of the binary (15), ordered (13) and censored
// (12) pages, and for the censored page its censoring points and flags.
struct ChoiceFields {
  // One of the three distribution radios is set.
  std::array<int32_t, 3> distribution{};
  int32_t actualValue = 0;
  int32_t indicator = 0;
  int32_t truncated = 0;
  std::string left;
  std::string right;
};

// The five estimator radios of the count page and its fixed variance
// parameter text.
struct CountFields {
  std::array<int32_t, 5> estimator{};
  std::string parameter;
};

// Method-area layout of the pages.
namespace methodarea {
inline constexpr int32_t kPointSize = 128;
inline constexpr int32_t kLeftOffset = 24, kRightOffset = 152;
inline constexpr int32_t kCountParameterOffset = 20, kCountParameterSize = 16;
}  // namespace methodarea

// The variant code of a main code's radio (0, 1, 2); the second radio
// stands for any code that is not one of the three.
int32_t choiceVariantCode(int32_t mainCode, int32_t radio);

ChoiceFields choiceFieldsFor(const Equation& equation, const MethodOptionState& state);
// Writes the fields into the block; false with error 1750 when a text does
// not fit its field (the block keeps what it held).
[[nodiscard]] bool putChoiceFields(EstimationDialogText& text, const ChoiceFields& fields, bool censored);
ChoiceFields choiceFieldsOf(const EstimationDialogText& text, bool censored);
// The page's write back: the variant code (methods 15, 13 and 12) and, for
// the censored page, the censoring settings.
void storeChoiceFields(const ChoiceFields& fields, Equation& equation, MethodOptionState& state);

// The count estimators in radio order: Poisson (33), negative binomial ML
// (34), exponential (35), normal/NLS (36), negative binomial QML (37).
int32_t countVariantCode(int32_t radio);
// Whether the estimator takes the fixed variance parameter (the two QML
// estimators of the last radios).
bool countUsesParameter(const CountFields& fields);
CountFields countFieldsFor(const Equation& equation, const MethodOptionState& state);
[[nodiscard]] bool putCountFields(EstimationDialogText& text, const CountFields& fields);
CountFields countFieldsOf(const EstimationDialogText& text);
void storeCountFields(const CountFields& fields, Equation& equation, MethodOptionState& state);

// The ARCH page: the model, ARCH-M and distribution lists, the four order
// texts, the restriction list, the power, the fixed parameters and the
// variance regressors.
struct ArchFields {
  // 0 GARCH/TARCH, 1 EGARCH, 2 PARCH, 3 component ARCH(1,1).
  int32_t model = 0;
  int32_t archM = 0;
  // 0 normal, 1 Student's t, 2 GED, 3 t with fixed df, 4 GED with fixed
  // parameter.
  int32_t distribution = 0;
  // ARCH, GARCH, threshold and asymmetric orders.
  std::array<std::string, 4> orders;
  int32_t fixPower = 0;
  int32_t includeThreshold = 0;
  // 0 none, 1 IGARCH, 2 variance target.
  int32_t restriction = 0;
  std::string power;
  std::string tDegrees;
  std::string gedParameter;
  std::string variance;
  // The settings' model the page opened on: an NGARCH model, which the
  // list shows as GARCH/TARCH, stays NGARCH unless another model is chosen.
  int32_t openedModel = 0;
};

namespace archarea {
inline constexpr int32_t kOrderSize = 3;
inline constexpr int32_t kOrderOffsets[4] = {12, 15, 18, 21};
inline constexpr int32_t kParameterSize = 32;
inline constexpr int32_t kPowerOffset = 44, kTOffset = 76, kGedOffset = 108;
inline constexpr int32_t kVarianceOffset = 140, kVarianceSize = 4096;
// What the page clears when it is made, from the first order text on.
inline constexpr int32_t kClearedBytes = 4210;
}  // namespace archarea

// The page's start; also sets the process-wide non-normal flag.
ArchFields archFieldsFor(const Equation& equation, MethodOptionState& state);
[[nodiscard]] bool putArchFields(EstimationDialogText& text, const ArchFields& fields);
ArchFields archFieldsOf(const EstimationDialogText& text);
// A restriction (IGARCH, variance target) has no threshold terms and needs
// an ARCH and a GARCH term.
void applyArchRestriction(ArchFields& fields);
// The page's write back into the settings, the variant code and the
// variance regressor list.
void storeArchFields(const ArchFields& fields, Equation& equation, MethodOptionState& state);

}  // namespace tamrix
