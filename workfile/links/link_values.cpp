/*
 * Computes the values of a link from its resolved definition. A date link converts the source
 * series through convertSeriesForLink; a match-merge link goes through fillTarget, which builds
 * key columns and dates for both pages and hands them to matchMerge. fillLinkTarget chooses
 * between the two and writes into a series, while computeLinkValues serves a caller with a plain
 * span of numbers and copies into it after success. The resolution must be made first, and the
 * code relies on its layout: plain keys, then at most one date series a side.
 */
#include "workfile/links/link_values.h"

#include <algorithm>
#include <vector>

#include "data/series/alpha_cell_target.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/type_codes.h"
#include "tabulation/key_columns.h"
#include "tabulation/match_merge.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/links/link_conversion.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_periods_of_page.h"

namespace tamrix {

namespace {

// The span is a view into the series and owns nothing, so it is valid no longer than the elements
// are. count has to fit the element array; callers pass the observation count of the page that
// holds the series. An object that is no series, or has no elements, gives an empty span.
std::span<const double> valuesOf(const nobject* o, int32_t count) {
  const auto* s = dynamic_cast<const series*>(o);
  if (s == nullptr || s->elements() == nullptr) return {};
  return {s->elements(), static_cast<size_t>(count)};
}

// A key column of the series: its texts for an alpha series (also when it
// reaches them through a link), else its numbers.
KeyColumn keyColumnOf(const nobject* o, int32_t count) {
  // The link test comes first because a link's texts are in its materialized series. When that is
  // not an alpha series, the numbers are read from the link itself.
  if (const auto* link = dynamic_cast<const seriesLink*>(o)) {
    if (const auto* alpha = dynamic_cast<const seriesAlpha*>(link->materializedSeries()))
      return KeyColumn::ofTexts(alpha->cellVector());
    return KeyColumn::ofNumbers(valuesOf(o, count));
  }
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(o)) return KeyColumn::ofTexts(alpha->cellVector());
  return KeyColumn::ofNumbers(valuesOf(o, count));
}

// The source's alpha cells (through a link, the materialized series'); null
// for a numeric source.
const seriesAlpha* alphaSourceOf(const nobject* o) {
  if (const auto* link = dynamic_cast<const seriesLink*>(o))
    return dynamic_cast<const seriesAlpha*>(link->materializedSeries());
  if (o != nullptr && o->valueKind() == typecode::kAlpha) return dynamic_cast<const seriesAlpha*>(o);
  return nullptr;
}

// Fills the target from the resolved link; false with the error pending (or
// 500 when the link cannot be computed).
bool fillTarget(const LinkDefinition& definition, const LinkResolution& resolution,
                std::span<const uint8_t> sourceSample, const SeriesTarget& target, int32_t targetCount,
                const LinkKeyOrders& orders) {
  // The page pointers are tested here because they are dereferenced just below.
  if (threadErrorPending() || !resolution.ok || resolution.sourcePage == nullptr ||
      resolution.destinationPage == nullptr)
    return false;
  const workfile& sourcePage = *resolution.sourcePage;
  const workfile& destinationPage = *resolution.destinationPage;
  const auto* source = dynamic_cast<const series*>(resolution.source);
  // The target needs one cell for each observation of the destination page, so another length is
  // refused before anything is written.
  if (source == nullptr || resolution.linkKind == kUnresolvedLinkKind ||
      targetCount != destinationPage.obsCount()) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  const seriesAlpha* alpha = alphaSourceOf(source);
  // An alpha source supplies texts and another source numbers; the member that does not apply
  // stays empty.
  const SeriesData data = alpha != nullptr
                              ? SeriesData{{}, alpha->cellVector(), source->name()}
                              : SeriesData{valuesOf(source, sourcePage.obsCount()), {}, source->name()};
  bool touched = false;

  if (definition.matchKind == kLinkByDate) {
    // Date links convert through the series target (fillLinkTarget).
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  std::vector<KeyColumn> sourceIds;
  std::vector<KeyColumn> destinationIds;
  // The loop stops at plainPairs, so a date series in the slot behind is not taken for an
  // identifier.
  for (int32_t j = 0; j < resolution.plainPairs; ++j) {
    sourceIds.push_back(keyColumnOf(resolution.sourceKeys[static_cast<size_t>(j)], sourcePage.obsCount()));
    destinationIds.push_back(
        keyColumnOf(resolution.destinationKeys[static_cast<size_t>(j)], destinationPage.obsCount()));
  }
  // A date series stands after the plain pairs and dates its page.
  const bool sourceDateSeries = resolution.sourceKeyCount > resolution.plainPairs;
  // With plainPairs 1 and destinationKeyCount 2, slot 1 holds the destination's dates; with both
  // at 1 there is no date series.
  const bool destinationDateSeries = resolution.destinationKeyCount > resolution.plainPairs;
  const std::span<const double> sourceDates =
      sourceDateSeries
          ? valuesOf(resolution.sourceKeys[static_cast<size_t>(resolution.plainPairs)], sourcePage.obsCount())
          : std::span<const double>{};
  const std::span<const double> destinationDates =
      destinationDateSeries ? valuesOf(resolution.destinationKeys[static_cast<size_t>(resolution.plainPairs)],
                                       destinationPage.obsCount())
                            : std::span<const double>{};
  // Both objects have to live until matchMerge returns, because the match sides hold their
  // addresses. The span is empty for a side without a date series.
  const WorkfilePagePeriods from(sourcePage, sourceDates);
  const WorkfilePagePeriods to(destinationPage, destinationDates);
  // A side is dated when its list said @DATE or when one of its series holds the dates, so the
  // page can date one side and a series the other.
  const MatchSide sourceSide{&from, sourceIds, resolution.sourceDates || sourceDateSeries};
  const MatchSide destinationSide{&to, destinationIds, resolution.destinationDates || destinationDateSeries};
  MatchOptions options;
  options.idCount = resolution.plainPairs;
  options.matchMissingIds = definition.naAsCategory;
  options.sourceSample = sourceSample;
  options.contraction = definition.contraction;
  options.probability = definition.quantile;
  // The key orders come from the caller of fillLinkTarget; computeLinkValues passes empty ones.
  options.sourceOrder = orders.source;
  options.destinationOrder = orders.destination;
  if (!matchMerge(target, sourceSide, destinationSide, data, options, touched)) {
    // Gives a merge that failed without raising an error one of its own, and leaves an error
    // already pending as it is.
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return false;
  }
  // The counting methods give 0 where nothing matched.
  if (definition.contraction == kContractNobs || definition.contraction == kContractNAs)
    std::replace_if(
        target.numbers.begin(), target.numbers.end(), [](double v) { return isNA(v); }, 0.0);
  return true;
}

}  // namespace

// The two codes change places in the call: the link's code comes first here, the source's code
// first there.
int16_t resolveLinkConversion(int16_t linkCode, int16_t sourceCode) {
  return resolveFrequencyConversion(sourceCode, linkCode).code();
}

bool computeLinkValues(const LinkDefinition& definition, const LinkResolution& resolution,
                       std::span<const uint8_t> sourceSample, std::span<double> out) {
  if (threadErrorPending()) return false;
  // A span of numbers can take a text source only as a count, so a link that is not numeric gets
  // past this test with the two counting methods alone.
  if (resolution.linkKind != kNumericLinkKind && definition.contraction != kContractNobs &&
      definition.contraction != kContractNAs) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  if (definition.matchKind == kLinkByDate) {
    // Through a numeric series of the destination page.
    if (resolution.destinationPage == nullptr) return false;
    // The temporary series is built while the destination page is active, and its observation
    // count is checked against the span before any value is copied.
    ActivePageScope scope(resolution.destinationPage);
    series converted(serieskind::kNumeric);
    if (threadErrorPending() || converted.obsCount() != static_cast<int32_t>(out.size()) ||
        !fillLinkTarget(definition, resolution, sourceSample, converted))
      return false;
    std::copy(converted.elements(), converted.elements() + out.size(), out.begin());
    return true;
  }
  // The merge works on a scratch vector, so a failure leaves out as it was. An observation that
  // the merge does not write stays NA, and the counting methods then make it 0: NA, 3, NA becomes
  // 0, 3, 0.
  std::vector<double> result(out.size(), NA);
  if (!fillTarget(definition, resolution, sourceSample, SeriesTarget{result, nullptr},
                  static_cast<int32_t>(out.size()), {}))
    return false;
  std::copy(result.begin(), result.end(), out.begin());
  return true;
}

bool fillLinkTarget(const LinkDefinition& definition, const LinkResolution& resolution,
                    std::span<const uint8_t> sourceSample, series& target, const LinkKeyOrders& orders) {
  if (threadErrorPending()) return false;
  if (definition.matchKind == kLinkByDate) {
    auto* source = dynamic_cast<series*>(resolution.source);
    if (!resolution.ok || source == nullptr || resolution.sourcePage == nullptr ||
        resolution.destinationPage == nullptr ||
        target.obsCount() != resolution.destinationPage->obsCount()) {
      threadErrorSet(errorcode::kInternal);
      return false;
    }
    // A date link is governed by the conversion code and the quantile; the contraction method, the
    // sample and the key orders are not passed on.
    return convertSeriesForLink(*resolution.sourcePage, *resolution.destinationPage, *source, target,
                                definition.conversionCode, true, definition.quantile);
  }
  // Texts are written through a cell target and the number span stays empty, so the step in
  // fillTarget that turns NA into 0 has nothing to act on.
  if (auto* alpha = dynamic_cast<seriesAlpha*>(&target)) {
    return withAlphaCellTarget(*alpha, [&](TextCellTarget& cells) {
      return fillTarget(definition, resolution, sourceSample, SeriesTarget{{}, &cells}, alpha->cellCount(),
                        orders);
    });
  }
  const std::span<double> out(target.elements(), static_cast<size_t>(target.obsCount()));
  // This path writes in place, unlike computeLinkValues: the old values are gone even when the
  // merge then fails.
  std::fill(out.begin(), out.end(), NA);
  return fillTarget(definition, resolution, sourceSample, SeriesTarget{out, nullptr}, target.obsCount(),
                    orders);
}

}  // namespace tamrix
