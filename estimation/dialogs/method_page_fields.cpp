#include "estimation/dialogs/method_page_fields.h"

#include <cmath>
#include <cstdio>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/option_list_texts.h"
#include "estimation/equation/equation.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using namespace methodarea;

// Variant codes of the three distribution radios by main code.
int32_t variantOf(int32_t mainCode, int32_t radio) {
  static constexpr int32_t kBinary[3] = {3, 4, 26};
  static constexpr int32_t kOrdered[3] = {31, 30, 32};
  static constexpr int32_t kCensored[3] = {28, 27, 29};
  if (radio < 0 || radio > 2) radio = 1;
  if (mainCode == 15) return kBinary[radio];
  if (mainCode == 13) return kOrdered[radio];
  return kCensored[radio];
}

int32_t setRadio(const int32_t* flags, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (flags[i] != 0) return i;
  return -1;
}

std::string formatG12(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

}  // namespace

int32_t choiceVariantCode(int32_t mainCode, int32_t radio) { return variantOf(mainCode, radio); }

ChoiceFields choiceFieldsFor(const Equation& equation, const MethodOptionState& state) {
  ChoiceFields fields;
  const int32_t main = equation.mainMethod();
  const int32_t variant = equation.method();
  int32_t radio = 1;
  for (int32_t r : {0, 2})
    if (variantOf(main, r) == variant) radio = r;
  fields.distribution[static_cast<size_t>(radio)] = 1;
  if (main != 12) return fields;
  fields.actualValue = state.censoringIndicator == 0 ? 1 : 0;
  fields.indicator = state.censoringIndicator;
  fields.truncated = state.truncated;
  fields.left = optiontexts::nameCased(state.leftCensoring, state.leftCensoring.size());
  fields.right = optiontexts::nameCased(state.rightCensoring, state.rightCensoring.size());
  // Tobit censors at zero from below unless told otherwise.
  if (fields.left.empty() && fields.right.empty()) fields.left = "0";
  return fields;
}

bool putChoiceFields(EstimationDialogText& text, const ChoiceFields& fields, bool censored) {
  if (censored) {
    // Both texts are checked before either is written.
    if (fields.left.size() >= kPointSize || fields.right.size() >= kPointSize) {
      threadErrorSet(kDialogTextTooLongError);
      return false;
    }
    (void)text.setMethodText(kLeftOffset, kPointSize, fields.left);
    (void)text.setMethodText(kRightOffset, kPointSize, fields.right);
    text.setMethodIndex(12, fields.actualValue);
    text.setMethodIndex(16, fields.indicator);
    text.setMethodIndex(20, fields.truncated);
  }
  for (int32_t i = 0; i < 3; ++i) text.setMethodIndex(4 * i, fields.distribution[static_cast<size_t>(i)]);
  return true;
}

ChoiceFields choiceFieldsOf(const EstimationDialogText& text, bool censored) {
  ChoiceFields fields;
  for (int32_t i = 0; i < 3; ++i) fields.distribution[static_cast<size_t>(i)] = text.methodIndex(4 * i);
  if (!censored) return fields;
  fields.actualValue = text.methodIndex(12);
  fields.indicator = text.methodIndex(16);
  fields.truncated = text.methodIndex(20);
  fields.left = text.methodText(kLeftOffset, kPointSize);
  fields.right = text.methodText(kRightOffset, kPointSize);
  return fields;
}

void storeChoiceFields(const ChoiceFields& fields, Equation& equation, MethodOptionState& state) {
  const int32_t main = equation.mainMethod();
  if (main != 15 && main != 13 && main != 12) return;
  equation.setMethodCode(variantOf(main, setRadio(fields.distribution.data(), 3)));
  if (main != 12) return;
  state.censoringIndicator = fields.indicator != 0 ? 1 : 0;
  state.truncated = fields.truncated != 0 ? 1 : 0;
  std::string left = fields.left;
  // Censoring at zero from below is the default and writes no option.
  if (fields.right.empty() && left == "0") left.clear();
  state.leftCensoring = optiontexts::upperOutsideQuotes(left);
  state.rightCensoring = optiontexts::upperOutsideQuotes(fields.right);
}

int32_t countVariantCode(int32_t radio) {
  static constexpr int32_t kCodes[5] = {33, 34, 35, 36, 37};
  return radio < 0 || radio > 4 ? 33 : kCodes[radio];
}

bool countUsesParameter(const CountFields& fields) { return fields.estimator[3] != 0 || fields.estimator[4] != 0; }

CountFields countFieldsFor(const Equation& equation, const MethodOptionState& state) {
  CountFields fields;
  const int32_t variant = equation.method();
  const int32_t radio = variant >= 34 && variant <= 37 ? variant - 33 : 0;
  fields.estimator[static_cast<size_t>(radio)] = 1;
  fields.parameter = formatG12(state.countVariance);
  return fields;
}

bool putCountFields(EstimationDialogText& text, const CountFields& fields) {
  if (!text.setMethodText(kCountParameterOffset, kCountParameterSize, fields.parameter)) return false;
  for (int32_t i = 0; i < 5; ++i) text.setMethodIndex(4 * i, fields.estimator[static_cast<size_t>(i)]);
  return true;
}

CountFields countFieldsOf(const EstimationDialogText& text) {
  CountFields fields;
  for (int32_t i = 0; i < 5; ++i) fields.estimator[static_cast<size_t>(i)] = text.methodIndex(4 * i);
  fields.parameter = text.methodText(kCountParameterOffset, kCountParameterSize);
  return fields;
}

void storeCountFields(const CountFields& fields, Equation& equation, MethodOptionState& state) {
  if (equation.mainMethod() != 14) return;
  equation.setMethodCode(countVariantCode(setRadio(fields.estimator.data(), 5)));
  // An unusable text gives NA; the estimator then refuses it.
  state.countVariance = optiontexts::numberOf(fields.parameter);
}

}  // namespace tamrix
