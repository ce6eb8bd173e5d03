/*
 * Turns the sample of a panel page into graphs in three ways: a statistic taken across the
 * cross-sections at each period, a member graph for each cross-section, or one graph with an
 * element for each series and cross-section. The builders return nothing; they leave the graph as
 * it was when an error is pending on the thread or when there is no active page or sample. The
 * per-section builders rely on sectionRange to clip a cross-section to the sample, then narrow a
 * clone of the sample and build member layers from it. The other two fill a matrix themselves,
 * pass it to buildLayers, and attach period labels afterwards, once the layer exists.
 */
#include "graph/build/panel_bands.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "tabulation/contraction.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// Indexed directly by the band number, so band 2 reads 0.1. Entry 0 only keeps the numbering
// aligned, since band 0 leaves the loop before any lookup, and band 6 is branched off to the
// minimum and maximum because the table ends at 5.
constexpr double kMedianBandProbability[] = {0, 0.25, 0.1, 0.05, 0.025, 0.005};

std::string generalNumber(double v) {
  char text[32];
  formatCNumber(text, sizeof text, cformat::kTwelveDigits, v);
  return text;
}

// The observations of the sample grouped by period, in date order.
std::vector<std::vector<int32_t>> periodGroups(const WFStructure& structure, const vsample& smpl,
                                               std::vector<int32_t>& firstOfPeriod) {
  // The key is the day and the time within it, so the map both merges observations of different
  // cross-sections that share a date and yields the periods in ascending order.
  std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> byDate;
  // A sample start below zero is raised to 0, so no negative observation index reaches the
  // structure.
  for (int32_t t = std::max(smpl.first(), 0); t <= smpl.last(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    const DatePair d = structure.obsDate(t, false);
    byDate[{d.day, d.ms}].push_back(t);
  }
  std::vector<std::vector<int32_t>> groups;
  for (auto& [date, members] : byDate) {
    // Taken before the move below, which empties the vector. Observations were added in ascending
    // order, so the front is the lowest index of that date. Entry i of firstOfPeriod belongs to
    // group i; this relies on the caller passing an empty vector, as entries are only appended.
    firstOfPeriod.push_back(members.front());
    groups.push_back(std::move(members));
  }
  return groups;
}

// Collects the series' non-missing values at the given observations and contracts them to one
// number. A period where each value is missing gives NA without calling contractValues. Only the
// quantile calls give p a chosen probability; the other callers pass 0.5.
double statisticOf(const vmatrix& list, int32_t k, const std::vector<int32_t>& obs, int32_t code, double p) {
  std::vector<double> values;
  for (int32_t t : obs) {
    const double v = list.elementValue(k, t);
    if (!isNA(v)) values.push_back(v);
  }
  if (values.empty()) return NA;
  std::vector<int32_t> scratch(values.size());
  return contractValues(values.data(), static_cast<int32_t>(values.size()), code, false, p, scratch.data());
}

}  // namespace

void buildSectionBands(Graph& g, const vmatrix& list, uint32_t type, vsample* smpl, int32_t mode, int32_t band) {
  workfile* page = activePage();
  if (threadErrorPending() || page == nullptr || smpl == nullptr) return;
  // Any mode other than 4 is handled as the mean.
  const bool median = mode == 4;
  // For types other than 0x10 the band request is dropped and only the centre is drawn.
  const int32_t c = type == 0x10 ? band : 0;
  const int32_t perSeries = c > 0 ? 3 : 1;
  const int32_t all = listMemberCount(list);
  // A banded series uses three elements, so the limit of 300 elements admits 100 series with bands
  // and 300 without.
  const int32_t n = std::min(all, kMaxBandElements / perSeries);
  if (n < all) ui::setStatusText("Only the first " + std::to_string(n) + " series are displayed.");

  std::vector<int32_t> firstOfPeriod;
  const std::vector<std::vector<int32_t>> periods = periodGroups(page->structure(), *smpl, firstOfPeriod);
  const auto rows = static_cast<int32_t>(periods.size());
  // At least one row is allocated even for an empty sample; that case leaves further down, before
  // the matrix is used for a layer.
  Matrix data(n * perSeries, std::max(rows, 1), true);
  std::vector<vstring> texts(static_cast<size_t>(n * perSeries));
  const bool several = n > 1;
  for (int32_t k = 0; k < n && !threadErrorPending(); ++k) {
    // First element of series k; the layout is centre, upper, lower. With bands, k = 2 owns
    // elements 6, 7 and 8. The legend texts and line styles below depend on the same order.
    const int32_t e = k * perSeries;
    const std::string name(listMemberName(list, k).view());
    std::string centre = median ? "Median" : "Mean";
    if (several) centre += " " + name;
    texts[static_cast<size_t>(e)] = vstring(centre.c_str());
    for (int32_t r = 0; r < rows; ++r) {
      const std::vector<int32_t>& obs = periods[static_cast<size_t>(r)];
      const double middle = statisticOf(list, k, obs, median ? kContractMedian : kContractMean, 0.5);
      *data.elementAt(r, e) = middle;
      if (c == 0) continue;
      double upper = NA;
      double lower = NA;
      // With a mean of 10, a standard deviation of 2 and c = 2, the band is 14 and 6. If either
      // statistic is missing, both bounds stay NA and the period shows a gap in the band.
      if (!median) {
        const double s = statisticOf(list, k, obs, kContractStdev, 0.5);
        if (!isNA(s) && !isNA(middle)) {
          upper = middle + c * s;
          lower = middle - c * s;
        }
      } else if (c == 6) {
        lower = statisticOf(list, k, obs, kContractMin, 0.5);
        upper = statisticOf(list, k, obs, kContractMax, 0.5);
      } else {
        // The two quantiles are symmetric: band 2 has p = 0.1 and so takes the 0.1 and 0.9
        // quantiles.
        const double p = kMedianBandProbability[c];
        lower = statisticOf(list, k, obs, kContractQuantile, p);
        upper = statisticOf(list, k, obs, kContractQuantile, 1 - p);
      }
      *data.elementAt(r, e + 1) = upper;
      *data.elementAt(r, e + 2) = lower;
    }
    // One text describes both bounds. It sits on the upper element for the mean and on the lower
    // one for the median; the other element's text is left empty.
    if (c > 0) {
      if (!median) {
        texts[static_cast<size_t>(e + 1)] = vstring(("+/- " + std::to_string(c) + " S.D.").c_str());
      } else if (c == 6) {
        texts[static_cast<size_t>(e + 2)] = "Min. Max";
      } else {
        const double p = kMedianBandProbability[c];
        texts[static_cast<size_t>(e + 2)] =
            vstring((generalNumber(p) + ", " + generalNumber(1 - p) + " Quantiles").c_str());
      }
    }
  }
  // Leaving here keeps the graph free of a layer when an error came up in the loop or the sample
  // held no observation.
  if (threadErrorPending() || rows == 0) return;
  // A statistic without bands keeps the graph's own type: bars of the means.
  GraphLayer* layer = g.buildLayers(c > 0 ? 0x10 : type, 0, &data, nullptr, nullptr, texts.data(), -1);
  if (layer == nullptr) return;
  // The periods label the observations.
  g.obsLabels = std::make_unique<fstringArray>(rows, 16);
  // All observations of a group share one date, so the first one's date text serves for the whole
  // period.
  for (int32_t r = 0; r < rows; ++r)
    (void)g.obsLabels->setString(r, page->structure().obsDateText(firstOfPeriod[static_cast<size_t>(r)]).view(), true);
  // Each series' centre and bands share a colour; the bands are dashed.
  GrAttributes& defaults = graphDefaultAttributes();
  for (int32_t k = 0; k < n; ++k) {
    // The colour follows the series, not the element: with bands, elements 3, 4 and 5 all take
    // colour 1.
    const uint32_t colour = defaults.lineColor(k);
    const int32_t e = k * perSeries;
    g.setLineStyle(e, colour, 0, 0.75, 128, 2);
    for (int32_t j = 1; j < perSeries; ++j) g.setLineStyle(e + j, colour, 1, 0.75, 128, 2);
  }
  (void)g.setOptionAll(6, -1);
  GrAttributes* a = g.attributes();
  // A single centre line needs no key; several series or bands do. The flag is cleared as well as
  // set, so an earlier value does not linger.
  const bool legend = several || c > 0;
  a->legendFlags = static_cast<uint8_t>(legend ? a->legendFlags | 0x01 : a->legendFlags & ~0x01);
  // Only a graph that stands alone with one series gets a title here. Without a legend the title
  // has to name the statistic, as in "Mean of X"; with bands the legend already says it and the
  // title is the bare name.
  if (g.parentGraph() == nullptr && n == 1) {
    std::string title(listMemberName(list, 0).view());
    if (!legend) title = (median ? "Median of " : "Mean of ") + title;
    (void)g.addTextLabel(vstring(title.c_str()), false, true);
  }
}

}  // namespace tamrix

namespace tamrix {

namespace {

// The part of cross-section k that the sample includes, as a range of the
// sample's frame; false when the sample holds none of it.
bool sectionRange(const WFStructure& structure, const vsample& smpl, int32_t k, int32_t& first, int32_t& last) {
  // On false, the output range may be partly set and must not be used.
  if (structure.crossSectionRange(k, first, last) == 0 || last < first) return false;
  // A section at 20 to 29 with a sample from 25 to 60 gives 25 to 29. Without overlap first ends
  // up above last, the loop does not run and the result is false.
  first = std::max(first, smpl.first());
  last = std::min(last, smpl.last());
  // An overlapping range is not enough: the sample may exclude observations inside it, so at least
  // one included observation has to be found.
  for (int32_t t = first; t <= last; ++t)
    if (smpl.isIncluded(t)) return true;
  return false;
}

}  // namespace

void buildIndividualSections(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl) {
  workfile* page = activePage();
  if (threadErrorPending() || page == nullptr || smpl == nullptr) return;
  const WFStructure& structure = page->structure();
  // The parent carries the multiple flag, while the members below are created with it removed,
  // since each of them is a single graph.
  g.setGraphType(type, subKind | grsubkind::kMultiple, 0);
  const bool oneSeries = listMemberCount(list) == 1;
  int32_t made = 0;
  for (int32_t k = 0; k < page->crossSectionCount() && !threadErrorPending(); ++k) {
    int32_t first = 0;
    int32_t last = -1;
    if (!sectionRange(structure, *smpl, k, first, last)) continue;
    // The range is narrowed on a clone, so the caller's sample still spans all sections when the
    // next one is tested.
    std::unique_ptr<vsample> section(smpl->clone());
    section->setRange(first, last);
    auto* member = new Graph(type, subKind & ~grsubkind::kMultiple, &g, nullptr);
    g.addChild(member);
    member->source = g.source;
    (void)member->buildLayers(type, subKind & ~grsubkind::kMultiple, &list, section.get(), nullptr, nullptr,
                              -1);
    GrAttributes* a = member->attributes();
    // With one series its name goes into the title of the whole graph, which makes a legend in
    // each member redundant.
    if (oneSeries) a->legendFlags &= static_cast<uint8_t>(~0x01);
    a->legendFlags |= 0x02;
    (void)member->addTextLabel(structure.crossSectionLabel(k), false, true);
    ++made;
  }
  g.attributes()->legendFlags |= 0x02;
  // When no section had observations there are no members, and the graph gets no title either.
  if (oneSeries && made > 0) (void)g.addTextLabel(listMemberName(list, 0), false, true);
}

namespace {

// A layer counts only when it has both elements and observations; an empty layer left by a build
// does not make a graph worth keeping.
bool hasData(const Graph& g) {
  for (int32_t i = 0; i < g.layerCount(); ++i)
    if (g.layer(i) != nullptr && g.layer(i)->elementCount > 0 && g.layer(i)->obsCount > 0) return true;
  return false;
}

// A member graph of the list's members over cross-section k, appended to
// the parent; null (nothing appended) when it came out without data.
Graph* sectionMember(Graph& parent, const vmatrix& list, std::span<const int32_t> indexes, uint32_t type,
                     uint32_t subKind, const vsample& section) {
  // The indexes pick the series from the list, one or a pair, in the order in which the member is
  // to draw them.
  const std::unique_ptr<vmatrix> part = membersOfList(list, indexes);
  auto member = std::make_unique<Graph>(type, subKind, &parent, nullptr);
  member->source = parent.source;
  std::unique_ptr<vsample> own(section.clone());
  (void)member->buildLayers(type, subKind, part.get(), own.get(), nullptr, nullptr, -1);
  // Checked before addChild, so a failed or empty member is destroyed with its unique_ptr and the
  // parent never refers to it.
  if (threadErrorPending() || !hasData(*member)) return nullptr;
  parent.addChild(member.get());
  // The parent holds the graph from here on; the returned pointer is for titling and styling, not
  // for deleting.
  return member.release();
}

constexpr int32_t kMaxSectionMatrixGraphs = 999;

}  // namespace

// With four series, single mode gives 0, 1, 2, 3 and the default XY arrangement gives (0,1),
// (0,2), (0,3). The first index of a pair is the first series handed to the member graph. Zero
// series give an empty arrangement.
std::vector<std::vector<int32_t>> memberArrangement(int32_t n, uint32_t type, uint32_t subKind, bool xy) {
  std::vector<std::vector<int32_t>> members;
  if (!xy || n <= 1) {
    for (int32_t k = 0; k < n; ++k) members.push_back({k});
  } else if (n >= 3 && (subKind & grsubkind::kMatrixArrangement) != 0) {
    n = std::min(n, kMaxPairMatrixSeries);
    const bool full = (subKind & grsubkind::kSquareMatrix) != 0;
    // Rows run outside and columns inside, with the column first in the pair. Three series give
    // nine pairs for the full matrix, starting (0,0), (1,0), (2,0), and (0,1), (0,2), (1,2) for
    // the triangle.
    for (int32_t r = full ? 0 : 1; r < n; ++r)
      for (int32_t c = 0; c < (full ? n : r); ++c) members.push_back({c, r});
  } else if ((type & 0x20000000) != 0) {
    // Five series give (0,1) and (2,3); the test on k + 1 is what drops the fifth.
    for (int32_t k = 0; k + 1 < n; k += 2) members.push_back({k, k + 1});
  } else {
    for (int32_t k = 1; k < n; ++k) members.push_back({0, k});
  }
  return members;
}

void buildIndividualSectionsMultiple(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl,
                                     int32_t maxSeries) {
  workfile* page = activePage();
  if (threadErrorPending() || page == nullptr || smpl == nullptr) return;
  const WFStructure& structure = page->structure();
  g.setGraphType(type, subKind | grsubkind::kMultiple, 0);
  int32_t n = std::min(listMemberCount(list), maxSeries);
  const bool xy = (type & 0x0F) == 1 && n >= 2;
  // The same condition selects the matrix branch in memberArrangement. Both must change together,
  // or the pairs would be built for one layout and grouped for another.
  const bool matrix = xy && n >= 3 && (subKind & grsubkind::kMatrixArrangement) != 0;
  const uint32_t memberSubKind = subKind & ~(grsubkind::kMatrixArrangement | grsubkind::kMultiple);
  // The members of each cross-section: single series, or the pairs.
  const std::vector<std::vector<int32_t>> members = memberArrangement(n, type, subKind, xy);
  // memberArrangement limits its own copy of n, so the limit is repeated here for the n * n count
  // below.
  if (matrix) n = std::min(n, kMaxPairMatrixSeries);
  // Gives a clone of the sample narrowed to section k, or null when the sample holds no
  // observation of it.
  const auto sectionOf = [&](int32_t k) -> std::unique_ptr<vsample> {
    int32_t first = 0;
    int32_t last = -1;
    if (!sectionRange(structure, *smpl, k, first, last)) return nullptr;
    std::unique_ptr<vsample> section(smpl->clone());
    section->setRange(first, last);
    return section;
  };
  if (matrix) {
    // One group of pair graphs per cross-section.
    int32_t counted = 0;
    for (int32_t k = 0; k < page->crossSectionCount() && !threadErrorPending(); ++k) {
      // Tested before a section starts, so the group that passes the limit is still completed.
      // With 30 series a group counts 900: after two groups the count is 1800 and the third
      // section is not built.
      if (counted > kMaxSectionMatrixGraphs) break;
      const std::unique_ptr<vsample> section = sectionOf(k);
      if (section == nullptr) continue;
      // The group stays outside the parent until it has a member, so an error return or a section
      // without data discards it whole.
      auto group = std::make_unique<Graph>(type, memberSubKind | grsubkind::kMultiple, &g, nullptr);
      group->source = g.source;
      group->setGraphType(type, memberSubKind | grsubkind::kMultiple, 0);
      Graph* last = nullptr;
      for (const std::vector<int32_t>& pair : members) {
        if (threadErrorPending()) return;
        if (Graph* m = sectionMember(*group, list, pair, type, memberSubKind, *section)) last = m;
      }
      if (last == nullptr) continue;
      // The group takes over the legend flags that building left on its last member.
      if (GrAttributes* a = group->attributes()) a->legendFlags = last->attributes()->legendFlags;
      (void)group->addTextLabel(structure.crossSectionLabel(k), false, true);
      counted += n * n;
      g.addChild(group.release());
    }
    return;
  }
  // The series or pair is the outer loop, so all sections of the first series come before those of
  // the second.
  for (const std::vector<int32_t>& indexes : members) {
    for (int32_t k = 0; k < page->crossSectionCount() && !threadErrorPending(); ++k) {
      const std::unique_ptr<vsample> section = sectionOf(k);
      if (section == nullptr) continue;
      Graph* member = sectionMember(g, list, indexes, type, xy ? memberSubKind : subKind, *section);
      if (member == nullptr) continue;
      std::string title(structure.crossSectionLabel(k).view());
      if (!xy) {
        title += " - " + std::string(listMemberName(list, indexes[0]).view());
        if (((type >> 20) & 0xFF) == 0x30 || ((type >> 20) & 0xFF) == 0x40) title += " by Season";
      }
      (void)member->addTextLabel(vstring(title.c_str()), false, true);
      if (GrAttributes* a = member->attributes()) {
        a->legendFlags &= static_cast<uint8_t>(~0x02);
        if (!xy) a->legendFlags &= static_cast<uint8_t>(~0x01);
      }
    }
  }
}

void buildCombinedSections(Graph& g, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* smpl) {
  workfile* page = activePage();
  if (threadErrorPending() || page == nullptr || smpl == nullptr) return;
  const WFStructure& structure = page->structure();
  const int32_t series = listMemberCount(list);
  // Records where one element's data comes from: the series, the section and the observations left
  // after clipping to the sample.
  struct Column {
    int32_t series;
    int32_t section;
    int32_t first;
    int32_t last;
  };
  std::vector<Column> columns;
  int32_t periods = 0;
  for (int32_t k = 0; k < page->crossSectionCount(); ++k) {
    int32_t first = 0;
    int32_t last = -1;
    if (!sectionRange(structure, *smpl, k, first, last)) continue;
    // Sections run outside and series inside. Two series over sections A and B are ordered A1, A2,
    // B1, B2, and the element limit cuts from the end of that order.
    for (int32_t j = 0; j < series; ++j) columns.push_back(Column{j, k, first, last});
    // The row count is the largest position any section reaches, plus one: a last observation at
    // position 11 needs 12 rows.
    periods = std::max(periods, structure.positionInSection(last) + 1);
  }
  if (columns.empty()) return;
  const auto n = static_cast<int32_t>(std::min<size_t>(columns.size(), kMaxBandElements));
  if (static_cast<size_t>(n) < columns.size())
    ui::setStatusText("Only the first " + std::to_string(n) + " series are displayed.");
  Matrix data(n, periods, true);
  std::vector<vstring> texts(static_cast<size_t>(n));
  std::vector<int32_t> labelObs(static_cast<size_t>(periods), -1);
  for (int32_t c = 0; c < n; ++c) {
    const Column& col = columns[static_cast<size_t>(c)];
    // Filling with NA first leaves gaps where a section is shorter than the others or the sample
    // skips an observation.
    for (int32_t r = 0; r < periods; ++r) *data.elementAt(r, c) = NA;
    for (int32_t t = col.first; t <= col.last; ++t) {
      if (!smpl->isIncluded(t)) continue;
      // Rows are positions within the section, so the sections lie on top of each other instead of
      // following one another.
      const int32_t r = structure.positionInSection(t);
      if (r < 0 || r >= periods) continue;
      *data.elementAt(r, c) = list.elementValue(col.series, t);
      // The first column with an observation at this position supplies its date label; -1 marks a
      // position that none has filled, which later stays without text.
      if (labelObs[static_cast<size_t>(r)] < 0) labelObs[static_cast<size_t>(r)] = t;
    }
    std::string label(structure.crossSectionLabel(col.section).view());
    if (series > 1) label += "-" + std::string(listMemberName(list, col.series).view());
    texts[static_cast<size_t>(c)] = vstring(label.c_str());
  }
  if (g.buildLayers(type, subKind, &data, nullptr, nullptr, texts.data(), -1) == nullptr) return;
  g.obsLabels = std::make_unique<fstringArray>(periods, 16);
  for (int32_t r = 0; r < periods; ++r)
    if (labelObs[static_cast<size_t>(r)] >= 0)
      (void)g.obsLabels->setString(r, structure.obsDateText(labelObs[static_cast<size_t>(r)]).view(), true);
  if (GrAttributes* a = g.attributes()) a->legendFlags |= 0x01;
}

}  // namespace tamrix
