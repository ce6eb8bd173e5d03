/*
 * Moves the settings of the choice, count and ARCH pages between the equation's option state and
 * the dialog's text block. For each page one function builds a field record from the state, one
 * puts it into the block, one reads it back and one stores it as a method code and state values.
 * The block holds no types and the pages reuse the same offsets, so a block has to be read with
 * the functions of the page that wrote it. The choice and count stores do nothing under another
 * main method; the ARCH store makes no such check.
 */
#include "estimation/dialogs/method_page_fields.h"

#include <cmath>
#include <cstdio>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/option_list_texts.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using methodarea::kCountParameterOffset, methodarea::kCountParameterSize, methodarea::kLeftOffset,
    methodarea::kPointSize, methodarea::kRightOffset;

// Variant codes of the three distribution radios by main code.
int32_t variantOf(int32_t mainCode, int32_t radio) {
  using namespace method;
  // The position in each table is the radio's number: 0 logit or logistic, 1 probit or normal, 2
  // extreme value.
  static constexpr int32_t kBinaryRadios[3] = {kBinaryLogit, kBinaryProbit, kBinaryExtreme};
  static constexpr int32_t kOrderedRadios[3] = {kOrderedLogit, kOrderedProbit, kOrderedExtreme};
  static constexpr int32_t kCensoredRadios[3] = {kCensoredLogistic, kCensoredNormal, kCensoredExtreme};
  // A page with no radio set arrives here as -1 and gets the middle one, probit or normal.
  if (radio < 0 || radio > 2) radio = 1;
  if (mainCode == kBinary) return kBinaryRadios[radio];
  if (mainCode == kOrdered) return kOrderedRadios[radio];
  // A main code that is neither binary nor ordered ends up here, so callers check the main method
  // first if that matters.
  return kCensoredRadios[radio];
}

// The first nonzero flag wins if several are set; -1 means none is.
int32_t setRadio(const int32_t* flags, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (flags[i] != 0) return i;
  return -1;
}

}  // namespace

int32_t choiceVariantCode(int32_t mainCode, int32_t radio) { return variantOf(mainCode, radio); }

ChoiceFields choiceFieldsFor(const Equation& equation, const MethodOptionState& state) {
  ChoiceFields fields;
  const int32_t main = equation.mainMethod();
  const int32_t variant = equation.method();
  int32_t radio = 1;
  // Only 0 and 2 are tried, because 1 is already the answer when neither matches. An ordered logit
  // matches at 0 and gives the flags 1, 0, 0.
  for (int32_t r : {0, 2})
    if (variantOf(main, r) == variant) radio = r;
  fields.distribution[static_cast<size_t>(radio)] = 1;
  if (main != method::kCensored) return fields;
  // The two radios mirror one state value: exactly one of them is on if the state holds 0 or 1.
  // Only the indicator is read when the fields are stored.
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
    // Bytes 12 to 23 belong to the censored page alone; the binary and ordered pages leave them
    // untouched.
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
  // Without censoring the remaining fields keep their defaults, since the bytes behind the three
  // radios were not written by that page.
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
  if (main != method::kBinary && main != method::kOrdered && main != method::kCensored) return;
  // The method code is set for all three main methods, the censoring values below only for the
  // censored one.
  equation.setMethodCode(variantOf(main, setRadio(fields.distribution.data(), 3)));
  if (main != method::kCensored) return;
  state.censoringIndicator = fields.indicator != 0 ? 1 : 0;
  state.truncated = fields.truncated != 0 ? 1 : 0;
  std::string left = fields.left;
  // Censoring at zero from below is the default and writes no option.
  if (fields.right.empty() && left == "0") left.clear();
  // Left "0" with an empty right is stored as two empty texts, which choiceFieldsFor shows as "0"
  // again. Left "0" with right "10" keeps both.
  state.leftCensoring = optiontexts::upperOutsideQuotes(left);
  state.rightCensoring = optiontexts::upperOutsideQuotes(fields.right);
}

int32_t countVariantCode(int32_t radio) {
  using namespace method;
  // The order is that of the radios and has to match the subtraction in countFieldsFor, which
  // takes the codes as consecutive from kPoissonCount.
  static constexpr int32_t kCodes[5] = {kPoissonCount, kNegativeBinomialCount, kExponentialCount, kNormalCount,
                                        kFixedVarianceNegativeBinomialCount};
  return radio < 0 || radio > 4 ? kPoissonCount : kCodes[radio];
}

// Radios 3 and 4 are the normal and the fixed-variance negative binomial estimators.
bool countUsesParameter(const CountFields& fields) { return fields.estimator[3] != 0 || fields.estimator[4] != 0; }

CountFields countFieldsFor(const Equation& equation, const MethodOptionState& state) {
  CountFields fields;
  const int32_t variant = equation.method();
  // The Poisson code itself and a code outside the count range both select radio 0.
  const int32_t radio = variant > method::kPoissonCount && variant <= method::kFixedVarianceNegativeBinomialCount
                            ? variant - method::kPoissonCount
                            : 0;
  fields.estimator[static_cast<size_t>(radio)] = 1;
  fields.parameter = formatWithDisplayFormat(state.countVariance, "g.12").view();
  return fields;
}

bool putCountFields(EstimationDialogText& text, const CountFields& fields) {
  // The text goes first because it alone can be refused; on failure no radio has been changed.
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
  if (equation.mainMethod() != method::kCount) return;
  // With no radio set, -1 falls back to Poisson.
  equation.setMethodCode(countVariantCode(setRadio(fields.estimator.data(), 5)));
  // An unusable text gives NA; the estimator then refuses it.
  state.countVariance = optiontexts::numberOf(fields.parameter);
}

// The state is not const here because the call also updates its nonNormal flag.
ArchFields archFieldsFor(const Equation& equation, MethodOptionState& state) {
  ArchFields fields;
  const int32_t orders[4] = {state.archOrder, state.garchOrder, state.thresholdOrder, state.asymmetricOrder};
  for (size_t i = 0; i < 4; ++i) fields.orders[i] = std::to_string(orders[i]);
  fields.power = formatWithDisplayFormat(state.power, "g.12").view();
  fields.fixPower = state.powerGiven != 0 ? 1 : 0;
  // The list has no entry of its own for NGARCH: it shows as GARCH/TARCH.
  fields.openedModel = state.model;
  // State models 1, 4 and 2 become list entries 1, 2 and 3; storeArchFields reverses this, so the
  // two switches must change together.
  switch (state.model) {
    case 1: fields.model = 1; break;
    case 4: fields.model = 2; break;
    case 2:
      fields.model = 3;
      fields.includeThreshold = state.thresholdOrder > 0 ? 1 : 0;
      break;
    default: fields.model = 0; break;
  }
  // Only list entry 0 has a restriction, and the integrated one wins if both flags are set.
  if (fields.model == 0) fields.restriction = state.integrated != 0 ? 1 : state.varianceTarget != 0 ? 2 : 0;
  // The distribution entry is 0 normal, 1 t, 2 GED, 3 t with fixed degrees, 4 GED with fixed
  // parameter. A t model with the flag set gives 1 + 2 * (0 + 1) = 3, a GED model with it 0 + 2 *
  // (1 + 1) = 4.
  const int32_t variant = equation.method();
  // A fixed-parameter flag left over from a t or GED model does not make
  // normal errors read as GED.
  if (variant == method::kArchStudentT || variant == method::kArchGed)
    fields.distribution = (variant == method::kArchStudentT ? 1 : 0) +
                          2 * ((variant == method::kArchGed ? 1 : 0) + (state.fixedParameter != 0 ? 1 : 0));
  fields.tDegrees = formatWithDisplayFormat(state.tDegrees, "g.12").view();
  fields.gedParameter = formatWithDisplayFormat(state.gedParameter, "g.12").view();
  fields.archM = state.archM;
  // No variance specification shows as an empty text, and storeArchFields turns a blank text back
  // into none.
  const std::string& variance = equation.varianceSpec().value_or("");
  fields.variance = optiontexts::nameCased(variance, variance.size());
  state.nonNormal = fields.distribution > 0 ? 1 : 0;
  return fields;
}

bool putArchFields(EstimationDialogText& text, const ArchFields& fields) {
  using namespace archarea;
  // Every text is checked before anything is written.
  bool fits = fields.variance.size() < static_cast<size_t>(kVarianceSize);
  for (const std::string& order : fields.orders) fits = fits && order.size() < static_cast<size_t>(kOrderSize);
  for (const std::string* p : {&fields.power, &fields.tDegrees, &fields.gedParameter})
    fits = fits && p->size() < static_cast<size_t>(kParameterSize);
  // After this check the text writes below cannot fail, which is why their results are dropped.
  if (!fits) {
    threadErrorSet(kDialogTextTooLongError);
    return false;
  }
  text.setMethodIndex(0, fields.model);
  text.setMethodIndex(4, fields.archM);
  text.setMethodIndex(8, fields.distribution);
  for (size_t i = 0; i < 4; ++i) (void)text.setMethodText(kOrderOffsets[i], kOrderSize, fields.orders[i]);
  text.setMethodIndex(24, fields.fixPower);
  text.setMethodIndex(28, fields.includeThreshold);
  text.setMethodIndex(40, fields.restriction);
  (void)text.setMethodText(kPowerOffset, kParameterSize, fields.power);
  (void)text.setMethodText(kTOffset, kParameterSize, fields.tDegrees);
  (void)text.setMethodText(kGedOffset, kParameterSize, fields.gedParameter);
  (void)text.setMethodText(kVarianceOffset, kVarianceSize, fields.variance);
  return true;
}

// The opened model does not pass through the block. A caller that wants storeArchFields to keep
// model 8 has to carry openedModel over from the record archFieldsFor built.
ArchFields archFieldsOf(const EstimationDialogText& text) {
  using namespace archarea;
  ArchFields fields;
  fields.model = text.methodIndex(0);
  fields.archM = text.methodIndex(4);
  fields.distribution = text.methodIndex(8);
  for (size_t i = 0; i < 4; ++i) fields.orders[i] = text.methodText(kOrderOffsets[i], kOrderSize);
  fields.fixPower = text.methodIndex(24);
  fields.includeThreshold = text.methodIndex(28);
  fields.restriction = text.methodIndex(40);
  fields.power = text.methodText(kPowerOffset, kParameterSize);
  fields.tDegrees = text.methodText(kTOffset, kParameterSize);
  fields.gedParameter = text.methodText(kGedOffset, kParameterSize);
  fields.variance = text.methodText(kVarianceOffset, kVarianceSize);
  return fields;
}

// Changes the field record only, so it has to run before storeArchFields to have an effect on the
// state.
void applyArchRestriction(ArchFields& fields) {
  if (fields.restriction != 1 && fields.restriction != 2) return;
  fields.orders[2] = "0";
  for (size_t i = 0; i < 2; ++i) {
    int32_t order = 0;
    // Only an order that reads as the number 0 is raised to 1; a text that is not a number stays
    // as typed. With a restriction, orders 0, 2, 1 become 1, 2, 0.
    if (optiontexts::integerOf(fields.orders[i], order) && order == 0) fields.orders[i] = "1";
  }
}

void storeArchFields(const ArchFields& fields, Equation& equation, MethodOptionState& state) {
  int32_t* orders[4] = {&state.archOrder, &state.garchOrder, &state.thresholdOrder, &state.asymmetricOrder};
  for (size_t i = 0; i < 4; ++i) {
    // An order that is not a number gives 0.
    int32_t value = 0;
    *orders[i] = optiontexts::integerOf(fields.orders[i], value) ? value : 0;
  }
  // These flags are cleared first and set again only by the choice that needs them, so nothing is
  // left from an earlier model or distribution.
  state.integrated = 0;
  state.varianceTarget = 0;
  state.fixedParameter = 0;
  const int32_t d = fields.distribution;
  equation.setMethodCode(d == 1 || d == 3   ? method::kArchStudentT
                         : d == 2 || d == 4 ? method::kArchGed
                                            : method::kArchNormal);
  // The parameter is taken over only when it is fixed; for entries 1 and 2 the state keeps the
  // value it had.
  if (d == 3) {
    state.tDegrees = optiontexts::numberOf(fields.tDegrees);
    state.fixedParameter = 1;
  }
  if (d == 4) {
    state.gedParameter = optiontexts::numberOf(fields.gedParameter);
    state.fixedParameter = 1;
  }
  const std::string variance = trimmedText(fields.variance, BlankSet::kSpaceTabLine);
  if (variance.empty())
    equation.setVarianceSpec(std::nullopt);
  else
    equation.setVarianceSpec(optiontexts::upperOutsideQuotes(variance));
  state.archM = fields.archM;
  switch (fields.model) {
    case 1: state.model = 1; break;
    case 2:
      state.model = 4;
      // Power and its fixed flag change only under this model; under the others the state keeps
      // them.
      state.power = optiontexts::numberOf(fields.power);
      state.powerGiven = fields.fixPower != 0 ? 1 : 0;
      break;
    case 3:
      state.model = 2;
      // The checkbox overrides the threshold order stored above: a typed 2 becomes 1 when it is on
      // and 0 when it is off.
      state.thresholdOrder = fields.includeThreshold != 0 ? 1 : 0;
      break;
    default:
      // Entry 0 stands for both 0 and 8, so the model the page opened with decides which is
      // stored.
      state.model = fields.openedModel == 8 ? 8 : 0;
      state.integrated = fields.restriction == 1 ? 1 : 0;
      state.varianceTarget = fields.restriction == 2 ? 1 : 0;
      break;
  }
}

}  // namespace tamrix
