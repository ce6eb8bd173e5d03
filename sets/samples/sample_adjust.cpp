// Sample adjustment: a copy of the user's sample narrowed to the
// observations where every variable an estimator, statistic or filter uses
// exists, the presample arrangements of ARCH and moving-average estimation,
// and the two sample lines of estimation output.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/date_structure.h"
#include "objects/page.h"
#include "runtime/compiled_expression.h"
#include "runtime/dates/date_pair.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// A contiguous range of observations as the pool's splitter sees it.
class ObservationRange final : public SampleObservations {
 public:
  // Both bounds are included, so `first` = 5 and `last` = 9 give an includedCount of 5, and `last`
  // = `first` - 1 stands for an empty range with a count of 0. The count covers the whole stretch
  // whether or not flags in it are clear, so the parts that the splitter makes are parts of the
  // range and each task has to test the flags itself.
  ObservationRange(int32_t first, int32_t last) : first_(first), last_(last) {}
  int32_t firstObservation() const override { return first_; }
  int32_t lastObservation() const override { return last_; }
  bool hasObservationIndex() const override { return false; }
  int32_t includedCount() const override { return last_ - first_ + 1; }
  const int32_t* observationIndex() override { return nullptr; }

 private:
  int32_t first_;
  int32_t last_;
};

// One member as the NA tests read it.
struct MemberColumn {
  const double* data = nullptr;   // the member's values, observation 0 first
  const series* alpha = nullptr;  // set for alpha members, read by text
  int32_t lag = 0;
  int32_t rows = 0;
  bool raisesPayload = false;
};

// Takes what the NA tests need out of the list once, so that the loops over observations read
// plain fields. A member without readable data gets no column and so takes no observation out.
// Alpha members are read through their series, or left out altogether with `numericOnly`.
std::vector<MemberColumn> memberColumns(const var_list& list, bool numericOnly) {
  std::vector<MemberColumn> columns;
  const bool payloads = globalSettings().autoSeriesReportErrors != 0;
  for (int32_t i = 0; i < list.count(); ++i) {
    const ListMember& r = list.record(i);
    MemberColumn c;
    c.lag = r.selector;
    c.rows = list.memberRows(i);
    if (r.object != nullptr && r.object->valueKind() == typecode::kAlpha) {
      if (numericOnly) continue;
      c.alpha = dynamic_cast<const series*>(r.object);
      if (c.alpha == nullptr) continue;
    } else {
      c.data = list.memberData(i);
      if (c.data == nullptr) continue;
    }
    // Only unnamed derived objects, and only with the setting on, have their NA values examined
    // for an error code. Every other column stays open to the tight loop of ThreadedExcludeNA_.
    c.raisesPayload = payloads && r.object != nullptr && r.object->isUnnamedDerived();
    columns.push_back(c);
  }
  return columns;
}

bool missingAt(const MemberColumn& c, int32_t obs) {
  // The lag is added with its sign: a lag of -2 at observation 1 reads row -1, which does not
  // exist and therefore counts as missing. The same holds for a lead past the last row, so callers
  // need no bounds test of their own before asking.
  const int32_t at = obs + c.lag;
  if (at < 0 || at >= c.rows) return true;
  if (c.alpha != nullptr) return c.alpha->isNAAt(at);
  return isNA(c.data[at]);
}

// Missing at the observation or at one of the `depth` observations before it.
bool missingInWindow(const MemberColumn& c, int32_t obs, int32_t depth) {
  for (int32_t k = 0; k <= depth; ++k) {
    if (missingAt(c, obs - k)) return true;
  }
  return false;
}

// Clears, in its part of the range, the included observations at which a
// member is NA (or, with a depth, NA at one of the depth observations before).
class ThreadedExcludeNA_ final : public SampleDivideThreadedTask {
 public:
  // The base is set up before the members, so the size of `columns` is read before the vector is
  // moved from. The figure handed to the splitter falls as members are added: three columns give
  // 8000 / 4 = 2000, and the added 1 keeps the divisor above zero for an empty list.
  ThreadedExcludeNA_(ObservationRange& range, std::vector<MemberColumn> columns, uint8_t* flags,
                     int32_t depth)
      : SampleDivideThreadedTask(&range, 8000 / (static_cast<int32_t>(columns.size()) + 1), 0),
        columns_(std::move(columns)),
        flags_(flags),
        depth_(depth) {}

  // Works on the half-open stretch from `a` to `b`. It writes flags only inside that stretch and
  // reads no flag outside it; with a depth it looks at earlier data values, but not at earlier
  // flags. That is what lets the parts run side by side without a lock.
  bool runPart(int32_t part, uintptr_t /*key*/) override {
    const int32_t a = partStart[static_cast<size_t>(part)];
    const int32_t b = partStart[static_cast<size_t>(part) + 1];
    for (const MemberColumn& c : columns_) {
      if (depth_ == 0 && c.alpha == nullptr && c.data != nullptr && !c.raisesPayload) {
        // The common case as a tight loop: outside the member's rows the
        // observation is missing, inside only an NA value takes it out.
        const int32_t from = std::clamp(-c.lag, a, b);
        // Clamping to `from` rather than to `a` keeps the three stretches in order. With 100 rows,
        // a lead of 3 and a part from 50 to 100, `from` is 50 and `to` is 97, so 97 to 99 are
        // cleared unread. With a lag of -2 and a part from 0 to 50, `from` is 2 and observations 0
        // and 1 are cleared.
        const int32_t to = std::clamp(c.rows - c.lag, from, b);
        for (int32_t j = a; j < from; ++j) flags_[j] = 0;
        for (int32_t j = to; j < b; ++j) flags_[j] = 0;
        const double* values = c.data;
        const int32_t lag = c.lag;
        // A flag that is already 0 is written back as 0, so this can only take observations out
        // and the order of the members does not matter.
        for (int32_t j = from; j < to; ++j) flags_[j] = isNA(values[j + lag]) ? uint8_t{0} : flags_[j];
        continue;
      }
      for (int32_t j = a; j < b; ++j) {
        // Skipping excluded observations also means that an error code stored at an observation
        // outside the sample is not raised.
        if (flags_[j] == 0) continue;
        if (c.raisesPayload && c.data != nullptr) {
          const int32_t at = j + c.lag;
          // Only the value at the observation itself is examined for an error code, not those the
          // depth reaches back to. When an error results, the part stops at once and leaves its
          // remaining flags as they are.
          if (at >= 0 && at < c.rows && isNA(c.data[at])) {
            (void)threadErrorFromNaNPayload(c.data[at]);
            if (threadErrorPending()) return false;
          }
        }
        if (missingInWindow(c, j, depth_)) flags_[j] = 0;
      }
      if (threadErrorPending()) return false;
    }
    return true;
  }

 private:
  std::vector<MemberColumn> columns_;
  uint8_t* flags_;
  int32_t depth_;
};

// Clears the included observations of its part at which the expression is
// NA; with a lag depth L also where it is NA at one of the L before.
class ThreadedExcludeRpnNA_ final : public SampleDivideRPNThreadedTask {
 public:
  ThreadedExcludeRpnNA_(ObservationRange& range, CompiledExpression& expression, uint8_t* flags,
                        int32_t offset, int32_t depth, const DateStructure* structure, int32_t obsCount)
      : SampleDivideRPNThreadedTask(&range, &expression, 800, 0),
        flags_(flags),
        offset_(offset),
        depth_(depth),
        structure_(structure),
        obsCount_(obsCount),
        payloads_(globalSettings().autoSeriesReportErrors != 0) {}

  bool runPart(int32_t part, uintptr_t /*key*/) override {
    const int32_t a = partStart[static_cast<size_t>(part)];
    const int32_t b = partStart[static_cast<size_t>(part) + 1];
    // The furthest position that the offset leads to. With offset -1 and depth 2 it is -3, the
    // offset of the oldest observation in the window. With offset 1 and depth 2 it is 1, and the
    // separate test of -depth below covers the backward side.
    const int32_t shift = depth_ == 0 ? offset_ : (offset_ > 0 ? offset_ : offset_ - depth_);
    // 0 not yet known, 1 valid, 2 missing.
    std::vector<uint16_t> memo(depth_ > 0 ? static_cast<size_t>(b - a + depth_) : 0, 0);
    int32_t savedError = 0;
    auto missingAtObs = [&](int32_t i) -> bool {
      if (depth_ > 0) {
        // The memo starts `depth` observations before the part. For a part from 100 to 200 with
        // depth 3 it has 103 entries, observation 97 in entry 0 and 199 in entry 102. Neighbouring
        // windows overlap, so without it an observation could be evaluated up to depth + 1 times.
        uint16_t& state = memo[static_cast<size_t>(i - (a - depth_))];
        if (state != 0) return state == 2;
        const bool missing = evaluateMissing(i, savedError);
        state = missing ? 2 : 1;
        return missing;
      }
      return evaluateMissing(i, savedError);
    };
    for (int32_t i = a; i < b; ++i) {
      if (flags_[i] == 0) continue;
      // This test has to come before any evaluation: it ensures that the `depth` observations
      // before `i` exist and lie in the same cross-section, so the window below does not step
      // before observation 0.
      if ((shift != 0 && !inPage(i, shift)) || (depth_ > 0 && !inPage(i, -depth_))) {
        flags_[i] = 0;
        continue;
      }
      bool missing = missingAtObs(i);
      for (int32_t k = 1; k <= depth_ && !missing; ++k) missing = missingAtObs(i - k);
      if (missing) flags_[i] = 0;
    }
    // The first error met is raised only after the whole part has been walked, so every flag of
    // the part is settled even when the task reports failure.
    if (savedError != 0 && !threadErrorPending()) threadErrorSet(savedError);
    return !threadErrorPending();
  }

 private:
  bool inPage(int32_t i, int32_t offset) const {
    // The sum is formed in 64 bits because a large offset could overflow an int32 and wrap back
    // into the page.
    const int64_t at = int64_t{i} + offset;
    if (at < 0 || at >= obsCount_) return false;
    return structure_ == nullptr || structure_->crossSectionCount() <= 1 ||
           structure_->sameCrossSection(i, offset);
  }

  bool evaluateMissing(int32_t i, int32_t& savedError) {
    const double value = expression->evaluateAt(i);
    if (!isNA(value)) return false;
    // An error raised along with an NA is cleared so that the walk can go on to the next
    // observation; left pending, it would make the part report failure. Its code is kept only with
    // the reporting setting on, and only the first one.
    if (threadErrorPending()) {
      if (payloads_ && savedError == 0) savedError = currentThreadErrorCode();
      threadErrorClear();
    }
    return true;
  }

  uint8_t* flags_;
  int32_t offset_;
  int32_t depth_;
  const DateStructure* structure_;
  int32_t obsCount_;
  bool payloads_;
};

}  // namespace

// Steps 2 to 5 of the trimming for lags and leads, shared by the list
// adjustments and the equation adjustment.
static void trimForLags(uint8_t* flags, int32_t& first, int32_t& last, int32_t obsCount,
                        const DateStructure* structure, const std::vector<int32_t>& lags, int32_t minLag,
                        int32_t maxLead, int32_t depth) {
  // In 64 bits: lags and depths may be as large as an int32 holds, and a
  // shift past the page's length is as good as the length itself.
  int64_t end = last;
  // Finds the last observation at which every lead still lies in the page. With 100 observations,
  // `last` = 99 and a lead of 3, `end` becomes 96. Lags are negative and do not move it.
  for (const int32_t d : lags) {
    if (d + end >= obsCount) end = int64_t{obsCount} - d - 1;
  }
  // How far back an observation has to reach: a smallest lag of -2 with a depth of 3 gives -5, so
  // the first usable observation is 5.
  const int64_t shift = int64_t{minLag} - depth;
  if (structure != nullptr && structure->crossSectionCount() > 1) {
    // The clamp brings the shift into int32 range without changing the outcome, since a shift of a
    // whole page length leaves any cross-section anyway.
    const auto offset = static_cast<int32_t>(std::clamp<int64_t>(shift, -int64_t{obsCount}, obsCount));
    for (int32_t i = std::max(first, 0); i <= last && i < obsCount; ++i) {
      if (flags[i] == 0) continue;
      // On panels, being inside the page is not enough: the first observations of a cross-section
      // would otherwise read their lags from the end of the one before. In a cross-section
      // starting at 40, a shift of -2 clears 40 and 41 and keeps 42.
      if ((offset != 0 && !structure->sameCrossSection(i, offset)) ||
          (maxLead != 0 && !structure->sameCrossSection(i, maxLead))) {
        flags[i] = 0;
      }
    }
  }
  // When no observation is left, the range ends as `last` = `first` - 1, the form of an empty
  // range, rather than running further down.
  if (end < first) end = int64_t{first} - 1;
  while (last > end) {
    if (last >= 0 && last < obsCount) flags[last] = 0;
    --last;
  }
  // The end is trimmed first, and `first` stops at `last` + 1, so the bounds cannot cross by more
  // than the one step that means empty. Each observation passed has its flag cleared, because
  // recompute counts flags.
  while (first < std::min(int64_t{last} + 1, -shift)) {
    if (first >= 0 && first < obsCount) flags[first] = 0;
    ++first;
  }
}

// The bounds come in as references because this free function cannot reach the private fields; the
// calling methods hand over their own first_ and last_, which are moved in place.
static void trimForList(sample& s, uint8_t* flags, int32_t& first, int32_t& last, int32_t obsCount,
                        const var_list& list, int32_t depth) {
  std::vector<int32_t> lags;
  for (int32_t i = 0; i < list.count(); ++i) lags.push_back(list.memberLag(i));
  trimForLags(flags, first, last, obsCount, s.structure(), lags, list.minLag(), list.maxLag(), depth);
}

void sample::adjustForLags(const var_list& list, const ArmaSampleFields* arma, int32_t lagDepth) {
  if (threadErrorPending()) return;
  // An ARMA specification replaces `lagDepth` altogether, even when its maximum lag is the smaller
  // of the two. A negative depth counts as none.
  const int32_t depth = std::max(arma != nullptr ? arma->maxLag : lagDepth, 0);
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  trimForList(*this, flags, first_, last_, obsCount_, list, depth);
  if (first_ <= last_) {
    // The count is marked unknown and the caches are dropped before the pool changes flags, since
    // both describe the old selection. The recompute at the end sets the count again, also when
    // the task stopped on an error.
    includedCount_ = -1;
    dropCaches();
    ObservationRange range(first_, last_);
    ThreadedExcludeNA_ task(range, memberColumns(list, false), flags, depth);
    if (!threadErrorPending()) (void)task.runParts();
  }
  recompute(true);
  touch();
}

void sample::excludeWhereAllMissing(const var_list& list, int32_t lagWindow) {
  if (threadErrorPending()) return;
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  const int32_t depth = std::max(lagWindow, 0);
  trimForList(*this, flags, first_, last_, obsCount_, list, depth);
  const std::vector<MemberColumn> columns = memberColumns(list, true);
  // Without a numeric member the walk is skipped and only the trimming applies. Otherwise
  // `someValue` would stay false throughout and every observation would be cleared.
  for (int32_t j = first_; j <= last_ && !columns.empty(); ++j) {
    if (flags[j] == 0) continue;
    bool someValue = false;
    for (const MemberColumn& c : columns) {
      // A member speaks for the observation only when its whole window is filled. With a window of
      // 2 at observation 10, a member that is NA at 9 does not count, while one with values at 8,
      // 9 and 10 is enough to keep it.
      if (!missingInWindow(c, j, depth)) {
        someValue = true;
        break;
      }
    }
    if (!someValue) flags[j] = 0;
  }
  recompute(true);
  touch();
}

// Runs on the calling thread and, unlike adjustForLags, does not turn error codes stored in NA
// values into errors.
void sample::adjustForListNAs(const var_list& list, int32_t lagWindow) {
  if (threadErrorPending()) return;
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  const int32_t depth = std::max(lagWindow, 0);
  trimForList(*this, flags, first_, last_, obsCount_, list, depth);
  const std::vector<MemberColumn> columns = memberColumns(list, false);
  for (int32_t j = first_; j <= last_; ++j) {
    if (flags[j] == 0) continue;
    for (const MemberColumn& c : columns) {
      if (missingInWindow(c, j, depth)) {
        flags[j] = 0;
        break;
      }
    }
  }
  recompute(true);
  touch();
}

// Wraps the matrix in a temporary one-member list so that the list adjustment can be reused.
// Observations beyond the rows the list reports for the matrix count as missing and drop out.
void sample::adjustForMatrixNAs(nvMatrix& matrix) {
  var_list one(kGroupElementKind, 1);
  const vstring text(matrix.nameTempString());
  (void)one.addMember(&matrix, 0, false, -1, true, &text);
  adjustForLags(one, nullptr, 0);
}

void sample::adjustForExpression(CompiledExpression& expression, int32_t lagDepth, int32_t offset) {
  if (threadErrorPending()) return;
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  // Binding comes first, and a failure here returns before the evaluation mode is switched on or
  // any flag is touched, so the sample is left as it was.
  expression.bindData(false);
  if (threadErrorPending()) return;
  expression.setEvaluationMode(true);
  if (first_ <= last_) {
    includedCount_ = -1;
    dropCaches();
    ObservationRange range(std::max(first_, 0), last_);
    ThreadedExcludeRpnNA_ task(range, expression, flags, offset, std::max(lagDepth, 0), structure_,
                               obsCount_);
    if (!threadErrorPending()) (void)task.runParts();
  }
  {
    ThreadErrorScope keep;
    // The mode switched on above is switched off whether or not the task left an error, within an
    // error scope of its own.
    expression.setEvaluationMode(false);
  }
  recompute(true);
  touch();
}

void sample::excludeExpressionNAs(CompiledExpression& expression) {
  if (threadErrorPending()) return;
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  expression.bindData(false);
  if (threadErrorPending()) return;
  expression.setEvaluationMode(true);
  // Errors are cleared one by one so that the walk reaches the end, and the first code is raised
  // again afterwards when the setting asks for it. An observation loses its flag because its value
  // is NA, not because of the error as such.
  int32_t collected = 0;
  for (int32_t i = std::max(first_, 0); i <= last_; ++i) {
    if (flags[i] == 0) continue;
    if (isNA(expression.evaluateAt(i))) flags[i] = 0;
    if (threadErrorPending()) {
      if (collected == 0) collected = currentThreadErrorCode();
      threadErrorClear();
    }
  }
  expression.setEvaluationMode(false);
  if (collected != 0 && globalSettings().autoSeriesReportErrors != 0) threadErrorSet(collected);
  recompute(true);
  touch();
}

// Works on positions alone and reads no data. `minLag` is zero or negative and `maxLead` zero or
// positive: on a page of 100 observations, -2 and 1 narrow a full range to 2 to 98.
void sample::adjustForLagWindow(int32_t minLag, int32_t maxLead) {
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  while (first_ + minLag < 0 && first_ < last_) flags[first_++] = 0;
  while (last_ + maxLead >= obsCount_ && first_ < last_) flags[last_--] = 0;
  // The loops above only deal with the ends of the page; inner cross-section borders need a test
  // of each observation. These clears can leave first_ or last_ on an excluded observation, which
  // recompute(true) puts right.
  if (structure_ != nullptr && structure_->crossSectionCount() > 1) {
    for (int32_t i = first_; i <= last_; ++i) {
      if (flags[i] == 0) continue;
      if ((minLag != 0 && !structure_->sameCrossSection(i, minLag)) ||
          (maxLead != 0 && !structure_->sameCrossSection(i, maxLead))) {
        flags[i] = 0;
      }
    }
  }
  recompute(true);
  touch();
}

void sample::adjustForEquation(const EquationSample& equation, bool withArma, bool noSpecification) {
  if (threadErrorPending() || equation.list == nullptr) return;
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  // A list with alpha members is read through its numeric members only.
  std::unique_ptr<var_list> numeric;
  const var_list* list = equation.list;
  if (list->hasAlphaMember()) {
    // The filtered list is held by the outer pointer because `list` refers to it until the end of
    // the method.
    numeric = std::make_unique<var_list>(kGroupElementKind, list->count());
    for (int32_t i = 0; i < list->count(); ++i) {
      const ListMember& r = list->record(i);
      if (r.object == nullptr || r.object->valueKind() == typecode::kAlpha) continue;
      // In the rebuilt list the dependent takes the offset at which the expression reads it, in
      // place of the selector stored in its record; the other members keep theirs.
      const int32_t lag = i == 0 && equation.hasDependent ? equation.dependentOffset : r.selector;
      (void)numeric->addMember(r.object, lag, false, -1, true, r.text);
    }
    list = numeric.get();
  }
  const ArmaSampleFields* arma = equation.arma;
  // Here the compiled expression alone decides which observations go; without one the sample is
  // left unchanged.
  if ((!withArma && arma == nullptr) || noSpecification) {
    if (equation.expression != nullptr) excludeExpressionNAs(*equation.expression);
    return;
  }
  const int32_t depth = arma == nullptr ? 0 : std::max(arma->maxLag, 0);
  std::vector<int32_t> lags;
  // Member 0 is left out of the minimum, so its own lag does not shorten the start of the range.
  // With lags 0, -1 and -4 and an ARMA depth of 2 the shift is -6, and the range starts no earlier
  // than observation 6.
  int32_t minLag = 0;
  for (int32_t i = 0; i < list->count(); ++i) {
    lags.push_back(list->memberLag(i));
    if (i >= 1) minLag = std::min(minLag, list->memberLag(i));
  }
  trimForLags(flags, first_, last_, obsCount_, structure_, lags, minLag, list->maxLag(), depth);
  const std::vector<MemberColumn> columns = memberColumns(*list, true);
  const std::vector<int32_t> noLags;
  const std::vector<int32_t>& arLags = arma == nullptr ? noLags : arma->arLags;
  const nobject* dependent = list->count() > 0 ? list->record(0).object : nullptr;
  // Without AR lags the test away from each walk's start depends only on
  // the data, so it runs over the whole range on the pool first; the walk
  // then only has to settle its starts.
  const bool prescanned = arLags.empty();
  if (prescanned) {
    std::vector<MemberColumn> regressors;
    for (int32_t m = 1; m < list->count() && m < static_cast<int32_t>(columns.size()); ++m) {
      // Members that are the same object as the dependent stay out of the scan, because the walk
      // tests them only at its first observation. Scanned here, their NA values would also take
      // out later observations.
      if (list->record(m).object == dependent) continue;
      MemberColumn c = columns[static_cast<size_t>(m)];
      // Without this the scan could raise an error from a stored code and stop early; it also lets
      // each of these columns use the tight loop.
      c.raisesPayload = false;
      regressors.push_back(c);
    }
    if (!regressors.empty() && first_ <= last_) {
      ObservationRange range(std::max(first_, 0), last_);
      ThreadedExcludeNA_ task(range, std::move(regressors), flags, 0);
      if (!threadErrorPending()) (void)task.runParts();
    }
  }
  // At least one section, so that a page without cross-sections is walked once over the whole
  // range.
  const int32_t sections = structure_ != nullptr ? std::max(structure_->crossSectionCount(), 1) : 1;
  for (int32_t k = 0; k < sections && !threadErrorPending(); ++k) {
    int32_t lo = first_;
    int32_t hi = last_;
    if (sections > 1) {
      int32_t a = 0;
      int32_t b = 0;
      if (structure_->crossSectionRange(k, a, b) == 0) continue;
      // Each cross-section is walked only where it overlaps the trimmed range, and has a starting
      // observation of its own.
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    }
    int32_t start = lo;
    while (start <= hi && flags[start] == 0) ++start;
    // The walk: whenever its first observation drops out, it starts again one later.
    bool restart = true;
    while (restart && start <= hi) {
      restart = false;
      for (int32_t m = 0; m < list->count() && !restart; ++m) {
        if (m >= static_cast<int32_t>(columns.size())) break;
        const MemberColumn& c = columns[static_cast<size_t>(m)];
        const bool sameAsDependent = m > 0 && list->record(m).object == dependent;
        // After the scan only the starting observation is left to test; otherwise each member is
        // tested over the whole section.
        for (int32_t i = start; i <= (prescanned ? start : hi); ++i) {
          if (flags[i] == 0) continue;
          const bool atStart = i == start;
          bool missing = false;
          // Member 0 is not tested at its own position, only through the AR lags below. A
          // regressor that repeats the dependent is tested at the start only.
          if (m > 0 && (!sameAsDependent || atStart)) missing = missingAt(c, i);
          // With ARMA the AR lags have to exist only before the first observation of the walk;
          // without it they are required at every observation.
          if (!missing && (!withArma || atStart)) {
            for (const int32_t lag : arLags) {
              // The AR lag comes on top of the member's own: a member with lag -1 and an AR lag of
              // 2 is read at observation 7 for observation 10.
              if (missingAt(c, i - lag)) {
                missing = true;
                break;
              }
            }
          }
          if (missing) flags[i] = 0;
          // The members before this one were tested against the old start, so the walk begins
          // again with member 0 at the next included observation. `start` only moves up, so the
          // restarts come to an end, and flags cleared on the way stay cleared.
          if (atStart && flags[i] == 0) {
            ++start;
            while (start <= hi && flags[start] == 0) ++start;
            restart = true;
            break;
          }
        }
      }
    }
  }
  recompute(true);
  if (includedCount_ == 0 || first_ > last_) {
    includedCount_ = 0;
    threadErrorSet(kMissingDataError);
  }
  touch();
}

void sample::excludeNonBinary(const series& values) {
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  // Observations past the end of the series keep their flags, as do those with NA; a value such as
  // 0.5 loses its flag.
  for (int32_t i = std::max(first_, 0); i <= last_ && i < values.obsCount(); ++i) {
    if (flags[i] == 0) continue;
    const double x = values.valueAt(i);
    if (!isNA(x) && x != 0.0 && x != 1.0) flags[i] = 0;
  }
  recompute(true);
  touch();
}

void sample::copyCrossSection(sample& target, int32_t crossSection) const {
  // Emptying the target first leaves nothing of its old selection outside the copied stretch and
  // makes an invalid index come out as an empty sample. The target must be a different object,
  // since its flags are cleared before the source is read.
  target.setEmpty(0);
  int32_t a = 0;
  int32_t b = 0;
  if (crossSection >= 0 && crossSection < crossSectionCount() && crossSectionRange(crossSection, a, b) &&
      target.flagBytes() != nullptr && flagBytes() != nullptr) {
    const int32_t hi = std::min(b, std::min(obsCount_, target.obsCount_) - 1);
    for (int32_t i = a; i <= hi; ++i) target.flagBytes()[i] = flagBytes()[i];
    // The bounds are set to the whole cross-section although its ends may be excluded;
    // recompute(true) then moves them to the first and last included observation.
    target.first_ = a;
    target.last_ = hi;
  }
  target.recompute(true);
  target.touch();
}

void sample::extendBackAndExcludeNAs(int32_t count, const var_list* list, CompiledExpression* expression) {
  uint8_t* flags = flagBytes();
  if (flags == nullptr) return;
  const bool panel = structure_ != nullptr && structure_->crossSectionCount() > 1;
  // The walk reads this copy, so only observations included on entry are extended. With 10 to 12
  // and 20 included and a count of 3, it adds 7 to 9 and 17 to 19. `lo` is fixed for a similar
  // reason, as first_ moves down during the loop.
  std::vector<uint8_t> original(flags, flags + obsCount_);
  const int32_t lo = first_;
  for (int32_t i = lo; i <= last_; ++i) {
    if (original[static_cast<size_t>(i)] == 0) continue;
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t j = i - k;
      // Stops rather than skips, because every further step back would lie outside the page or
      // cross-section as well.
      if (j < 0 || (panel && !structure_->sameCrossSection(i, -k))) break;
      if (flags[j] == 0) {
        flags[j] = 1;
        if (includedCount_ >= 0) ++includedCount_;
        // The range has to grow along with the flags, since the NA tests that follow look only
        // from first_ to last_.
        first_ = std::min(first_, j);
      }
    }
  }
  if (expression != nullptr) {
    adjustForExpression(*expression, 0, 0);
  } else if (list != nullptr && list->count() > 0) {
    var_list numeric(kGroupElementKind, list->count());
    for (int32_t i = 0; i < list->count(); ++i) {
      const ListMember& r = list->record(i);
      if (r.object != nullptr && r.object->valueKind() != typecode::kAlpha) {
        (void)numeric.addMember(r.object, r.selector, false, -1, true, r.text);
      }
    }
    adjustForLags(numeric, nullptr, 0);
  } else {
    recompute(true);
  }
  touch();
}

void sample::arrangeArchSamples(sample& presample, sample* second, sample* target, bool keepTargetRange) {
  if (target == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // The target receives the estimation sample before any bound below is moved, and line by line
  // the rest relies on that copy. On a panel it has already been overwritten when the error is
  // set.
  target->assign(*this);
  if (crossSectionCount() > 1) {
    threadErrorSetWithTexts(errorcode::kPanelUnsupported, vstring("ARCH terms not allowed"), vstring());
    return;
  }
  const int32_t d = second != nullptr ? presample.first_ - second->first_ : 0;
  first_ = std::max(first_, presample.first_);
  last_ = std::max(last_, presample.first_);
  // With a kept target the presample reaches at least to the observation before the target: a
  // target starting at 20 gives an end of 19 or later. Otherwise it runs to the end of this
  // sample.
  presample.last_ = keepTargetRange ? std::max(presample.last_, target->first_ - 1) : last_;
  presample.rebuildFlagsFromRange();
  if (second != nullptr) {
    // Keeps the distance between the two starts: with the presample at 10 and the second at 6, `d`
    // is 4 and the second starts at 6 again, now ending where the presample ends.
    second->first_ = std::max(presample.first_ - d, 0);
    second->last_ = presample.last_;
    second->rebuildFlagsFromRange();
  }
  rebuildFlagsFromRange();
  if (keepTargetRange) {
    target->rebuildFlagsFromRange();
  } else {
    target->setEmpty(last_);
  }
}

void sample::arrangeMaSamples(const EquationSample& equation, std::unique_ptr<sample>& presample,
                              std::unique_ptr<sample>& estimation, int32_t& backcastStart, bool excludeLast) {
  const ArmaSampleFields* arma = equation.arma;
  if (arma == nullptr || equation.expression == nullptr) return;
  if (estimation == nullptr) estimation = std::make_unique<sample>(nullptr, -1, nullptr);
  backcastStart = -1;
  if (threadErrorPending()) return;
  if (crossSectionCount() > 1) {
    if (arma->movingAverage) {
      threadErrorSetWithTexts(errorcode::kPanelUnsupported, vstring("MA and SMA terms not allowed"),
                              vstring());
      return;
    }
    // Starts from nothing, then sets flags by hand for each cross-section. The recompute after the
    // loop is needed before the expression is applied, because that walks only from first_ to
    // last_.
    estimation->setAll(false);
    uint8_t* to = estimation->flagBytes();
    for (int32_t k = 0; k < crossSectionCount(); ++k) {
      int32_t a = 0;
      int32_t b = 0;
      int32_t csFirst = 0;
      int32_t csLast = 0;
      if (!crossSectionRange(k, a, b) || !firstLast(k, csFirst, csLast) || csFirst > csLast) continue;
      const int32_t hi = std::min(excludeLast ? csFirst - 1 : csLast, b);
      // The span is extended back by the maximum lag, but not past the start of the cross-section.
      // In one starting at 40 whose first included observation is 45, a lag of 2 starts at 43 and
      // a lag of 8 at 40. With `excludeLast` the stretch ends at 44, before the sample itself.
      for (int32_t i = std::max(csFirst - arma->maxLag, a); i <= hi; ++i) to[i] = 1;
    }
    estimation->recompute(true);
    estimation->adjustForExpression(*equation.expression, 0, 0);
    return;
  }
  const int32_t s = first_;
  // With `excludeLast` only the observations before the sample are wanted, so the end falls just
  // before its start.
  const int32_t e = excludeLast ? s - 1 : last_;
  if (arma->movingAverage) {
    if (arma->backcastStart > 0) backcastStart = std::min(arma->backcastStart, obsCount_ - 1);
    if (presample == nullptr) presample = std::make_unique<sample>(nullptr, -1, nullptr);
    // The start is the smaller of the presample length and the sample's first observation: with
    // `s` = 10, a length of 4 gives 4 and a length of 14 gives 10. Anything below 1 becomes
    // observation 0.
    int32_t g = std::min(arma->maPresample, s);
    if (g < 1) g = 0;
    if (e < 0 || e < g) {
      presample->setEmpty(g);
    } else {
      presample->setRange(g, e);
      presample->adjustForExpression(*equation.expression, arma->maxLag, 0);
    }
    // The estimation range runs on to the backcast start when that lies later. With `s` = 10 and
    // `excludeLast`, `e` is 9, and a backcast start of 50 makes the range end at 50.
    const int32_t top = std::max(backcastStart, e);
    if (top < g) {
      estimation->setEmpty(g);
    } else {
      estimation->setRange(g, top);
      estimation->adjustForExpression(*equation.expression, arma->maxLag, 0);
    }
    if (arma->presampleExtension) estimation->extendBackAndExcludeNAs(arma->maxLag, equation.list, nullptr);
    return;
  }
  // Without moving-average terms no presample is made; the lags are provided by starting the range
  // earlier, and setRange clamps a start below 0 to the frame.
  estimation->setRange(s - arma->maxLag, e);
  estimation->adjustForExpression(*equation.expression, 0, 0);
}

// Compares the bounds of the text with the flags and changes only texts, so the sample has to be
// adjusted before this is called.
bool sample::reportAdjustedSample(vstring* lines, bool casesWording) {
  bool adjusted = false;
  // The stored text becomes the normalised one: every bound the date it stands for.
  const vstring normalisedText(text(true));
  setText(normalisedText);
  std::string upper(normalisedText.view());
  upper = asciiUpperCopy(upper);
  // The added blanks let a condition at the very start or end of the text match while IF inside a
  // longer word does not. With a condition the pairs are not tightened and the sample is reported
  // as not adjusted.
  const bool hasCondition = (" " + upper + " ").find(" IF ") != std::string::npos;
  const uint8_t* flags = flagBytes();
  const bool panel = structureHasCrossSections() && crossSectionCount() > 1;
  const bool datedPanel = panel && isDatedPanel();
  if (!hasCondition && flags != nullptr && (!panel || datedPanel)) {
    std::string tightened;
    bool keep = false;  // a pair with an offset on a panel leaves the text as it is
    command tokens(normalisedText);
    vstring token = tokens.nextTokenWithTime();
    while (!token.isEmpty() && !token.equalsChars("IF") && !threadErrorPending()) {
      DatePair startDate;
      DatePair endDate;
      int32_t startOffset = 0;
      int32_t endOffset = 0;
      vstring written;
      // Reading a bound may use up further tokens for its offset, so the next token is fetched
      // only afterwards.
      if (!parseBound(startDate, startOffset, tokens, token, true, written)) break;
      token = tokens.nextTokenWithTime();
      if (token.isEmpty() || !parseBound(endDate, endOffset, tokens, token, false, written)) break;
      token = tokens.nextTokenWithTime();
      bool outside = false;
      if (!datedPanel) {
        int32_t a = 0;
        int32_t b = 0;
        (void)resolveBound(a, startDate, startOffset, true, -1, outside);
        (void)resolveBound(b, endDate, endOffset, false, -1, outside);
        if (threadErrorPending()) break;
        a = std::max(a, 0);
        b = std::min(b, obsCount_ - 1);
        const int32_t from = a;
        const int32_t to = b;
        while (a <= b && flags[a] == 0) ++a;
        while (b >= a && flags[b] == 0) --b;
        // Compared with the bounds after clamping to the page, so clamping alone does not count as
        // an adjustment. A pair covering 0 to 99 with flags set from 2 to 98 is written with the
        // labels of 2 and 98; gaps inside the pair go unnoticed here.
        if (a != from || b != to) adjusted = true;
        if (a > b) continue;
        if (!tightened.empty()) tightened += "  ";
        tightened += std::string(obsLabel(a).view()) + " " + std::string(obsLabel(b).view());
        continue;
      }
      if (startOffset != 0 || endOffset != 0) {
        keep = true;
        break;
      }
      // Per cross-section the same tightening; the earliest start and the
      // latest end over the cross-sections are written.
      bool any = false;
      DatePair earliest{};
      DatePair latest{};
      for (int32_t k = 0; k < crossSectionCount(); ++k) {
        int32_t a = 0;
        int32_t b = 0;
        if (resolveBound(a, startDate, 0, true, k, outside) || resolveBound(b, endDate, 0, false, k, outside))
          continue;
        if (a < 0 || b < 0) continue;
        while (a <= b && flags[a] == 0) ++a;
        while (b >= a && flags[b] == 0) --b;
        if (a > b) continue;
        const DatePair from = obsToDate(a);
        const DatePair to = obsToDate(b);
        // Orders dates by day and then by the time within the day, so that intraday bounds on the
        // same day compare correctly.
        const auto before = [](DatePair x, DatePair y) {
          return x.day < y.day || (x.day == y.day && x.ms < y.ms);
        };
        if (!any || before(from, earliest)) earliest = from;
        if (!any || before(latest, to)) latest = to;
        any = true;
      }
      if (threadErrorPending()) break;
      if (!any) {
        adjusted = true;
        continue;
      }
      if (!(earliest == startDate) || !(latest == endDate)) adjusted = true;
      if (!tightened.empty()) tightened += "  ";
      tightened += std::string(boundText(earliest, 0, true).view()) + " " +
                   std::string(boundText(latest, 0, false).view());
    }
    // A failure while reading the text is not passed on: the normalised text stored above stays,
    // and the sample is reported as not adjusted.
    if (threadErrorPending()) {
      threadErrorClear();
      adjusted = false;
    } else if (keep) {
      adjusted = false;
    } else {
      const vstring stored(tightened.c_str());
      setText(stored);
      setDisplayText(stored);
    }
  }
  // The caller provides two strings. An adjusted sample with 97 observations gives "Sample
  // (adjusted): " with the text, and "Included observations: 97 after adjustments".
  if (lines != nullptr) {
    lines[0].assignChars("Sample");
    if (adjusted) lines[0].appendChars(" (adjusted)");
    lines[0].appendChars(": ");
    lines[0].append(describeForOutput(false, text_, false));
    lines[1].assignChars(casesWording ? "Included cases: " : "Included observations: ");
    lines[1].appendChars(std::to_string(includedCount_).c_str());
    if (adjusted) lines[1].appendChars(" after adjustments");
  }
  return adjusted;
}

std::unique_ptr<vsample> lagWindowSampleOf(const vsample& given, int32_t minLag, int32_t maxLead) {
  std::unique_ptr<sample> narrowed;
  // A sample object is copied as such, while a plain range goes through the converting
  // constructor. Either way the given range is left alone and the caller owns the result.
  if (const auto* object = dynamic_cast<const sample*>(&given)) {
    narrowed = std::make_unique<sample>(*object);
  } else {
    narrowed = std::make_unique<sample>(given);
  }
  narrowed->adjustForLagWindow(minLag, maxLead);
  return narrowed;
}

vstring sampleTextWithoutNAsOf(const vsample& given, nvMatrix& values) {
  sample narrowed(given);
  narrowed.adjustForMatrixNAs(values);
  // The empty text together with `true` asks for the normalised text of the narrowed copy rather
  // than its stored one.
  return narrowed.describeForOutput(false, vstring(), true);
}

}  // namespace tamrix
