// The evaluation drivers: a series, alpha or scalar assignment over a sample
// (split over the pool when that pays), residuals, solving at one
// observation, and the evaluation of short texts to numbers.

#include "lang/rpn/rpn_drivers.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/alpha_text_target.h"
#include "data/series/series.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using rpn::op::kAlpha, rpn::op::kCoef, rpn::op::kSeries;

constexpr int32_t kThreadedMinimum = 300;
constexpr int32_t kWorkPerPart = 25000;
constexpr int32_t kGrain = 200;
// A target (created when missing), normalised left sides, and names that
// must each name an object.
constexpr int32_t kAssignmentFlags = rpncompile::kHasTarget | rpncompile::kNormalise |
                                     rpncompile::kCreateFirstSeries | rpncompile::kNamesMustExist;
constexpr int32_t kSyntaxCheckFlags = 0x10;
constexpr int32_t kNumericSeriesKind = 44;
constexpr int32_t kAlphaSeriesKind = 15;
constexpr double kSolveTolerance = 1e-12;

// A count and not a flag, so that it stays above zero until the outermost of several nested
// assignments has ended.
int32_t assignmentDepth = 0;

// The sample a driver runs over: the one given, the active page's current
// sample, or every observation of the page.
class DriverSample {
 public:
  explicit DriverSample(sample* given) {
    if (given != nullptr) {
      sample_ = given;
      return;
    }
    Page* page = currentPage();
    // Without a page, or when its current sample is of another type, sample_ stays null and the
    // full-page sample below is built.
    if (page != nullptr) sample_ = dynamic_cast<sample*>(page->currentSample());
    if (sample_ == nullptr) {
      owned_ = std::make_unique<sample>(page, -1, nullptr);
      sample_ = owned_.get();
    }
  }
  sample* get() const { return sample_; }
  sample* operator->() const { return sample_; }

 private:
  // Points either at a sample that belongs to someone else or at the one in owned_; only the
  // latter is destroyed with this object.
  sample* sample_ = nullptr;
  std::unique_ptr<sample> owned_;
};

double* valuesOf(nobject* object) {
  auto* s = dynamic_cast<series*>(object);
  return s != nullptr ? s->elements() : nullptr;
}

int32_t pageObservationCount() {
  const Page* page = currentPage();
  return page != nullptr ? page->obsCount() : 0;
}

// Copies the included observations of first..last; four at a time over a
// sample without gaps.
void copyObservations(const double* from, double* to, sample& smpl, int32_t first, int32_t last) {
  // No observation index means that the sample has no gaps, so the inclusion test can be dropped.
  // For 0..9 the blocks start at 0 and 4, and the second loop copies 8 and 9. An empty range
  // copies nothing.
  if (!smpl.hasObservationIndex()) {
    int32_t t = first;
    for (; t + 3 <= last; t += 4) {
      to[t] = from[t];
      to[t + 1] = from[t + 1];
      to[t + 2] = from[t + 2];
      to[t + 3] = from[t + 3];
    }
    for (; t <= last; ++t) to[t] = from[t];
    return;
  }
  for (int32_t t = first; t <= last; ++t) {
    if (smpl.isIncluded(t)) to[t] = from[t];
  }
}

}  // namespace

int32_t& assignmentCompileDepth() { return assignmentDepth; }

// The task keeps plain pointers to the expression, sample and target, which must outlive the run.
// The observation limits are kept beside the base class's division because the caller may have
// narrowed them below the sample's own range.
ThreadedRPNsolve::ThreadedRPNsolve(RPNequation* expression, tamrix::sample* smpl, nobject* targetObject,
                                   int32_t firstObs, int32_t lastObs, int32_t parts)
    : SampleDivideRPNThreadedTask(smpl, expression, kGrain, parts),
      first(firstObs),
      last(lastObs),
      target(targetObject),
      equation_(expression),
      included_(smpl) {}

bool ThreadedRPNsolve::runPart(int32_t part, uintptr_t) {
  // Clips the part to the allowed range. With part starts 0, 200, 400 and a range of 2..350, part
  // 0 runs over 2..199 and part 1 over 200..350, so no two parts write the same observation. A
  // part wholly outside the range succeeds without work.
  const int32_t from = std::max(partStart[static_cast<size_t>(part)], first);
  const int32_t to = std::min(partStart[static_cast<size_t>(part) + 1] - 1, last);
  if (from > to) return true;
  double* out = nullptr;
  if (target != nullptr) {
    out = valuesOf(target);
    if (out != nullptr) out += from;
  } else if (equation_->targetData() != nullptr) {
    out = equation_->targetData() + (equation_->targetKind() == kSeries ? from : 0);
  }
  if (out == nullptr) return false;
  SavedError saved;
  // The continue for an excluded observation still advances both t and out, which keeps out at the
  // element of observation t.
  for (int32_t t = from; t <= to; ++t, ++out) {
    if (!included_->isIncluded(t)) continue;
    threadBlock().stringStackTop = -1;
    *out = expression->evaluateAt(t);
    // A failing observation does not stop the part: its error is collected in saved and set again
    // after the last observation.
    if (threadErrorPending()) saved.mergeFromThread();
  }
  saved.restoreIfSet();
  return true;
}

// The function whose root is sought: the first bound series at t minus the expression's value
// there. For a right side of 0.5 * x + 3 it is zero at x = 6, where both sides agree. Without
// bound data there is nothing to compare and the result is NA.
double RPNSearcher::evaluate(int32_t t) {
  threadBlock().stringStackTop = -1;
  const double value = expression_->evaluateAt(t);
  const std::vector<double*>& data = expression_->seriesData();
  if (data.empty() || data[0] == nullptr) return NA;
  return data[0][t] - value;
}

// Compiles, optimises, binds and then evaluates over the sample, returning the object that was
// written. Null means that nothing was assigned. A non-null result can still come with an error
// pending, because errors at single observations are collected and set again only after the loop.
nobject* RPNequation::compileAndAssign(const vstring& text, sample* given, nobject* target,
                                       int32_t compileFlags) {
  if (threadErrorPending()) return nullptr;
  if (!compileExpression(*this, text, compileFlags)) return nullptr;
  if (!optimiseCode()) return nullptr;
  DriverSample smpl(given);
  bindData(false);
  if (threadErrorPending()) return nullptr;
  // A target given by the caller takes the place of the expression's own dependent object. Whether
  // it may be changed is tested before the first value is written.
  nobject* assigned = target != nullptr ? target : dependentObject();
  if (assigned != nullptr && !assigned->isChangeable()) {
    threadErrorSetWithTexts(errorcode::kCannotModify, vstring(assigned->name()), vstring());
    return nullptr;
  }
  const int32_t count = pageObservationCount();
  if (targetKind_ == kSeries || targetKind_ == kAlpha) {
    int32_t first = smpl->firstObservation();
    int32_t last = smpl->lastObservation();
    const RPNSeriesList& list = seriesList();
    const int32_t u = list.count() > 0 ? list.memberAt(0).lag : 0;
    // Both bounds start at 0, so the lead bound is never negative and the lag bound never
    // positive. Lags of -1, -4 and 2 give a lead bound of 2 and a lag bound of -4.
    int32_t leadBound = 0;
    int32_t lagBound = 0;
    for (int32_t i = 0; i < list.count(); ++i) {
      leadBound = std::max(leadBound, list.memberAt(i).lag);
      lagBound = std::min(lagBound, list.memberAt(i).lag);
    }
    if (objectRefs_ != nullptr) {
      for (const RPNObjectRef& ref : *objectRefs_) {
        leadBound = std::max(leadBound, ref.lag);
        lagBound = std::min(lagBound, ref.lag);
      }
    }
    const Page* page = currentPage();
    const bool panel = page != nullptr && page->isPanel();
    // Bounds checks are dropped only when no reference can leave the page. With 100 observations
    // and a range of 4..97, a lag of 4 and a lead of 2 reach exactly 0 and 99, so unchecked
    // evaluation is possible. In a panel any lead or lag keeps the checks on, since a shift inside
    // the page can still cross into another cross-section.
    bool checked = true;
    if (!panel || (leadBound == 0 && lagBound == 0)) {
      checked = first + lagBound < 0 || last + leadBound >= count;
    }
    setEvaluationMode(checked);
    // Keeps t + u, the position of the first listed series, inside the page. With u = -2 the range
    // starts at 2 or later; with u = 1 and 100 observations it ends at 98 or earlier.
    if (first + u < 0) first = -u;
    if (last + u >= count) last = count - 1 - u;

    if (targetKind_ == kSeries) {
      double* out = target != nullptr ? valuesOf(target) : targetData_;
      if (out == nullptr) {
        threadErrorSet(errorcode::kInternal);
        return nullptr;
      }
      const std::span<const int32_t> words = codeWords();
      const int32_t e = words[0];
      // Holds only when the whole code is one two-word instruction that reads a bound series at
      // lag 0. Evaluating it would return that series' own value at each observation, so the
      // interpreter can be bypassed.
      if (e == rpn::kCodeHeaderWords + 2 && words[5] == kSeries && words[6] >= 0 && words[6] < list.count() &&
          list.memberAt(words[6]).lag == 0 && seriesData_[static_cast<size_t>(words[6])] != nullptr) {
        // A plain copy of one series into another.
        copyObservations(seriesData_[static_cast<size_t>(words[6])], out, *smpl.get(), first, last);
      } else {
        const ThreadPool* pool = threadPool();
        const int32_t n = smpl->includedCount();
        bool threaded = false;
        // A lagged dependent rules out threads: each observation then reads a value stored by an
        // earlier one, so they must run in order. Small samples and a pool of one thread stay
        // serial too.
        if (n > kThreadedMinimum && pool != nullptr && pool->threadCount() > 1 && hasLaggedDependent() == 0) {
          // Estimated work divided into parts: a cost of 100 over 1000 observations gives 100000 /
          // 25000 + 1 = 5 parts. The product is formed in 64 bits so that it cannot overflow, and
          // a result of 1 is left to the serial loop.
          const int64_t parts = int64_t{evaluationCost()} * n / kWorkPerPart + 1;
          if (parts >= 2) {
            ThreadedRPNsolve task(this, smpl.get(), target, first, last,
                                  static_cast<int32_t>(std::min<int64_t>(parts, kMaxPoolThreads)));
            (void)task.runParts();
            threaded = true;
          }
        }
        if (!threaded) {
          SavedError saved;
          nobject* notified = assigned;
          // Ascending order matters here, because a dynamic expression reads the values that this
          // loop has just stored.
          for (int32_t t = first; t <= last; ++t) {
            if (!smpl->isIncluded(t)) continue;
            out[t] = evaluateAt(t);
            if (threadErrorPending()) saved.mergeFromThread();
            // When the expression reads its own target, dependents are told after each observation
            // instead of only once at the end, so they can follow the new value before the next
            // observation is evaluated.
            if (refersToOwnTarget() && notified != nullptr) {
              notified->touch();
              notified->notifyDependentsOfObservation(t, 1);
            }
          }
          saved.restoreIfSet();
        }
      }
    } else {
      auto* texts = dynamic_cast<AlphaTextTarget*>(assigned);
      if (texts == nullptr) {
        threadErrorSet(errorcode::kInternal);
        return nullptr;
      }
      SavedError saved;
      int32_t longest = 0;
      for (int32_t t = first; t <= last; ++t) {
        if (!smpl->isIncluded(t)) continue;
        // Texts of the previous observation are discarded here, which is possible because each
        // result is stored before the loop comes round again.
        threadBlock().stringStackTop = -1;
        // For an alpha target the number returned is a handle, which resultText turns into the
        // text itself.
        const double handle = evaluateAt(t);
        if (threadErrorPending()) {
          // A failed observation gets an empty text instead of keeping its old one, and the loop
          // goes on.
          texts->storeTextAt(t, vstring());
          saved.mergeFromThread();
          continue;
        }
        const vstring& value = resultText(handle);
        longest = std::max(longest, value.length());
        texts->storeTextAt(t, value);
      }
      saved.restoreIfSet();
      const Settings& settings = globalSettings();
      // One warning covers the whole run: lengths 3, 12 and 7 against a limit of 10 raise it once,
      // for the 12. It is held back when an evaluation error is pending, so that it does not
      // replace that error.
      if (!threadErrorPending() && settings.alphaTruncationWarnings != 0 &&
          longest > settings.alphaTruncation) {
        threadErrorSet(errorcode::kAlphaTruncated);
      }
    }
  } else if (targetKind_ == kCoef && target == nullptr) {
    setEvaluationMode(true);
    // A coefficient target takes a single value, evaluated at the first sample observation that
    // has all its lags. A sample starting at 0 with a minimum lag of -2 is evaluated at 2.
    const int32_t t = std::max(smpl->firstObservation(), -seriesMinLag());
    if (targetData_ != nullptr) *targetData_ = evaluateAt(t);
  } else {
    return nullptr;
  }
  if (assigned != nullptr) assigned->touch();
  return assigned;
}

void RPNequation::runAssignment(const vstring& text, sample* given) {
  if (threadErrorPending()) return;
  // An assignment has no derivative specification for a lone "@" to start.
  command words(text);
  // Comments go first, so that an "@" inside one is not taken for a specification.
  words.stripComment(false);
  if (const int32_t at = words.loneAtPosition(); at >= 0) {
    words.setReadPosition(at);
    (void)words.refuseLoneAt();
    return;
  }
  DriverSample smpl(given);
  touch();
  ++assignmentDepth;
  nobject* result = compileAndAssign(text, smpl.get(), nullptr, kAssignmentFlags);
  // Lowered before the result is examined, so a failed assignment also leaves the counter
  // balanced.
  --assignmentDepth;
  if (result == nullptr) return;
  const int32_t kind = result->valueKind();
  // Only numeric and alpha series get a history entry and a notification from here; a coefficient
  // assignment ends at this point.
  if (kind != kNumericSeriesKind && kind != kAlphaSeriesKind) return;
  if (globalSettings().recordObjectHistory != 0) {
    // Sets a pending evaluation error aside while the history is written; the test after this
    // block still needs to see it.
    ThreadErrorScope aside;
    const vstring sampleText(smpl->text());
    result->recordHistory(text, given != nullptr ? &sampleText : nullptr);
  }
  if (threadErrorPending() && kind == kNumericSeriesKind)
    appendThreadErrorDetailChars("- Missing data generated");
  // Dependents are told even when an error is pending, because values have been written by then.
  result->notifyDependents(kUpdateValuesChanged, true);
}

void RPNequation::computeResiduals(series* out, sample* given, const Vector* actual) {
  if (threadErrorPending() || out == nullptr) return;
  double* residuals = out->elements();
  // Filling the whole output first means that observations outside the sample, or after an error
  // that ends the loop, read as missing and not as old values.
  std::fill(residuals, residuals + out->rows(), NA);
  DriverSample smpl(given);
  bindData(false);
  if (threadErrorPending()) return;
  setEvaluationMode(true);
  // Without given actuals the first bound series serves as the left side.
  const double* actuals =
      actual != nullptr ? actual->elements() : (seriesData_.empty() ? nullptr : seriesData_[0]);
  if (actuals == nullptr) return;
  const int32_t last = std::min(smpl->lastObservation(), out->rows() - 1);
  // Starts late enough for the longest lag: a minimum lag of -3 makes observation 3 the earliest.
  for (int32_t t = std::max(smpl->firstObservation(), -seriesMinLag()); t <= last; ++t) {
    if (!smpl->isIncluded(t)) continue;
    const double value = evaluateAt(t);
    if (threadErrorPending()) break;
    residuals[t] = isNA(actuals[t]) || isNA(value) ? NA : actuals[t] - value;
  }
}

// Builds the ARMA term values from the disturbances of the equation. The add-factor members are
// switched off only for the evaluation loop and restored before the first return that follows, so
// an evaluation error cannot leave them off.
void RPNequation::evaluateArmaTerms(sample* given, int32_t option, const Vector* actual) {
  if (threadErrorPending() || armaTerms_ == nullptr) return;
  const int32_t count = pageObservationCount();
  // The disturbances are the residuals of the expression without its term
  // and without add factors, over the whole page: the bracket's settings
  // choose the estimation range within them.
  armaTerms_->prepareTermValues();
  double* const savedConstant = addFactorConstant_;
  const int32_t savedOn = addFactorsOn_;
  addFactorConstant_ = nullptr;
  addFactorsOn_ = 0;
  // Observations that the loop does not reach, because of lags or an error, stay NA in the
  // disturbances.
  std::vector<double> u(static_cast<size_t>(std::max(count, 0)), NA);
  bindData(false);
  setEvaluationMode(true);
  const double* actuals =
      actual != nullptr ? actual->elements() : (seriesData_.empty() ? nullptr : seriesData_[0]);
  if (actuals != nullptr && !threadErrorPending()) {
    for (int32_t t = std::max(0, -seriesMinLag()); t < count; ++t) {
      threadBlock().stringStackTop = -1;
      const double value = evaluateAt(t);
      if (threadErrorPending()) break;
      u[static_cast<size_t>(t)] = isNA(actuals[t]) || isNA(value) ? NA : actuals[t] - value;
    }
  }
  addFactorConstant_ = savedConstant;
  addFactorsOn_ = savedOn;
  // A dynamic run forecasts the disturbances from the sample's start on.
  if (option == 1 && given != nullptr)
    std::fill(u.begin() + std::clamp(given->firstObservation(), 0, count), u.end(), NA);
  if (threadErrorPending() || !armaTerms_->buildTermValues(u.data(), count)) return;
  // The residual form reads the same term values.
  if (residualForm_ != nullptr && residualForm_.get() != this && residualForm_->armaTerms_ != nullptr)
    residualForm_->setArmaTerms(armaTerms_->clone().release());
}

// Solves for one value in place: x refers to the unknown's own storage, so what the search writes
// there is what the bound expression reads, and the root is left in the series.
void RPNequation::solveAtObservation(series* unknown, int32_t t) {
  if (threadErrorPending() || unknown == nullptr || t < 0 || t >= unknown->rows()) return;
  double& x = unknown->elements()[t];
  // The search needs a number to start from, so a missing value becomes 0.
  if (isNA(x)) x = 0.0;
  bindData(false);
  if (threadErrorPending()) return;
  setEvaluationMode(true);
  RPNSearcher searcher(this);
  double lo = NA;
  double hi = NA;
  bracketRoot(searcher, lo, hi, x, t);
  // Brent's method needs an interval around the root. If the bracketing step leaves either end NA,
  // no refinement takes place.
  if (!isNA(lo) && !isNA(hi)) brentRoot(searcher, lo, hi, x, t, kSolveTolerance);
}

namespace {

// Compiles and evaluates a text once, with an expression that lives only for this call. A blank
// text gives NA without setting an error.
double evaluateText(const vstring& text, int32_t* refersToData, int32_t compileFlags) {
  if (refersToData != nullptr) *refersToData = 0;
  if (threadErrorPending()) return NA;
  const vstring trimmed(trimmedCopy(text));
  if (trimmed.isEmpty()) return NA;
  RPNequation e;
  if (!compileExpression(e, trimmed, compileFlags)) return NA;
  // Tells the caller whether the number depends on page data: "1 + 2" leaves 0, while a text that
  // reads a series gives 1.
  if (refersToData != nullptr) {
    *refersToData = e.seriesList().count() > 0 || (e.hasObjectRefs() && !e.objectRefs().empty()) ? 1 : 0;
  }
  e.bindData(false);
  e.setEvaluationMode(true);
  // Texts that read series are evaluated at the first observation of the current sample, or at 0
  // when there is none.
  int32_t t = 0;
  if (const Page* page = currentPage()) {
    if (const auto* current = dynamic_cast<const sample*>(page->currentSample()))
      t = current->firstObservation();
  }
  return e.evaluateAt(t);
}

}  // namespace

double evaluateTextNumber(const vstring& text, int32_t* refersToData) {
  return evaluateText(text, refersToData, rpncompile::kNamesMustExist);
}

// Success means that no error is pending, not that the value is a number: a blank text gives NA
// and true.
bool evaluateTypedNumber(const vstring& text, double& value) {
  value = evaluateText(text, nullptr, rpncompile::kNamesMustExist);
  return !threadErrorPending();
}

int32_t evaluateTextInteger(const vstring& text, int32_t* refersToData) {
  if (refersToData != nullptr) *refersToData = 0;
  if (threadErrorPending()) return 0;
  const std::string_view all = text.view();
  if (all.find_first_not_of(" \t") == std::string_view::npos) return 0;
  int32_t value = 0;
  // A plain literal such as "12" is read directly, without compiling, and refersToData stays 0.
  // Something like "3 * 4" goes through the evaluator and is then converted.
  if (readIntegerLiteral(text, value)) return value;
  return integerOfValue(evaluateTextNumber(text, refersToData));
}

void installExpressionNumberEvaluator() {
  (void)installNumberTextEvaluator([](const vstring& text) { return evaluateTextNumber(text, nullptr); });
}

// Judges by the pending error and not by the compiler's result, so an empty text, which sets none,
// passes. An error that was pending before the call counts as a failure, and is cleared too unless
// keepError is set.
int32_t checkExpressionSyntax(const vstring& text, bool keepError) {
  RPNequation e;
  (void)compileExpression(e, text, kSyntaxCheckFlags);
  if (threadErrorPending()) {
    if (!keepError) threadErrorClear();
    return 0;
  }
  return 1;
}

// Tells whether the pending error is one of a fixed list of codes, such as 426 for a left side
// that cannot be solved. The error stays pending; with none the answer is 0.
int32_t isCompileClassError() {
  static constexpr int32_t kCodes[] = {12,  14,  23,  35,  102, 105, 112, 156, 420, 421, 426, 452, 463, 467,
                                       473, 485, 807, 842, 843, 857, 858, 859, 860, 861, 862, 863, 998};
  const int32_t code = currentThreadErrorCode();
  if (code == 0) return 0;
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes) ? 1 : 0;
}

}  // namespace tamrix
