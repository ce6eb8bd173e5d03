// The "Factor Specification" dialog as the engine sees it.

#include <string>

#include "analysis/factor/factor_specification.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

namespace ctl = factspec;

// Two overloads give the generic lambda in factSpecDialogValues one call for both kinds of text
// field, the plain string and the TextNumber.
std::string fieldText(const std::string& field) { return field; }
std::string fieldText(const TextNumber& field) { return std::string(field.view()); }

}  // namespace

// Numbers and flags are listed one by one. The text fields come from forEachFactSpecText, which
// the reader uses too, so both directions cover the same ids.
void factSpecDialogValues(const FactAnalysisTransfer& t, ui::DialogValues& v) {
  const FactorCountRule& rule = t.factorRule;
  v.setNumber(ctl::kMethod, t.method);
  v.setNumber(ctl::kRule, rule.rule);
  v.setNumber(ctl::kPrior, t.priorKind);
  v.setNumber(ctl::kHeywood, t.heywoodHandling);
  v.setNumber(ctl::kGenerator, rule.random.generator);
  v.setNumber(ctl::kUnreduced, rule.useUnreducedMatrix ? 1 : 0);
  v.setNumber(ctl::kRescale, t.rescale ? 1 : 0);
  v.setNumber(ctl::kShowSettings, t.iteration.showSettings ? 1 : 0);
  forEachFactSpecText(t, [&](int32_t id, const auto& field, size_t) { v.setText(id, fieldText(field)); });
}

void readFactSpecDialogValues(FactAnalysisTransfer& t, const ui::DialogValues& v) {
  FactorCountRule& rule = t.factorRule;
  const int32_t method = v.number(ctl::kMethod, t.method);
  // setMethod runs only for a changed method within 0 to 6, and before the other fields are read,
  // so the dialog's own values for those are written last.
  if (method != t.method && method >= 0 && method <= 6) (void)t.setMethod(method);
  const int32_t r = v.number(ctl::kRule, rule.rule);
  // As with the prior, Heywood and generator choices below, a number outside the range keeps the
  // old value. Here 0 to 8 are accepted.
  if (r >= 0 && r < 9) rule.rule = r;
  const int32_t prior = v.number(ctl::kPrior, t.priorKind);
  if (prior >= 0 && prior < 6) t.priorKind = prior;
  const int32_t heywood = v.number(ctl::kHeywood, t.heywoodHandling);
  if (heywood >= 0 && heywood < 4) t.heywoodHandling = heywood;
  const int32_t generator = v.number(ctl::kGenerator, rule.random.generator);
  if (generator >= 0 && generator < 5) rule.random.generator = generator;
  rule.useUnreducedMatrix = v.number(ctl::kUnreduced, rule.useUnreducedMatrix ? 1 : 0) != 0;
  t.rescale = v.number(ctl::kRescale, t.rescale ? 1 : 0) != 0;
  t.iteration.showSettings = v.number(ctl::kShowSettings, t.iteration.showSettings ? 1 : 0) != 0;
  // A text absent from the answer leaves its field alone. One that is present is cut to one
  // character less than the field's limit, so a limit of 25 keeps 24.
  forEachFactSpecText(t, [&](int32_t id, auto& field, size_t limit) {
    if (v.hasText(id)) field = leadingText(v.text(id), limit - 1);
  });
}

}  // namespace tamrix
