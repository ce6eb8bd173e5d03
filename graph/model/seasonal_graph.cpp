// Seasonal graphs of semi-annual, quarterly and monthly series: one panel
// per season with the season's mean across it, or one line per season over
// the years.

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

const char* const kQuarters[] = {"Q1", "Q2", "Q3", "Q4"};
const char* const kHalves[] = {"S1", "S2"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Any code other than 11 or 12 gives 12 seasons, so buildSeasonalLayer turns away frequencies
// outside 11 to 13 before it calls this.
int32_t seasonsOf(int32_t frequency) { return frequency == 11 ? 2 : frequency == 12 ? 4 : 12; }

// The index is zero-based and must stay below seasonsOf(frequency), since it goes straight into
// the name tables.
const char* seasonName(int32_t frequency, int32_t s) {
  if (frequency == 11) return kHalves[s];
  if (frequency == 12) return kQuarters[s];
  return kMonths[s];
}

}  // namespace

// Turns a run of observations into (season, year, value) cells. The caller sets walk.first and
// walk.last beforehand; the rest of the walk is filled in here. Season and year are read from the
// calendar once, for the first observation, and then counted forward: a quarterly walk from Q3
// starts at season 2, year 0, and reaches season 0, year 1 two steps later.
void Graph::seasonalWalk(const vmatrix& series, const vsample& range, SeasonalWalk& walk) {
  walk.seasons = seasonsOf(range.frequency());
  int32_t parts[3] = {0, 0, 0};
  int32_t lastParts[3] = {0, 0, 0};
  if (!range.obsToCalendar(walk.first, parts) || !range.obsToCalendar(walk.last, lastParts)) return;
  walk.years = lastParts[0] - parts[0] + 1;
  // The blank rows between panels grow with the length of the series: 10 years give 1, 30 years
  // give 3.
  walk.gap = walk.years / 15 + 1;
  walk.firstYear = parts[0];
  int32_t s = parts[1] - 1;
  int32_t y = 0;
  walk.cells.clear();
  for (int32_t t = walk.first; t <= walk.last; ++t) {
    if (range.isIncluded(t)) walk.cells.push_back(SeasonalWalk::Cell{s, y, series.elementValue(0, t)});
    // The counters also advance over observations the sample excludes; otherwise later values
    // would land in the wrong season.
    if (++s == walk.seasons) {
      s = 0;
      ++y;
    }
  }
}

// Column 0 holds the values season by season, column 1 the season's mean. No gap follows the last
// panel: 4 seasons of 10 years with a gap of 1 take 4 * 11 - 1 = 43 rows.
std::unique_ptr<Matrix> Graph::seasonalPanelData(const SeasonalWalk& walk) {
  const int32_t rows = walk.seasons * (walk.years + walk.gap) - walk.gap;
  auto m = std::make_unique<Matrix>(2, rows, true);
  for (int32_t r = 0; r < rows; ++r) *m->elementAt(r, 0) = *m->elementAt(r, 1) = NA;
  std::vector<double> sums(static_cast<size_t>(walk.seasons), 0);
  std::vector<int32_t> counts(static_cast<size_t>(walk.seasons), 0);
  for (const SeasonalWalk::Cell& c : walk.cells) {
    // Season 2, year 3 of that example goes to row 2 * 11 + 3 = 25.
    const int32_t row = c.season * (walk.years + walk.gap) + c.year;
    if (row < 0 || row >= rows) continue;
    *m->elementAt(row, 0) = c.value;
    if (!isNA(c.value)) {
      sums[static_cast<size_t>(c.season)] += c.value;
      ++counts[static_cast<size_t>(c.season)];
    }
  }
  for (int32_t s = 0; s < walk.seasons; ++s) {
    const int32_t n = counts[static_cast<size_t>(s)];
    const double mean = n > 0 ? sums[static_cast<size_t>(s)] / n : NA;
    // The mean fills every year's row of its panel, including years without a value, but not the
    // gap rows, which stay NA and keep the panels apart.
    for (int32_t y = 0; y < walk.years; ++y) *m->elementAt(s * (walk.years + walk.gap) + y, 1) = mean;
  }
  return m;
}

// One row per year and one column per season; a season missing in the first or last year stays NA.
std::unique_ptr<Matrix> Graph::seasonalOverlayData(const SeasonalWalk& walk) {
  auto m = std::make_unique<Matrix>(walk.seasons, walk.years, true);
  for (int32_t y = 0; y < walk.years; ++y)
    for (int32_t s = 0; s < walk.seasons; ++s) *m->elementAt(y, s) = NA;
  for (const SeasonalWalk::Cell& c : walk.cells)
    if (c.year >= 0 && c.year < walk.years) *m->elementAt(c.year, c.season) = c.value;
  return m;
}

// Takes a series, or the first member of a group, and returns the new layer, or null when a check
// or a build step fails.
GraphLayer* Graph::buildSeasonalLayer(uint32_t type, const vmatrix* source, vsample* smpl) {
  if (threadErrorPending()) return nullptr;
  const vmatrix* series = nullptr;
  vstring name;
  if (const auto* group = dynamic_cast<const var_list*>(source); group != nullptr && group->count() > 0) {
    series = group->memberAsMatrix(0);
    name = group->memberDisplayName(0);
  } else if (const auto* o = dynamic_cast<const nobject*>(source); o != nullptr && o->typeCode() == typecode::kSeries) {
    series = source;
    name = o->displayNameOrName();
  }
  if (series == nullptr || smpl == nullptr) {
    threadErrorSet(errorcode::kSeriesOrGroupRequired);
    return nullptr;
  }
  const int32_t frequency = smpl->frequency();
  if (frequency != 11 && frequency != 12 && frequency != 13) {
    threadErrorSet(errorcode::kSeasonalGraphFrequency);
    return nullptr;
  }
  // The sample narrowed to the observations where the series has values.
  SeasonalWalk walk;
  // Works on a clone because setRange below would otherwise change the caller's sample.
  std::unique_ptr<vsample> narrowed(smpl->clone());
  int32_t valid = 0;
  walk.first = -1;
  for (int32_t t = std::max(smpl->first(), 0); t <= smpl->last(); ++t) {
    if (!smpl->isIncluded(t) || isNA(series->elementValue(0, t))) continue;
    if (walk.first < 0) walk.first = t;
    walk.last = t;
    ++valid;
  }
  const int32_t seasons = seasonsOf(frequency);
  // Counts values, not calendar years: a quarterly series needs 8. Passing the test also
  // guarantees that walk.first and walk.last have been set.
  if (valid < 2 * seasons) {
    threadErrorSet(errorcode::kSeasonalNeedsTwoYears);
    return nullptr;
  }
  narrowed->setRange(walk.first, walk.last);
  seasonalWalk(*series, *narrowed, walk);
  if (threadErrorPending()) return nullptr;

  GraphLayer* layer = nullptr;
  if (((type >> 20) & 0xFF) == 0x30) {
    const std::unique_ptr<Matrix> m = seasonalPanelData(walk);
    const vstring texts[] = {name, "Means by Season"};
    layer = buildLayers(0x10, 0, m.get(), nullptr, nullptr, texts, -1);
    if (layer == nullptr) return nullptr;
    GrAttributes* a = attributes();
    a->axes[2].labelAngle[0] = 7;
    a->axes[2].tickStyle = 3;
    a->obsLabelOption = 2;
    a->marginX = a->marginY = 0;
    const int32_t rows = m->rowCount();
    obsLabels = std::make_unique<fstringArray>(rows, 16);
    // An even number of years has no middle row, so the label sits on the row before the middle
    // and is padded to the right: 10 years use row 4 and one space, 4 years row 1 and seven
    // spaces.
    const std::string pad = walk.years % 2 == 0 && walk.years < 12 ? std::string(11 - walk.years, ' ') : "";
    for (int32_t s = 0; s < walk.seasons; ++s)
      (void)obsLabels->setString((walk.years - 1) / 2 + s * (walk.years + walk.gap),
                                 pad + seasonName(frequency, s), true);
    layer->setElementText(0, vstring());
  } else {
    const std::unique_ptr<Matrix> m = seasonalOverlayData(walk);
    std::vector<vstring> texts;
    for (int32_t s = 0; s < walk.seasons; ++s) texts.emplace_back(seasonName(frequency, s));
    layer = buildLayers(0x10, 0, m.get(), nullptr, nullptr, texts.data(), -1);
    if (layer == nullptr) return nullptr;
    // The overlay's rows are years, so the layer needs a yearly sample of walk.years observations
    // in place of the seasonal one.
    const tamrix::sample years(nullptr, 10, std::to_string(walk.firstYear).c_str(), nullptr, walk.years);
    if (threadErrorPending()) return nullptr;
    layer->setSample(std::unique_ptr<vsample>(years.clone()));
  }
  setGraphType((type & 0x7000000) | 0x10, 0, layer->layerNumber);
  return layer;
}

}  // namespace tamrix
