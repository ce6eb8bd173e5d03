// The "Factor Specification" dialog as the engine sees it.

#include <string>

#include "analysis/factor/factor_specification.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

namespace ctl = factspec;

// A text edit keeps one character less than its limit.
std::string limited(const std::string& text, size_t limit) { return text.substr(0, std::min(text.size(), limit - 1)); }

}  // namespace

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
  v.setText(ctl::kEigenLimit, rule.eigenLimitText);
  v.setText(ctl::kVarianceLimit, rule.varianceLimitText);
  v.setText(ctl::kUserCount, rule.userCountText);
  v.setText(ctl::kReplications, rule.replicationsText);
  v.setText(ctl::kQuantile, rule.quantileText);
  v.setText(ctl::kPriorFraction, t.priorFractionText);
  v.setText(ctl::kPriorUnique, t.priorUniqueText);
  v.setText(ctl::kTolerance, t.iteration.toleranceText);
  v.setText(ctl::kMaxIterations, t.iteration.maxIterText);
  v.setText(ctl::kSeed, rule.random.seedText);
}

void readFactSpecDialogValues(FactAnalysisTransfer& t, const ui::DialogValues& v) {
  FactorCountRule& rule = t.factorRule;
  const int32_t method = v.number(ctl::kMethod, t.method);
  if (method != t.method && method >= 0 && method <= 6) (void)t.setMethod(method);
  const int32_t r = v.number(ctl::kRule, rule.rule);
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
  auto text = [&](int32_t id, std::string& field, size_t limit) {
    if (v.hasText(id)) field = limited(v.text(id), limit);
  };
  text(ctl::kEigenLimit, rule.eigenLimitText, 511);
  text(ctl::kVarianceLimit, rule.varianceLimitText, 511);
  text(ctl::kUserCount, rule.userCountText, 511);
  text(ctl::kReplications, rule.replicationsText, 511);
  text(ctl::kQuantile, rule.quantileText, 511);
  text(ctl::kPriorFraction, t.priorFractionText, 1023);
  text(ctl::kPriorUnique, t.priorUniqueText, 1023);
  text(ctl::kTolerance, t.iteration.toleranceText, 1023);
  text(ctl::kMaxIterations, t.iteration.maxIterText, 1023);
  text(ctl::kSeed, rule.random.seedText, 11);
}

}  // namespace tamrix
