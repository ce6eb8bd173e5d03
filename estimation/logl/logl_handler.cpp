/*
 * Turns the specification lines into numbers for the optimizer: prepare parses and compiles them,
 * creates the series they assign, binds the coefficients and lists the observations of the sample.
 * After that, contributions sets the coefficients, runs the lines through evaluateAt, which writes
 * into the page's own series, and copies out the @LOGL series. analyticDerivatives runs nothing
 * itself and reads the @DERIV series as the last evaluation left them. The order of names_ fixes
 * the coefficient order everywhere, and the order of observations_ fixes the rows.
 */
#include "estimation/logl/logl_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/series/series.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_specification.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/date_structure.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// A target made when missing; every other name must exist.
constexpr int32_t kLineFlags = rpncompile::kHasTarget | rpncompile::kCreateFirstSeries | rpncompile::kNamesMustExist;

// Clears a pending error first, so that this more specific one is reported in its place; callers
// return the result as their own failure.
bool invalidReplacingError(const std::string& detail) {
  threadErrorClear();
  return invalidSpecification(detail);
}

// Null when the name is not found or holds something other than a series.
series* seriesNamed(Page& page, const std::string& name) {
  nobject* found = page.findObjectOfType(vstring(name.c_str()), typecode::kSeries, false);
  return dynamic_cast<series*>(found);
}

}  // namespace

LoglHandler::LoglHandler(MLEobject& owner) : owner_(owner) {}

// The compiled lines are dropped before the temporary series, since they work on those series'
// data. This also runs after a failed prepare, so series made before the failure are removed too.
LoglHandler::~LoglHandler() {
  ThreadErrorScope saved;
  coefficientSlots_.restore();
  lines_.clear();
  if (Page* page = currentPage()) {
    for (const std::string& name : createdTemporaries_) {
      (void)page->deleteObjectByName(vstring(name.c_str()), typecode::kSeries, false);
      // A temporary that cannot be deleted must not leave an error pending while the next ones are
      // handled.
      threadErrorClear();
    }
  }
}

void LoglHandler::keepCoefficients() { coefficientSlots_.keep(); }

bool LoglHandler::anyAnalyticDerivative() const {
  return std::any_of(derivativeSeries_.begin(), derivativeSeries_.end(), [](series* s) { return s != nullptr; });
}

// Meant to run once per handler, because observations_ and createdTemporaries_ are only appended
// to.
bool LoglHandler::prepare(const std::string& sampleText) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  if (!parseLoglSpecification(owner_.allLines(), spec_)) return false;
  // A name that holds another kind of object (a scalar, a vector) cannot
  // take the series a line computes.
  auto holdsOther = [&](const std::string& name) {
    // Type 0 matches an object of any kind. A name that is not found is fine here, because its
    // series is created below, so any error from the search is cleared.
    nobject* found = page->findObjectOfType(vstring(name.c_str()), 0, false);
    threadErrorClear();
    return found != nullptr && found->typeCode() != typecode::kSeries;
  };
  if (holdsOther(spec_.loglSeries))
    return invalidReplacingError("the @LOGL series " + spec_.loglSeries + " is not a series");
  for (const LoglAssignment& a : spec_.assignments)
    if (holdsOther(a.target)) return invalidReplacingError(a.target + " is not a series");
  // Every target exists before any line is compiled, so that a line may
  // read another line's series (lagged, or under @BYEQN).
  for (const LoglAssignment& a : spec_.assignments) {
    if (page->findObjectOfType(vstring(a.target.c_str()), 0, false) != nullptr) continue;
    threadErrorClear();
    RPNequation maker;
    // Compiling is enough to create the series through kCreateFirstSeries; this small equation is
    // never evaluated.
    if (!compileExpression(maker, vstring((a.target + " = NA").c_str()), kLineFlags)) return false;
    if (std::find(spec_.temporaries.begin(), spec_.temporaries.end(), a.target) != spec_.temporaries.end())
      createdTemporaries_.push_back(a.target);
  }
  // Adds the @TEMP names that the loop above skipped, including those whose series already
  // existed, so the destructor deletes these as well. The search keeps a name from being listed
  // twice.
  for (const std::string& t : spec_.temporaries) {
    if (std::find(createdTemporaries_.begin(), createdTemporaries_.end(), t) == createdTemporaries_.end())
      createdTemporaries_.push_back(t);
  }
  for (const LoglAssignment& a : spec_.assignments) {
    // Lines are added in the order of the assignments, so line i computes assignments[i]; the
    // error text in evaluateAt relies on that.
    if (!lines_.addEquationText(vstring(a.text.c_str()), kLineFlags)) return false;
    if (lines_.at(lines_.count() - 1)->targetKind() != rpn::op::kSeries)
      return invalidReplacingError(a.target + " is not a series");
  }
  if (!lines_.coefficientTexts(0, names_)) return false;
  if (names_.empty()) {
    threadErrorSet(kNoCoefficientsError);
    return false;
  }
  // indexOf compares names exactly, so their case is settled before the slots, start values and
  // derivatives are matched to them.
  for (std::string& n : names_) n = asciiUpperCopy(n);
  if (!coefficientSlots_.bind(names_)) return false;
  const int32_t k = static_cast<int32_t>(names_.size());
  auto indexOf = [&](const std::string& name) {
    const auto at = std::find(names_.begin(), names_.end(), name);
    return at == names_.end() ? -1 : static_cast<int32_t>(at - names_.begin());
  };
  if (!startValuesOf(names_, coefficientSlots_, spec_.startValues, coefficients)) return false;
  // An entry that stays null marks a coefficient without a @DERIV series, which
  // analyticDerivatives skips.
  derivativeSeries_.assign(static_cast<size_t>(k), nullptr);
  for (const LoglDerivative& d : spec_.derivatives) {
    const int32_t i = indexOf(d.coefficient);
    if (i < 0) return invalidReplacingError("@DERIV names " + d.coefficient + ", which no line uses");
    derivativeSeries_[static_cast<size_t>(i)] = seriesNamed(*page, d.series);
  }
  loglSeries_ = seriesNamed(*page, spec_.loglSeries);
  if (loglSeries_ == nullptr)
    return invalidReplacingError("the @LOGL series " + spec_.loglSeries + " is not a series");

  sample_ = std::make_unique<sample>(page, -1, nullptr);
  const std::string text = sampleText.empty() ? std::string(page->currentSampleText().view()) : sampleText;
  sample_->setFromText(vstring(text.c_str()), 0, false);
  if (threadErrorPending()) return false;
  // Holds page positions, not sample positions: if only 3, 4 and 7 are included, the third
  // contribution belongs to position 7.
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t)
    if (sample_->isIncluded(t)) observations_.push_back(t);
  // As many observations as coefficients is enough: 3 coefficients pass with 3 observations and
  // fail with 2. Since k is at least 1 here, an empty sample fails too.
  if (static_cast<int32_t>(observations_.size()) < k) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

// Overwrites the target series at the sample's observations only. On failure, the values computed
// up to that point stay in them.
bool LoglHandler::evaluateAt(const std::vector<double>& theta) {
  if (threadErrorPending()) return false;
  coefficientSlots_.set(theta);
  const int32_t m = lines_.count();
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    RPNequation& e = *lines_.at(i);
    e.evaluateSeriesFunctions();
    e.bindData(false);
    e.setEvaluationMode(true);
  }
  if (threadErrorPending()) return false;
  // An error of a line (the log of a non-positive number, an overflow)
  // names the series the line computes and the observation.
  auto run = [&](int32_t i, int32_t t) {
    RPNequation& e = *lines_.at(i);
    threadBlock().stringStackTop = -1;
    const double v = e.evaluateAt(t);
    if (threadErrorPending()) {
      // Positions count from 0, so the fallback without a page adds 1.
      std::string where = std::to_string(t + 1);
      if (Page* page = currentPage()) where = std::string(page->structure().obsLabel(t, false).view());
      appendThreadErrorDetail(vstring(("computing " + spec_.assignments[static_cast<size_t>(i)].target +
                                       " at observation " + where)
                                          .c_str()));
      return false;
    }
    // Stored at once, because later lines and later observations may read this value.
    if (double* target = e.targetData()) target[t] = v;
    return true;
  };
  if (spec_.byEquation) {
    for (int32_t i = 0; i < m; ++i)
      for (const int32_t t : observations_)
        if (!run(i, t)) return false;
  } else {
    for (const int32_t t : observations_) {
      for (int32_t i = 0; i < m; ++i)
        if (!run(i, t)) return false;
    }
  }
  return true;
}

bool LoglHandler::contributions(const std::vector<double>& theta, std::vector<double>& out) {
  if (!evaluateAt(theta)) return false;
  out.resize(observations_.size());
  const double* values = loglSeries_->elements();
  for (size_t i = 0; i < observations_.size(); ++i) {
    const double v = values[observations_[i]];
    // Infinities are refused along with missing values, since a single one would spoil the summed
    // likelihood. The first bad observation ends the copy, leaving out only partly filled.
    if (isNA(v) || !std::isfinite(v)) {
      std::string where;
      if (Page* page = currentPage()) where = std::string(page->structure().obsLabel(observations_[i], false).view());
      return invalidSpecification("Missing values in @LOGL series at current coefficients: " + spec_.loglSeries +
                                  " at observation " + where);
    }
    out[i] = v;
  }
  return true;
}

// Call after contributions at the same theta, or the values belong to other coefficients. The
// caller sizes out to observations times k and given to k.
void LoglHandler::analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) {
  const size_t k = derivativeSeries_.size();
  for (size_t j = 0; j < k; ++j) {
    if (derivativeSeries_[j] == nullptr) continue;
    given[j] = true;
    const double* d = derivativeSeries_[j]->elements();
    // One row per observation: with k = 3, row 2 and coefficient 1 land in out[7]. Columns without
    // a @DERIV series are left untouched.
    for (size_t i = 0; i < observations_.size(); ++i) out[i * k + j] = d[observations_[i]];
  }
}

}  // namespace tamrix
