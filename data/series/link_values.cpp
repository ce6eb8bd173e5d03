/*
 * Fills the values of a link on the destination page from a numeric series on the source page.
 * computeLinkValues works in a vector of its own that starts as NA and takes one of two paths: a
 * by-date link goes through convertFrequency with the code settled by resolveLinkConversion, and
 * any other link goes through matchMerge over paired key columns. The caller's buffer is written
 * in the last step, so a false return leaves it as it was.
 */
#include "data/series/link_values.h"

#include <algorithm>
#include <vector>

#include "data/series/series.h"
#include "runtime/missing_value.h"
#include "runtime/ordering/frequency_conversion.h"
#include "runtime/ordering/key_columns.h"
#include "runtime/ordering/match_merge.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_periods_of_page.h"

namespace tamrix {

namespace {

// An object that is no series, or has no elements, gives an empty span. The count is not compared
// with the series' length, so it must be the observation count of the page the series lives on.
std::span<const double> valuesOf(const nobject* o, int32_t count) {
  const auto* s = dynamic_cast<const series*>(o);
  if (s == nullptr || s->elements() == nullptr) return {};
  return {s->elements(), static_cast<size_t>(count)};
}

}  // namespace

// Each part is settled on its own: the link's choice, then the source's, then a default. Link code
// 0x0003 with source code 0x0281 gives 3 from the link, 0x0200 and 0x80 from the source, so
// 0x0283.
int16_t resolveLinkConversion(int16_t linkCode, int16_t sourceCode) {
  int32_t down = linkCode & 0x0F;
  if (down == 0) down = sourceCode & 0x0F;
  if (down == 0) down = 1;
  int32_t up = linkCode & 0x0F00;
  if (up == 0) up = sourceCode & 0x0F00;
  if (up == 0) up = kExpandConstantAverage;
  // This flag is joined from both codes, so a link cannot switch off what its source has set.
  const int32_t na = (linkCode | sourceCode) & 0x80;
  return static_cast<int16_t>(down | up | na);
}

bool computeLinkValues(const LinkDefinition& definition, const LinkResolution& resolution,
                       std::span<const uint8_t> sourceSample, std::span<double> out) {
  if (threadErrorPending() || !resolution.ok || resolution.sourcePage == nullptr ||
      resolution.destinationPage == nullptr)
    return false;
  const workfile& sourcePage = *resolution.sourcePage;
  const workfile& destinationPage = *resolution.destinationPage;
  const auto* source = dynamic_cast<const series*>(resolution.source);
  if (source == nullptr || resolution.linkKind != kNumericLinkKind ||
      out.size() != static_cast<size_t>(destinationPage.obsCount())) {
    threadErrorSet(500);
    return false;
  }
  const SeriesData data{valuesOf(source, sourcePage.obsCount()), {}, source->name()};
  std::vector<double> result(out.size(), NA);
  const SeriesTarget target{result, nullptr};
  bool touched = false;

  if (definition.matchKind == kLinkByDate) {
    const int16_t code = resolveLinkConversion(definition.conversionCode, source->conversionCode());
    const int32_t contraction = contractionOfConversion(code);
    if (contraction < 0) return false;
    const WorkfilePagePeriods from(sourcePage);
    const WorkfilePagePeriods to(destinationPage);
    if (!convertFrequency(target, from, to, data, contraction, (code & 0x80) != 0, definition.quantile,
                          code & 0x0F00, false, touched))
      return false;
  } else {
    std::vector<KeyColumn> sourceIds;
    std::vector<KeyColumn> destinationIds;
    // Both lists grow in the same pass, which keeps column j of one side the counterpart of column
    // j of the other.
    for (int32_t j = 0; j < resolution.plainPairs; ++j) {
      sourceIds.push_back(KeyColumn::ofNumbers(
          valuesOf(resolution.sourceKeys[static_cast<size_t>(j)], sourcePage.obsCount())));
      destinationIds.push_back(KeyColumn::ofNumbers(
          valuesOf(resolution.destinationKeys[static_cast<size_t>(j)], destinationPage.obsCount())));
    }
    // A date series stands after the plain pairs and dates its page.
    const bool sourceDateSeries = resolution.sourceKeyCount > resolution.plainPairs;
    // With 2 plain pairs and 3 keys, the key at index 2 is the date series. Each side is tested
    // alone, so one page may have such a series and the other not.
    const bool destinationDateSeries = resolution.destinationKeyCount > resolution.plainPairs;
    const std::span<const double> sourceDates =
        sourceDateSeries ? valuesOf(resolution.sourceKeys[static_cast<size_t>(resolution.plainPairs)],
                                    sourcePage.obsCount())
                         : std::span<const double>{};
    const std::span<const double> destinationDates =
        destinationDateSeries
            ? valuesOf(resolution.destinationKeys[static_cast<size_t>(resolution.plainPairs)],
                       destinationPage.obsCount())
            : std::span<const double>{};
    const WorkfilePagePeriods from(sourcePage, sourceDates);
    const WorkfilePagePeriods to(destinationPage, destinationDates);
    // The sides point at the period objects above, which must therefore live until matchMerge
    // returns.
    const MatchSide sourceSide{&from, sourceIds, resolution.sourceDates || sourceDateSeries};
    const MatchSide destinationSide{&to, destinationIds,
                                    resolution.destinationDates || destinationDateSeries};
    MatchOptions options;
    options.idCount = resolution.plainPairs;
    options.matchMissingIds = definition.naAsCategory;
    options.sourceSample = sourceSample;
    options.contraction = definition.contraction;
    options.probability = definition.quantile;
    if (!matchMerge(target, sourceSide, destinationSide, data, options, touched)) return false;
    // The counting methods give 0 where nothing matched.
    if (definition.contraction == kContractObs || definition.contraction == kContractNas)
      std::replace_if(
          result.begin(), result.end(), [](double v) { return isNA(v); }, 0.0);
  }
  std::copy(result.begin(), result.end(), out.begin());
  return true;
}

}  // namespace tamrix
