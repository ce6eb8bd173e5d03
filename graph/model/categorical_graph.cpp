/*
 * Builds a graph whose observations are split into categories by the factors in its ByCreateOpt.
 * Graph::buildCategorical() supplies default options if there are none, runs a CategoricalBuilder
 * and restores a saved copy on error. setUp() turns the factors into table dimensions, a cell
 * number per observation and masks over the dimensions; run() then picks one of four builders, by
 * contraction and type, that walk the cells with a MultiIndexCounter. The masks tell which
 * dimensions make elements, axis rows or separate graphs, so they must be complete before run()
 * starts. When there are several graphs, commonScales() finally aligns their axis ranges.
 */
#include "graph/model/categorical_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/category_dims.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_build_errors.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "matrix/views/int_vector.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "tabulation/box_plot_stats.h"
#include "tabulation/contraction.h"
#include "tabulation/grid_cell_statistics.h"
#include "tabulation/multi_index_counter.h"

namespace tamrix {

// Widens the axis so that blank rows part the groups formed by the first axis factor. With 12 rows
// and a first factor of 4 categories the gap is max(1, 4 / 10) = 1 and the total is 12 + (3 - 1) *
// 1 = 14. With fewer than two axis dimensions, or just one group, the row count is returned
// unchanged.
CategoryGaps categoryGaps(int32_t axisRows, int32_t firstAxisSize, int32_t axisDimensions) {
  CategoryGaps g;
  g.rows = axisRows;
  if (axisDimensions < 2 || firstAxisSize <= 0 || axisRows <= firstAxisSize) return g;
  g.groupRows = firstAxisSize;
  g.gap = std::max(1, firstAxisSize / 10);
  g.rows = axisRows + (axisRows / firstAxisSize - 1) * g.gap;
  return g;
}

// Moves the dimensions that no longer fit beside each row into a second level of group labels,
// changing inRowMask in place. The result is the number of consecutive cells that share one group
// label. Take sizes 5, 4, 2 with the first as the element dimension outside the row labels, 5
// elements and 8 rows: s becomes 5, then 20, where 40 / 20 = 2 no longer exceeds 8, so the last
// dimension labels groups of 20 cells.
int32_t splitGroupLabels(const std::vector<int32_t>& sizes, const std::vector<uint8_t>& elementDims,
                         std::vector<uint8_t>& inRowMask, std::vector<uint8_t>& groupMask, int32_t elements,
                         int32_t rows) {
  groupMask.assign(sizes.size(), 0);
  int64_t s = 1;
  bool room = true;
  const int64_t all = static_cast<int64_t>(elements) * rows;
  for (size_t d = 0; d < sizes.size(); ++d) {
    if (inRowMask[d] != 0) {
      if (room) {
        s *= sizes[d];
        room = rows < all / s;
      } else {
        inRowMask[d] = 0;
        groupMask[d] = 1;
      }
    } else if (elementDims[d] != 0) {
      s *= sizes[d];
    }
  }
  return static_cast<int32_t>(s);
}

namespace {

// The graph's observation labels, one per position.
void setObsLabels(Graph& g, const std::vector<std::string>& labels) {
  g.obsLabels = std::make_unique<fstringArray>(static_cast<int32_t>(labels.size()), 16);
  for (size_t k = 0; k < labels.size(); ++k) (void)g.obsLabels->setString(static_cast<int32_t>(k), labels[k], true);
}

constexpr size_t kLabelCapacity = 512;

bool isLineOrDot(uint32_t type, uint32_t subKind) {
  const uint32_t base = type & 0xF0F000FFu;
  return (base == 0x10 || base == 0x50) && (subKind & grsubkind::kVariant) == 0;
}

bool isArea(uint32_t type) { return (type & 0xF0F000FFu) == 0x30; }

// One build: the factors categorised into a table with one dimension per
// factor, in reverse order (dimension d holds factor T - 1 - d).
class CategoricalBuilder {
 public:
  // The categorical and multiple bits are taken out of the sub-kind handed to the layer builders.
  // run() puts the categorical bit back from keptSub_ and sets the multiple bit itself once the
  // number of graphs is known.
  CategoricalBuilder(Graph& g, const vmatrix& source, uint32_t type, uint32_t subKind, vsample* smpl)
      : g_(g),
        source_(source),
        type_(type & ~0x0F000000u),
        subKind_(subKind & ~(grsubkind::kCategorical | grsubkind::kMultiple)),
        keptSub_(subKind & grsubkind::kCategorical),
        smpl_(smpl) {}

  bool setUp();
  void run();

 private:
  int32_t dimCount() const { return dims_.dimCount(); }
  // Marks the half-open range [from, to), so equal bounds give an empty mask.
  std::vector<uint8_t> mask(int32_t from, int32_t to) const {
    std::vector<uint8_t> m(static_cast<size_t>(dimCount()), 0);
    for (int32_t d = from; d < to; ++d) m[static_cast<size_t>(d)] = 1;
    return m;
  }
  // Multiplies the sizes of the masked dimensions; an empty mask gives 1, which stands for a
  // single element, row or graph. The product is formed in 64 bits and capped at 2^30 before it is
  // narrowed, so the limit checks in setUp() still see a large number.
  static int32_t product(const std::vector<int32_t>& sizes, const std::vector<uint8_t>& m) {
    int64_t p = 1;
    for (size_t d = 0; d < m.size(); ++d)
      if (m[d] != 0) p *= sizes[d];
    return static_cast<int32_t>(std::min<int64_t>(p, 1LL << 30));
  }
  // The labels of the masked dimensions at the counter, joined by ", ",
  // each under its factor's label options: the value, after the factor's
  // text (upper case, as names show) when the options (or, automatically, the dimension)
  // show it.
  std::string label(const MultiIndexCounter& c, const std::vector<uint8_t>& m) const {
    std::string out;
    std::array<char, kLabelCapacity> buffer{};
    for (int32_t d = 0; d < dimCount() && d < static_cast<int32_t>(m.size()); ++d) {
      const DimLabelInfo* l = dims_.label(d);
      if (m[static_cast<size_t>(d)] == 0 || l == nullptr) continue;
      // The options list factors in the opposite order to the dimensions: with three factors,
      // dimension 0 takes its name and flags from factor 2.
      const int32_t factor = total_ - 1 - d;
      const auto flags = static_cast<int32_t>(options_->flags[factor] & 0x3FF0000u);
      const int32_t n = l->valueLabel(buffer.data(), static_cast<int32_t>(buffer.size()), c.index(d), flags);
      std::string text(buffer.data(), static_cast<size_t>(std::max(n, 0)));
      // 0x10000 or 0x40000 forces the factor's text to show and wins over 0x20000, which hides it.
      // With none of them set the dimension decides.
      const bool show = (flags & 0x10000) != 0 || (flags & 0x40000) != 0 ? true
                        : (flags & 0x20000) != 0                          ? false
                                                                          : l->showTitleByDefault();
      // The series dimension gets its value alone, since its factor name is only the marker for
      // the group's own series.
      if (show && d != seriesDim_) {
        std::string title = asciiUpperCopy(options_->names[factor].view());
        applyCaseStyle(title.data(), static_cast<int32_t>(title.size()), (flags >> dimflag::kTitleCaseShift) & 7);
        text = title + std::string(l->separator()) + text;
      }
      // Skipping empty texts keeps the result free of stray separators. Callers test the whole
      // label for emptiness to choose a fallback name.
      if (text.empty()) continue;
      out += (out.empty() ? "" : ", ") + text;
    }
    return out;
  }
  // The series a counter stands on (its first without a series dimension).
  int32_t seriesAt(const MultiIndexCounter& c) const { return seriesDim_ >= 0 ? c.index(seriesDim_) : 0; }
  // The cell of the factors alone: the offset without the series' part.
  int64_t factorCell(const MultiIndexCounter& c) const {
    return c.offset() - (seriesDim_ >= 0 ? static_cast<int64_t>(seriesAt(c)) * dims_.stride(seriesDim_) : 0);
  }
  void titleGraphs(Graph* member, const MultiIndexCounter& c);
  std::vector<double> cellStatistics() const;
  // A member graph appended to the graph.
  Graph* adopt(Graph* member);
  Graph* placeMatrix(const CLMatrix& data, uint32_t type, const std::vector<vstring>& names, bool several);
  void contracted();
  void contractedXY();
  void boxPlots();
  void rawLayers();
  void commonScales();
  std::unique_ptr<vsample> sampleOf(const std::vector<int32_t>& rows) const;

  Graph& g_;
  const vmatrix& source_;
  uint32_t type_;
  uint32_t subKind_;
  // Type bits found during the build that run() adds to the graph's final type.
  uint32_t keptType_ = 0;
  uint32_t keptSub_;
  vsample* smpl_;
  // Points into the graph's attributes and is not owned here, so the builder must be gone before
  // those attributes are replaced.
  ByCreateOpt* options_ = nullptr;
  int32_t total_ = 0;
  int32_t within_ = 0;
  int32_t elementsK_ = 0;
  // 18 means that no statistic is taken: run() then plots the observations themselves or box plots
  // of them.
  int32_t contraction_ = 18;
  double quantile_ = 0.5;
  int32_t seriesCount_ = 0;
  bool xy_ = false;
  // The dimension made by the series factor, or -1 when the options have none; each use as an
  // index has to be guarded by that test.
  int32_t seriesDim_ = -1;
  // Observation numbers in the source that are in the sample and pass the NA tests of the factors,
  // in ascending order.
  std::vector<int32_t> rows_;
  // Indexed by observation number and not by position in rows_. Entries of observations outside
  // rows_ carry no meaning.
  std::vector<int32_t> cellIds_;
  // One entry per factor in option order; a null entry marks the series factor.
  std::vector<std::unique_ptr<var_list>> factorLists_;
  CategoryDims dims_;
  std::vector<int32_t> sizes_;
  // Each mask has one byte per dimension. Within dimensions are split into element and axis
  // dimensions at elementsK_. label1_ names a graph among its siblings, while label2_ adds the
  // text used only when the graph itself is the target.
  std::vector<uint8_t> axisMask_, elementMask_, acrossMask_, withinMask_, label1_, label2_;
  // The observations of each factor cell, in observation order.
  std::map<int64_t, std::vector<int32_t>> cellRows_;
  std::vector<Graph*> members_;
};

// Prepares all the shared state and returns false if nothing can be built. The steps depend on
// each other: options are validated first, then rows are filtered by every factor, and only after
// that are the dimensions formed, so categories come from the observations that remain.
bool CategoricalBuilder::setUp() {
  GrAttributes* a = g_.attributes();
  options_ = a != nullptr ? dynamic_cast<ByCreateOpt*>(a->byOptions()) : nullptr;
  if (options_ == nullptr) return false;
  if (!options_->validate(true)) return false;
  contraction_ = a->contraction;
  quantile_ = a->contractionQuantile / 10000.0;
  seriesCount_ = listMemberCount(source_);
  total_ = std::min<int32_t>(options_->factorCount(), kMaxFactors);
  within_ = options_->withinCount;
  const uint32_t kind = subKind_ & grsubkind::kStatisticalLayers;
  // The low four type bits equal to 1 make an XY graph, unless the sub-kind asks for distribution
  // or quantile layers. Quantile layers count as XY only in common layer mode 2.
  xy_ =
      ((type_ & 0x0F) == 1 && kind != grsubkind::kDistributionLayers && kind != grsubkind::kQuantileLayers) ||
      (kind == grsubkind::kQuantileLayers && currentQuantileLayers().commonLayerMode() == 2);

  // The observations: those of the graph's sample.
  const int32_t n = source_.rowCount();
  // The sample's range is clamped to the rows of the source, so later element reads stay within
  // the data.
  const int32_t from = smpl_ != nullptr ? std::max(smpl_->first(), 0) : 0;
  const int32_t to = smpl_ != nullptr ? std::min(smpl_->last(), n - 1) : n - 1;
  for (int32_t r = from; r <= to; ++r)
    if (smpl_ == nullptr || smpl_->isIncluded(r)) rows_.push_back(r);

  // The factors as series, expressions allowed; NA observations dropped
  // where the factor asks.
  factorLists_.resize(static_cast<size_t>(total_));
  for (int32_t i = 0; i < total_; ++i) {
    if (options_->names[i].equalsChars(kSeriesFactor)) continue;
    auto list = std::make_unique<series_list>(2);
    (void)list->addSpecList(options_->names[i], false, true, 1, false, false);
    if (threadErrorPending()) return false;
    if (list->count() != 1 || dynamic_cast<series*>(list->memberAt(0)) == nullptr || list->memberLag(0) != 0) {
      // A lagged factor is read through a shifted copy of its own.
      auto shifted = std::make_unique<series_list>(*list, true);
      list = std::move(shifted);
    }
    if (list->count() != 1 || dynamic_cast<series*>(list->memberAt(0)) == nullptr) {
      threadErrorSetWithTexts(kCannotGraphThisObject, options_->names[i], vstring());
      return false;
    }
    // An observation dropped for one factor is gone for all of them and for every series, since
    // they share rows_.
    if ((options_->flags[i] & kFactorDropsNA) != 0) {
      const auto* s = dynamic_cast<series*>(list->memberAt(0));
      std::erase_if(rows_, [&](int32_t r) { return isNA(s->valueAt(r)); });
    }
    factorLists_[static_cast<size_t>(i)] = std::move(list);
  }
  // This test has to follow the factor loop, because the NA filters can empty a sample that had
  // observations.
  if (rows_.empty()) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    return false;
  }

  // One dimension per factor, the last factor first.
  cellIds_.assign(static_cast<size_t>(std::max(n, 1)), 0);
  // Within factors are last in the options, so walking backwards puts them in dimensions 0 to
  // within_ - 1 and the across factors above them. With one across and two within factors,
  // dimensions 0 and 1 are within and dimension 2 is across. The masks below rest on this order.
  for (int32_t i = total_ - 1; i >= 0; --i) {
    const uint32_t flags = options_->flags[i] & ~0x8000u;
    if (factorLists_[static_cast<size_t>(i)] == nullptr) {
      seriesDim_ = dims_.dimCount();
      if (!dims_.addColumnDimension(source_, contraction_, quantile_, static_cast<int32_t>(flags))) {
        if (!threadErrorPending()) threadErrorSet(kTooManyCategoriesWithin);
        return false;
      }
      continue;
    }
    const auto* s = dynamic_cast<series*>(factorLists_[static_cast<size_t>(i)]->memberAt(0));
    static constexpr int32_t kMethods[] = {CategoryDims::kAutomatic, CategoryDims::kQuantiles,
                                           CategoryDims::kRanges, CategoryDims::kDistinctValues};
    // Contraction 16 takes each distinct value as its own category, whatever binning was chosen.
    // Otherwise the bin type picks the method, with values above 3 treated as 3 to stay inside the
    // table.
    const int32_t method =
        contraction_ == 16 ? CategoryDims::kDistinctValues : kMethods[std::min<int32_t>(options_->binTypes[i], 3)];
    if (!dims_.addSeriesDimension(*s, rows_, method, options_->binCounts[i], {}, static_cast<int32_t>(flags),
                                  cellIds_)) {
      // An error already raised by the dimension code is more specific and is kept; the general
      // one is set only when there is none.
      if (!threadErrorPending()) threadErrorSet(kTooManyCategoriesWithin);
      return false;
    }
  }
  for (int32_t d = 0; d < dims_.dimCount(); ++d) sizes_.push_back(dims_.size(d));
  std::vector<int32_t> counted = sizes_;
  // In an XY graph the first series supplies the X values and makes no category of its own, so
  // three series count as two against the limits.
  if (xy_ && seriesDim_ >= 0) counted[static_cast<size_t>(seriesDim_)] = std::max(1, sizes_[seriesDim_] - 1);

  acrossMask_ = mask(within_, total_);
  withinMask_ = mask(0, within_);
  if (product(counted, acrossMask_) > kMaxCategoricalGraphs) {
    threadErrorSet(kTooManyCategoricalGraphs);
    return false;
  }
  if (product(counted, withinMask_) > kMaxCategoriesWithin) {
    threadErrorSet(kTooManyCategoriesWithin);
    return false;
  }
  // Without contraction there are no axis rows made from categories, so all within factors become
  // element factors. Otherwise the count is capped by the within factors, which keeps the axis
  // mask from starting past its end.
  elementsK_ = contraction_ == 18 ? within_ : std::min<int32_t>(options_->elementFactorCount(type_, subKind_), within_);
  elementMask_ = mask(0, elementsK_);
  axisMask_ = mask(elementsK_, within_);
  label1_ = acrossMask_;
  label2_ = acrossMask_;
  // A single series across would repeat the same name in each member's title, so it is dropped
  // from label1_ and left to label2_.
  if (seriesDim_ >= 0 && acrossMask_[static_cast<size_t>(seriesDim_)] != 0 && seriesCount_ <= 1 && !xy_) {
    label1_[static_cast<size_t>(seriesDim_)] = 0;
    label2_[static_cast<size_t>(seriesDim_)] = 1;
  }
  // With one series there is nothing to step through; outside the mask its counter index stays
  // where it starts.
  if (seriesDim_ >= 0 && seriesCount_ <= 1) withinMask_[static_cast<size_t>(seriesDim_)] = 0;

  // The observations by factor cell, for the raw builders.
  for (int32_t r : rows_) cellRows_[cellIds_[static_cast<size_t>(r)]].push_back(r);
  return true;
}

std::unique_ptr<vsample> CategoricalBuilder::sampleOf(const std::vector<int32_t>& rows) const {
  std::vector<int32_t> positions(rows);
  const IntVector view = IntVector::overData(positions.data(), static_cast<int32_t>(positions.size()));
  auto made = std::make_unique<sample>(currentPage(), view);
  // A null result tells rawLayers() to stop, with the error still pending for buildCategorical().
  if (threadErrorPending()) return nullptr;
  return made;
}

// Adds the text that identifies a graph at the counter's across position. A member gets label1_
// only; the graph itself gets label2_ and then label1_ on a new line. The counter must still stand
// on the graph's across combination when this is called.
void CategoricalBuilder::titleGraphs(Graph* member, const MultiIndexCounter& c) {
  const std::string own = label(c, label1_);
  if (member != &g_) {
    if (!own.empty()) (void)member->addTextLabel(vstring(own.c_str()), false, true);
    return;
  }
  std::string both = label(c, label2_);
  if (!own.empty()) both = both.empty() ? own : both + "\r\n" + own;
  if (!both.empty()) (void)g_.addTextLabel(vstring(both.c_str()), false, true);
}

// The statistic of every cell: the values of each series at the rows, by
// the rows' factor cells and the series' position.
std::vector<double> CategoricalBuilder::cellStatistics() const {
  ContractionSpec spec;
  spec.method = contraction_;
  spec.naMode = kNaSkip;
  spec.quantile = quantile_;
  std::vector<double> values;
  std::vector<int32_t> codes;
  // Without a series dimension only the first series is read.
  const int32_t series = seriesDim_ >= 0 ? sizes_[seriesDim_] : 1;
  for (int32_t s = 0; s < series && s < seriesCount_; ++s) {
    // values and codes are parallel arrays, so both get an entry for each series and row. Factor
    // cell 5 of series 2 with a series stride of 6 gets code 5 + 12 = 17, the same number that the
    // counter's offset gives when the results are read back.
    const int64_t part = seriesDim_ >= 0 ? static_cast<int64_t>(s) * dims_.stride(seriesDim_) : 0;
    for (int32_t r : rows_) {
      values.push_back(source_.elementValue(s, r));
      codes.push_back(static_cast<int32_t>(cellIds_[static_cast<size_t>(r)] + part));
    }
  }
  std::vector<double> cells;
  dims_.aggregateCells(cells, values, {}, codes, spec, kGridTotalsMask);
  return cells;
}

// Makes the member a child of the graph, binds it to the same source and records it for
// commonScales(), which looks only at members_. Each separate graph therefore has to pass through
// here.
Graph* CategoricalBuilder::adopt(Graph* member) {
  g_.addChild(member);
  member->source = g_.source;
  members_.push_back(member);
  return member;
}

// The matrix's columns as the elements of the graph itself, or of a new
// member when there are several graphs; the graph that holds them.
Graph* CategoricalBuilder::placeMatrix(const CLMatrix& data, uint32_t type, const std::vector<vstring>& names,
                                       bool several) {
  if (!several) {
    (void)g_.buildLayers(type, subKind_, &data, nullptr, nullptr, names.data(), -1);
    return &g_;
  }
  Graph* member = adopt(new MatrixGraph(&data, type, subKind_, &g_, nullptr));
  // The member's constructor is not given the names, so they are set on its first layer
  // afterwards.
  if (GraphLayer* layer = member->layer(0))
    for (size_t k = 0; k < names.size(); ++k) layer->setElementText(static_cast<int32_t>(k), names[k]);
  return member;
}

// One statistic per combination and series: elements from the element
// combinations, rows from the axis combinations, a graph per across
// combination.
void CategoricalBuilder::contracted() {
  const std::vector<double> cells = cellStatistics();
  if (threadErrorPending()) return;

  const int32_t m = product(sizes_, elementMask_);
  const int32_t nRows = product(sizes_, axisMask_);
  const int32_t graphs = product(sizes_, acrossMask_);
  const bool several = graphs > 1;
  GrAttributes* a = g_.attributes();
  // A legend is worth having only with more than one element, and then just for pies, for lines
  // and dots, or when the options favour it. Otherwise the row labels name the elements.
  const bool legend = m > 1 && (options_->favourLegend != 0 || isLineOrDot(type_, subKind_) ||
                                isPieTypePair(type_, subKind_));
  std::vector<uint8_t> rowMask = axisMask_;
  // This is also true without element factors; the later tests of elementsK_ keep that case from
  // being treated as element names in the rows.
  const bool elementsInRows = !(legend && elementsK_ > 0);
  if (elementsInRows)
    for (int32_t d = 0; d < elementsK_; ++d) rowMask[static_cast<size_t>(d)] = 1;
  std::vector<uint8_t> groupMask(rowMask.size(), 0);
  int32_t groupStep = 0;
  if (!isPieTypePair(type_, subKind_))
    groupStep = splitGroupLabels(sizes_, elementMask_, rowMask, groupMask, m, nRows);
  const bool anyGroup = std::any_of(groupMask.begin(), groupMask.end(), [](uint8_t b) { return b != 0; });
  const int32_t axisDims = within_ - elementsK_;
  // Only line and dot graphs get blank rows between groups. sizes_[elementsK_] is the first axis
  // dimension, the one that changes fastest along the axis.
  const CategoryGaps gaps =
      isLineOrDot(type_, subKind_) ? categoryGaps(nRows, axisDims > 0 ? sizes_[elementsK_] : 0, axisDims)
                                   : CategoryGaps{0, 0, nRows};
  // Maps a category row to its row in the widened matrix. With groups of 4 and a gap of 1, rows 0
  // to 3 stay in place, row 4 goes to 5 and row 8 to 10.
  auto rowAt = [&](int32_t i) { return gaps.groupRows > 0 ? i + (i / gaps.groupRows) * gaps.gap : i; };
  // When the rows name the elements, each element has a full run of labels, stored one element
  // after another: with 14 rows, element 2 starts at label 28.
  const size_t labelCount = static_cast<size_t>(elementsInRows && elementsK_ > 0 ? m * gaps.rows : gaps.rows);

  MultiIndexCounter c = dims_.counter();
  do {
    CLMatrix data(m, gaps.rows);
    // Rows in the gaps are never written below, so filling with NA first is what makes them
    // missing values.
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < gaps.rows; ++i) *data.elementAt(i, j) = NA;
    std::vector<vstring> names(static_cast<size_t>(m));
    std::vector<std::string> rowLabels(labelCount);
    auto groups = std::make_unique<ObsGrpLabel>();
    int32_t step = 0;
    int32_t i = 0;
    do {
      int32_t j = 0;
      do {
        const int64_t cell = c.offset();
        *data.elementAt(rowAt(i), j) = cell >= 0 && cell < static_cast<int64_t>(cells.size()) ? cells[cell] : NA;
        // Element names depend only on the element dimensions, so the first row supplies them for
        // the whole matrix.
        if (i == 0) names[static_cast<size_t>(j)] = vstring(label(c, elementMask_).c_str());
        const size_t at = elementsInRows && elementsK_ > 0 ? static_cast<size_t>(j * gaps.rows + rowAt(i))
                                                           : static_cast<size_t>(rowAt(i));
        if (at < rowLabels.size() && (j == 0 || (elementsInRows && elementsK_ > 0))) rowLabels[at] = label(c, rowMask);
        ++step;
        // step counts cells with the element index running fastest, the unit in which
        // splitGroupLabels() gives groupStep. With 5 elements and a step of 20 the first label is
        // added at i = 3, the last row of its group.
        if (anyGroup && groupStep > 0 && step % groupStep == 0) groups->add(label(c, groupMask), rowAt(i));
        ++j;
      } while (c.next(elementMask_, true));
      ++i;
    } while (c.next(axisMask_, true));

    Graph* target = placeMatrix(data, type_, names, several);
    if (threadErrorPending()) return;
    GrAttributes* ta = target->attributes();
    if (ta != nullptr) {
      // The legend bit is cleared as well as set, so a target that already carries attributes ends
      // up matching this build.
      if (legend) {
        ta->legendFlags |= 0x01;
      } else {
        ta->legendFlags &= static_cast<uint8_t>(~0x01);
      }
      if (elementsInRows && elementsK_ > 0) {
        ta->displayFlags |= 0x4000;
      } else {
        ta->displayFlags &= static_cast<uint16_t>(~0x4000);
      }
    }
    const bool anyLabel = std::any_of(rowLabels.begin(), rowLabels.end(), [](const std::string& t) { return !t.empty(); });
    if (anyLabel) {
      setObsLabels(*target, rowLabels);
    } else if (nRows == 1 && ta != nullptr) {
      ta->obsLabelOption = 20;
      if (several && a != nullptr) a->obsLabelOption = 20;
    }
    if (!groups->values().empty()) target->groupLabels = std::move(groups);
    // The inner loops step only element and axis dimensions, so the counter still names this
    // graph's across combination here.
    titleGraphs(target, c);
  } while (c.next(acrossMask_, true));
}

// The XY form: per element combination a pair of columns, the first
// series' statistics against the current series'.
void CategoricalBuilder::contractedXY() {
  const std::vector<double> cells = cellStatistics();
  if (threadErrorPending()) return;
  MultiIndexCounter c = dims_.counter();
  // Series 0 is the X variable and must not be plotted against itself as a category, so the
  // counter runs over the later series only. The sizes used for the counts are reduced to match.
  if (seriesDim_ >= 0 && sizes_[seriesDim_] > 1) c.restrict(seriesDim_, 1, sizes_[seriesDim_] - 1);
  std::vector<int32_t> counted = sizes_;
  if (seriesDim_ >= 0) counted[static_cast<size_t>(seriesDim_)] = std::max(1, sizes_[seriesDim_] - 1);
  const int32_t m = product(counted, elementMask_);
  const int32_t nRows = product(counted, axisMask_);
  const int32_t graphs = product(counted, acrossMask_);
  const bool several = graphs > 1;
  uint32_t type = type_;
  // The bit goes both to the layers built here and through keptType_ to the graph's final type in
  // run().
  if (m > 1) {
    type |= 0x20000000;
    keptType_ |= 0x20000000;
  }
  const std::string xName(listMemberName(source_, 0).view());
  // The Y title: the later series' names when they are few and short.
  std::string yTitle;
  // Used only when the series is not what separates the graphs, with fewer than six series and at
  // most 60 characters; otherwise the element keeps its own name.
  if (seriesDim_ >= 0 && acrossMask_[static_cast<size_t>(seriesDim_)] == 0 && seriesCount_ < 6) {
    for (int32_t s = 1; s < seriesCount_; ++s)
      yTitle += (s > 1 ? ", " : "") + std::string(listMemberName(source_, s).view());
    if (yTitle.size() > 60) yTitle.clear();
  }
  do {
    // Pair j uses column 2j for X and 2j + 1 for Y, so three element combinations need six
    // columns.
    CLMatrix data(2 * m, nRows);
    std::vector<vstring> names(static_cast<size_t>(2 * m));
    int32_t i = 0;
    do {
      int32_t j = 0;
      do {
        const int64_t cell = c.offset();
        // Taking off the series part gives the same factor cell in series 0, so X and Y are
        // statistics of the same observations. Cell 17 in series 2 with stride 6 is paired with
        // cell 5.
        const int64_t xCell = cell - (seriesDim_ >= 0 ? static_cast<int64_t>(seriesAt(c)) * dims_.stride(seriesDim_) : 0);
        auto at = [&](int64_t k) { return k >= 0 && k < static_cast<int64_t>(cells.size()) ? cells[k] : NA; };
        *data.elementAt(i, 2 * j) = at(xCell);
        *data.elementAt(i, 2 * j + 1) = at(cell);
        if (i == 0) {
          names[static_cast<size_t>(2 * j)] = vstring(xName.c_str());
          std::string y = label(c, elementMask_);
          if (y.empty()) y = seriesAt(c) < seriesCount_ ? std::string(listMemberName(source_, seriesAt(c)).view()) : "";
          names[static_cast<size_t>(2 * j + 1)] = vstring(y.c_str());
        }
        ++j;
      } while (c.next(elementMask_, true));
      ++i;
    } while (c.next(axisMask_, true));
    Graph* target = placeMatrix(data, type, names, several);
    if (threadErrorPending()) return;
    if (GrAttributes* ta = target->attributes()) {
      if (m > 1) {
        ta->legendFlags |= 0x01;
      } else {
        ta->legendFlags &= static_cast<uint8_t>(~0x01);
      }
    }
    // Element 1 is the Y column of the only pair. With more pairs each Y column needs its own
    // label, so the joined title is not used.
    if (!yTitle.empty() && m == 1 && target->layer(0) != nullptr) target->layer(0)->setElementText(1, vstring(yTitle.c_str()));
    titleGraphs(target, c);
  } while (c.next(acrossMask_, true));
}

// Box plots by category: a box per within combination of the current
// series, labelled by the lowest within factor; the others label groups.
void CategoricalBuilder::boxPlots() {
  std::vector<uint8_t> within = withinMask_;
  // The series dimension is still stepped through by withinMask_, but it labels a box only when no
  // other within dimension exists.
  if (seriesDim_ >= 0) within[static_cast<size_t>(seriesDim_)] = 0;
  int32_t labelDim = -1;
  for (int32_t d = 0; d < within_; ++d)
    if (within[static_cast<size_t>(d)] != 0) {
      labelDim = d;
      break;
    }
  std::vector<uint8_t> boxLabel(within.size(), 0);
  std::vector<uint8_t> groupMask = within;
  if (labelDim >= 0) {
    boxLabel[static_cast<size_t>(labelDim)] = 1;
    groupMask[static_cast<size_t>(labelDim)] = 0;
  } else if (seriesDim_ >= 0 && withinMask_[static_cast<size_t>(seriesDim_)] != 0) {
    boxLabel[static_cast<size_t>(seriesDim_)] = 1;
  }
  // Number of boxes that share one group label.
  const int32_t b = labelDim >= 0 ? sizes_[labelDim] : 1;
  const bool anyGroup = std::any_of(groupMask.begin(), groupMask.end(), [](uint8_t v) { return v != 0; });
  const bool several = product(sizes_, acrossMask_) > 1;
  const int32_t n = source_.rowCount();
  MultiIndexCounter c = dims_.counter();
  do {
    std::vector<BPStruct> boxes;
    auto groups = std::make_unique<ObsGrpLabel>();
    do {
      const int32_t s = seriesAt(c);
      // The rows passed to the box are observation numbers, so the column has to span the whole
      // source and not just the rows of this cell.
      std::vector<double> column(static_cast<size_t>(std::max(n, 0)), NA);
      for (int32_t r = 0; r < n; ++r) column[static_cast<size_t>(r)] = source_.elementValue(s, r);
      const auto found = cellRows_.find(factorCell(c));
      // A combination without observations still gets a box from an empty row list, so the box
      // positions and the group label positions stay in step.
      static const std::vector<int32_t> none;
      const std::vector<int32_t>& rows = found != cellRows_.end() ? found->second : none;
      BPStruct box;
      std::string name = label(c, boxLabel);
      if (name.empty()) name = std::string(listMemberName(source_, s).view());
      box.computeSkipNA(column, rows, BoxPlotOptions{}, name);
      boxes.push_back(std::move(box));
      // The label goes to the box that completes a group: with b = 4 that is box 3, then box 7.
      if (anyGroup && static_cast<int32_t>(boxes.size()) % b == 0)
        groups->add(label(c, groupMask), static_cast<int32_t>(boxes.size()) - 1);
    } while (c.next(withinMask_, true));
    if (threadErrorPending()) return;
    Graph* target = &g_;
    if (several) {
      target = adopt(new Graph(type_, subKind_, &g_, nullptr));
    }
    auto* layer = dynamic_cast<BPGraphLayer*>(
        target->addLayer(type_ & 0x500000, subKind_ & grsubkind::kRotated, 32000));
    if (layer == nullptr) return;
    layer->setData(boxes);
    layer->setElementText(0, vstring());
    if (!groups->values().empty()) target->groupLabels = std::move(groups);
    titleGraphs(target, c);
  } while (c.next(acrossMask_, true));
}

// Raw observations per within combination: plain, XY, distribution and
// quantile layers over a sample of the combination's observations.
void CategoricalBuilder::rawLayers() {
  const uint32_t kind = subKind_ & grsubkind::kStatisticalLayers;
  const bool statistical = kind == grsubkind::kDistributionLayers || kind == grsubkind::kQuantileLayers;
  std::vector<uint8_t> within = withinMask_;
  const bool seriesWithin = seriesDim_ >= 0 && within[static_cast<size_t>(seriesDim_)] != 0;
  // Plain graphs put all the series of a combination into a single buildLayers() call, so the
  // series dimension must leave the loop or each series would be built again for every series.
  const bool listAll = seriesWithin && !xy_ && !statistical;
  if (seriesDim_ >= 0 && (listAll || xy_)) within[static_cast<size_t>(seriesDim_)] = 0;
  const bool several = product(sizes_, acrossMask_) > 1;
  GrAttributes* a = g_.attributes();
  StatGraphLayerList* layers = a != nullptr ? dynamic_cast<StatGraphLayerList*>(a->createOptions()) : nullptr;
  MultiIndexCounter c = dims_.counter();
  if (xy_ && seriesDim_ >= 0 && sizes_[seriesDim_] > 1) c.restrict(seriesDim_, 1, sizes_[seriesDim_] - 1);
  const uint32_t mode = isArea(type_) ? 1 : 3;
  // Plain raw observations split across by a factor of the data are
  // renumbered from 1 in each layer, labelled by the identifiers of the
  // observations used.
  bool renumber = false;
  // Only a factor of the data across calls for this; a series dimension across leaves each graph
  // with the same observations.
  for (int32_t d = within_; d < total_ && !xy_ && !statistical; ++d)
    if (acrossMask_[static_cast<size_t>(d)] != 0 && d != seriesDim_) renumber = true;
  std::vector<std::string> idLabels;
  do {
    // With several graphs the member is created at its first combination that has observations, so
    // an across combination without data produces no empty graph.
    Graph* target = several ? nullptr : &g_;
    idLabels.clear();
    // The graph's layers share one length: its longest combination.
    size_t longest = 0;
    if (renumber) {
      // Scans with a copy, so that the counter used for building stays at the start of the
      // combination. The length has to be known before the first layer is made.
      MultiIndexCounter scan = c;
      do {
        const auto found = cellRows_.find(factorCell(scan));
        if (found != cellRows_.end()) longest = std::max(longest, found->second.size());
      } while (scan.next(within, true));
    }
    do {
      const auto found = cellRows_.find(factorCell(c));
      // In a do loop, continue goes on to the condition, so the counter still advances past the
      // empty cell.
      if (found == cellRows_.end()) continue;
      if (target == nullptr) {
        target = adopt(new Graph(type_, subKind_, &g_, nullptr));
        titleGraphs(target, c);
      }
      std::unique_ptr<vsample> smpl = sampleOf(found->second);
      if (smpl == nullptr) return;
      const int32_t s = seriesAt(c);
      std::vector<int32_t> members;
      if (listAll) {
        for (int32_t k = 0; k < seriesCount_; ++k) members.push_back(k);
      } else if (xy_) {
        members = {0, s};
      } else {
        members = {s};
      }
      const std::unique_ptr<vmatrix> part = membersOfList(source_, members);
      const std::string combination = label(c, within);
      const int32_t before = target->layerCount();
      if (statistical) {
        // The statistical builders take a non-const object, while membersOfList() delivers a
        // matrix.
        auto* object = const_cast<nobject*>(dynamic_cast<const nobject*>(part.get()));
        if (kind == grsubkind::kDistributionLayers) {
          (void)target->buildDistributionLayers(object, smpl.get(), layers, -1);
        } else {
          (void)target->buildQuantileLayers(object, smpl.get(), layers, -1);
        }
      } else {
        std::vector<vstring> names;
        for (size_t k = 0; k < members.size(); ++k) {
          // The X member keeps its series name, because the combination describes the Y element.
          if (xy_ && k == 0) {
            names.emplace_back(listMemberName(source_, 0));
            continue;
          }
          std::string name = combination;
          // With several series per combination both parts are needed: combination "A" and series
          // GDP give "A, GDP".
          if (members.size() > 1 && !xy_)
            name += (name.empty() ? "" : ", ") + std::string(listMemberName(source_, members[k]).view());
          if (name.empty()) name = std::string(listMemberName(source_, members[k]).view());
          names.emplace_back(name.c_str());
        }
        if (renumber) {
          const std::vector<int32_t>& rows = found->second;
          // Rows are packed to the top and shorter combinations are padded with NA up to the
          // longest. Observations 4, 9 and 12 land in rows 0, 1 and 2.
          CLMatrix data(static_cast<int32_t>(members.size()), static_cast<int32_t>(longest));
          for (size_t k = 0; k < members.size(); ++k)
            for (size_t r = 0; r < longest; ++r)
              *data.elementAt(static_cast<int32_t>(r), static_cast<int32_t>(k)) =
                  r < rows.size() ? source_.elementValue(members[k], rows[r]) : NA;
          // Only positions without a label are added, so the first combination that reaches a
          // position names it. If the first has three rows and the next five, the latter supplies
          // labels 3 and 4.
          for (size_t r = idLabels.size(); r < rows.size(); ++r)
            idLabels.emplace_back(smpl->obsLabel(rows[r]).view());
          (void)target->buildLayers(type_, subKind_, &data, nullptr, nullptr, names.data(), -1);
        } else {
          (void)target->buildLayers(type_, subKind_, part.get(), smpl.get(), nullptr, names.data(), -1);
        }
      }
      if (threadErrorPending()) return;
      // Checked after each combination, so reaching the limit ends the build with an error.
      if (target->layerCount() >= kMaxCategoricalLayers) {
        threadErrorSet(kTooManyGraphElements);
        return;
      }
      // before marks the first layer added by this combination, so texts that were already
      // prefixed are left alone. With several within factors the combination holds commas and is
      // put in parentheses, as in "(A, B) own"; with one it reads "A own".
      if (statistical && !combination.empty()) {
        // Each new layer's text (that of its first named element) names
        // the combination first.
        for (int32_t l = before; l < target->layerCount(); ++l) {
          GraphLayer* made = target->layer(l);
          for (int32_t e = 0; made != nullptr && e < made->elementCount; ++e) {
            const std::string own(made->elementText(e).view());
            if (own.empty()) continue;
            const std::string text = within_ > 1 ? "(" + combination + ") " + own : combination + " " + own;
            made->setElementText(e, vstring(text.c_str()));
            break;
          }
        }
      }
      if (target->attributes() != nullptr) target->attributes()->missingValueMode = static_cast<uint8_t>(mode);
    } while (c.next(within, true));
    if (target != nullptr && !idLabels.empty()) setObsLabels(*target, idLabels);
  } while (c.next(acrossMask_, true));
  // This sets the mode on the graph itself too, which members created in the loop would otherwise
  // not pass on to it.
  if (a != nullptr && total_ > 1) a->missingValueMode = static_cast<uint8_t>(mode);
  if (a != nullptr) a->legendFlags |= 0x01;
}

// Members that differ only in common across factors share their value
// ranges (and, for XY graphs, their X ranges).
void CategoricalBuilder::commonScales() {
  if (members_.size() < 2) return;
  // XY graphs take two passes because the two own-scale bits are judged separately: 0x8000000 for
  // axes 0 and 1, and 0x4000000 for axes 2 and 3. Other graphs treat all four axes together under
  // the first bit.
  for (int32_t pass = 0; pass < (xy_ ? 2 : 1); ++pass) {
    const uint32_t ownBit = pass == 0 ? 0x8000000u : 0x4000000u;
    std::vector<uint8_t> common(static_cast<size_t>(dimCount()), 0);
    for (int32_t d = within_; d < total_; ++d) {
      const int32_t factor = total_ - 1 - d;
      common[static_cast<size_t>(d)] = (options_->flags[factor] & ownBit) == 0 ? 1 : 0;
    }
    std::vector<int32_t> axes = xy_ ? (pass == 0 ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{2, 3})
                                    : std::vector<int32_t>{0, 1, 2, 3};
    // Group the members by their indexes in the dimensions that are not common.
    std::map<std::vector<int32_t>, std::vector<Graph*>> groups;
    MultiIndexCounter c = dims_.counter();
    if (xy_ && seriesDim_ >= 0 && sizes_[seriesDim_] > 1) c.restrict(seriesDim_, 1, sizes_[seriesDim_] - 1);
    size_t k = 0;
    do {
      if (k >= members_.size()) break;
      std::vector<int32_t> key;
      for (int32_t d = within_; d < total_; ++d)
        if (common[static_cast<size_t>(d)] == 0) key.push_back(c.index(d));
      groups[key].push_back(members_[k++]);
    } while (c.next(acrossMask_, true));
    for (auto& [key, graphs] : groups) {
      std::map<int32_t, std::pair<double, double>> ranges;
      for (Graph* member : graphs) {
        // Styles and scales are settled before the ranges are read, because the range is asked for
        // per axis.
        member->applyDefaultStyles(true);
        member->rebuildScales(-1);
        for (int32_t axis : axes) {
          double low = INFINITY;
          double high = -INFINITY;
          bool integer = false;
          member->dataRangeOfAxis(axis, low, high, integer);
          // An axis without data leaves low above high from the starting infinities; the negated
          // test also skips NaN.
          if (!(low <= high)) continue;
          auto [it, fresh] = ranges.try_emplace(axis, low, high);
          if (!fresh) {
            // The shared range is the union of the members' ranges: 2 to 7 and 4 to 11 give 2 to
            // 11.
            it->second.first = std::min(it->second.first, low);
            it->second.second = std::max(it->second.second, high);
          }
        }
      }
      for (Graph* member : graphs)
        for (int32_t axis : axes) {
          const auto it = ranges.find(axis);
          // A range is fixed only where at least two members share it. A member alone in its
          // group, or an axis for which no range was found, gets mode 0 without limits.
          if (it != ranges.end() && graphs.size() > 1) {
            (void)member->setAxisRange(axis, 3, it->second.first, it->second.second);
          } else {
            (void)member->setAxisRange(axis, 0, NA, NA);
          }
        }
    }
  }
}

// Clears old contents, runs one builder and then sets what concerns the graph as a whole. It
// relies on a successful setUp() and leaves early on a thread error, so the final type is set only
// after a complete build.
void CategoricalBuilder::run() {
  const bool several = product(sizes_, acrossMask_) > 1;
  // The graph's earlier objects go: all of them for a multiple graph, those
  // after the first eight slots for a single one.
  if (several) {
    g_.destroyChildren();
  } else {
    while (g_.childCount() > 8) (void)g_.removeChildAt(g_.childCount() - 1);
  }
  if (contraction_ == 18) {
    // Bits 20 to 23 of the type equal to 5, as in 0x500000, select box plots.
    if (((type_ >> 20) & 0x0F) == 5) {
      boxPlots();
    } else {
      rawLayers();
    }
  } else if (xy_) {
    contractedXY();
  } else {
    contracted();
  }
  if (threadErrorPending()) return;
  if (several) commonScales();
  GrAttributes* a = g_.attributes();
  // With several across factors, the lowest across dimension fills a row of graphs, so its size is
  // the number of columns. With sizes 3, 4, 2 and one within factor that gives 4.
  g_.columns = static_cast<int16_t>(options_->acrossCount > 1 ? sizes_[within_] : 1);
  // The builders have set the graph's type words by now, so the kept bits are added to what they
  // left instead of to the requested type.
  uint32_t sub = g_.typeWords(0).subKind | keptSub_;
  if (several) sub |= grsubkind::kMultiple;
  g_.setGraphType(g_.typeWords(0).type | keptType_, sub, 0);
  if (several && a != nullptr) a->legendFlags |= 0x02;
}

}  // namespace

// Builds the categorical form and returns whether the thread is free of errors at the end. It
// refuses to start with an error pending, because that error would later be taken for a failure of
// this build.
bool Graph::buildCategorical(const vmatrix& source, uint32_t type, uint32_t subKind, bool panel, vsample* smpl) {
  if (threadErrorPending()) return false;
  if (smpl != nullptr && smpl->includedCount() <= 0) return false;
  GrAttributes* a = attributes();
  if (a == nullptr) return false;
  // Default options serve this build only and are removed again at the end; options that the graph
  // already had stay.
  const bool temporary = a->byOptions() == nullptr;
  if (temporary) {
    ByCreateOpt defaults;
    defaults.forGraph(type, subKind, this, listMemberCount(source), panel);
    a->setByOptions(&defaults);
  }
  // Pie slices need one value per cell, so the raw setting 18 is replaced before the builder reads
  // the contraction.
  if (isPieTypePair(type, subKind) && a->contraction == 18) a->contraction = 4;
  // A failed build leaves the graph as it was.
  std::unique_ptr<Graph> earlier(static_cast<Graph*>(cloneInto(nullptr)));
  {
    // The inner block ends the builder's life before the restore below, as it holds pointers to
    // the options and members that copyFrom() may replace.
    CategoricalBuilder builder(*this, source, type, subKind, smpl);
    if (builder.setUp()) builder.run();
  }
  if (threadErrorPending() && earlier != nullptr) {
    SavedError failure;
    // The error is taken off the thread first, so that copying the graph back does not run with an
    // error pending.
    failure.takeFromThread();
    // The binding to the source is kept from the live graph and set again, whatever copyFrom()
    // does to it.
    nobject* boundTo = this->source;
    copyFrom(*earlier);
    this->source = boundTo;
    // The attributes are fetched again because the earlier pointer may not outlast the copy.
    a = attributes();
  }
  if (temporary && a != nullptr) a->setByOptions(nullptr);
  return !threadErrorPending();
}

}  // namespace tamrix
