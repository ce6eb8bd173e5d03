/*
 * Builds the dimensions of a tabulation map from a list of classifier series, and fills a moments
 * record with one category per group member. Each classifier is first added with its distinct
 * values as categories; only then are the category count and the average count known, and a
 * numeric one that fails the limits is taken out and added again in bins. Failures are left as the
 * pending thread error, which stops the steps that follow.
 */
#include "analysis/equality/classification.h"

#include <cctype>
#include <vector>

#include "analysis/equality/equality_options.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "runtime/break_check.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/equality/category_moments.h"

namespace tamrix {
namespace {

std::vector<double> valuesOf(const series& s, int32_t n, int32_t lag) {
  std::vector<double> v(static_cast<size_t>(n), NA);
  // Element i holds the value at i + lag: with a lag of -1, element 5 is the series' value at
  // observation 4.
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = s.valueAt(i + lag);
  return v;
}

// Whether a classifier's values may be grouped into interval bins.
bool isBinnable(const series& s, const seriesAlpha* alpha, int16_t displayFormat) {
  // A text has no numeric intervals, and mapped or dated values carry labels of their own that an
  // interval would replace.
  return alpha == nullptr && s.valMap() == nullptr && !isDateFormatWord(displayFormat);
}

}  // namespace

ClassificationSettings classificationSettingsOf(const EqualityTestOptions& options) {
  // dropNACategories keeps its default of false here; a caller that wants NA categories removed
  // sets it afterwards.
  ClassificationSettings c;
  c.distinctCheck = options.distinctCheck != 0;
  c.maxDistinct = options.maxDistinctValues();
  c.avgCheck = options.avgCheck != 0;
  c.minAverage = options.minAverageCount();
  c.binCount = options.binCount();
  return c;
}

bool classifyByMembers(TabulationMap& map, series_list& classifiers, const ClassificationSettings& settings,
                       int32_t observationCount, std::string& title) {
  const int32_t n = observationCount;
  for (int32_t i = 0; i < classifiers.count() && !threadErrorPending(); ++i) {
    if (i > 0 && pumpMessagesAndCheckBreak() != 0) return false;
    auto* s = dynamic_cast<series*>(classifiers.memberAt(i));
    if (s == nullptr) {
      threadErrorSet(errorcode::kNotASeries);
      return false;
    }
    const std::string name = memberUpperText(classifiers, i);
    // Appends to the title, so the caller passes it empty or with the lead text it wants.
    title += (i > 0 ? " and " : "") + name;
    CategorySource source;
    source.valueMap = s->valMap();
    source.displayFormat = s->displayFormat().numberWord;
    // A link is an alpha series by its class but reads as texts only where
    // its source does: a link to numbers classifies by its numbers.
    auto* alpha = s->readsAsText() ? dynamic_cast<seriesAlpha*>(s) : nullptr;
    StrnVector texts;
    std::vector<double> numbers;
    DblVector numberView;
    if (alpha != nullptr) {
      texts = alpha->cellVector();
      source.texts = &texts;
    } else {
      numbers = valuesOf(*s, n, classifiers.memberLag(i));
      numberView = DblVector::overData(numbers.data(), n);
      source.numbers = &numberView;
    }
    if (!map.addSeriesDimension(source, name)) return false;
    // Past this line alpha is null, so numberView has been filled and can be binned below.
    if (!isBinnable(*s, alpha, source.displayFormat)) continue;
    // D counts the NA category too; N / D is a division of doubles.
    const int32_t d = map.dimensionCount() - 1;
    const double categories = map.levels()[static_cast<size_t>(d)];
    const double observations = map.includedCount();
    // With the default limits, 300 distinct values in 500 observations fail both checks (300 >
    // 100, and 500 / 300 is about 1.67 < 2). Exactly 100 categories, or an average of exactly 2,
    // stay unbinned.
    const bool tooMany = settings.distinctCheck && categories > settings.maxDistinct;
    const bool tooFew = settings.avgCheck && observations / categories < settings.minAverage;
    if (!tooMany && !tooFew) continue;
    // The dimension just added is the last one, so its binned replacement takes the same position
    // and the dimensions stay in list order.
    map.removeLabelledDimension(d);
    if (!map.addBinnedDimension(numberView, settings.binCount, name)) return false;
  }
  if (threadErrorPending()) return false;
  if (settings.dropNACategories) {
    map.dropNACategories();
    if (map.includedCount() == 0) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return false;
    }
  }
  // Runs after the NA step, because removing observations there can leave other categories empty.
  map.dropEmptyCategories();
  return !threadErrorPending();
}

std::string seriesUpperName(const series& s) { return asciiUpperCopy(s.nameTempString().view()); }

std::string memberUpperText(const var_list& list, int32_t i) { return asciiUpperCopy(list.memberText(i).view()); }

void fillFromGroupMembers(CategoryMoments& record, series_list& group, sample& smpl,
                          std::span<const double> weights, int32_t kind) {
  if (threadErrorPending()) return;
  // Values up to the sample's last observation are all that are read.
  const int32_t n = smpl.lastObservation() + 1;
  std::vector<std::vector<double>> columns;
  std::vector<std::string> labels;
  for (int32_t i = 0; i < group.count(); ++i) {
    auto* s = dynamic_cast<series*>(group.memberAt(i));
    // A member that is not a series still gets a column, all NA, so that columns and labels keep
    // the same positions.
    columns.push_back(s != nullptr ? valuesOf(*s, n, group.memberLag(i))
                                   : std::vector<double>(static_cast<size_t>(n), NA));
    labels.emplace_back(group.memberText(i).view());
  }
  const int32_t* index = smpl.observationIndex();
  // The rows are observation numbers, and the columns start at observation 0, so a row number
  // indexes a column directly.
  const std::vector<int32_t> rows =
      index != nullptr ? std::vector<int32_t>(index, index + smpl.includedCount()) : std::vector<int32_t>();
  if (rows.empty()) {
    // An empty row list would mean every row.
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  record.accumulateColumns(columns, rows, weights, kind);
  record.setLabels(labels);
}

}  // namespace tamrix
