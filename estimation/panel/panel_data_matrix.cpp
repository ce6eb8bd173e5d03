/*
 * Lays out the design columns that a panel's data columns expand into, and fills the expanded
 * design for one cross-section or one period at a time. Columns start as common and in levels;
 * setColumnKind and the public transform field change that, and prepare then turns the settings
 * into block offsets and per-column tables of source, group, lag and data pointer. The block
 * builders and column queries read those tables, so a changed kind or lag bound reaches them only
 * after another prepare. The builders write into storage the caller supplies and return a view of
 * it.
 */
#include "estimation/panel/panel_data_matrix.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "matrix/numeric/numeric_helpers.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Placeholders returned with usable == false. They must not enter arithmetic: 999999 - (-999999) +
// 1 would pass for a count of 1999999 lags, which is why lagCount tests the flags first.
constexpr int32_t kUnusableFirst = -999999;
constexpr int32_t kUnusableLast = 999999;

// Infinities count as missing too, not only NaN.
bool isMissing(double v) { return !std::isfinite(v); }

// Forward orthogonal deviations of n values with the shift, the first
// element then zeroed: row k+1 holds the deviation of element k.
void orthogonalRows(double* v, int32_t n) {
  if (n <= 0) return;
  DblVector x = DblVector::overData(v, n);
  forwardOrthogonalDeviations(x, true, nullptr);
  v[0] = 0.0;
}

}  // namespace

// The storage grows but never shrinks, and a later take reuses it from the start, so a block from
// an earlier take of the same scratch is overwritten or left dangling. Two operands held at once
// need two scratches.
PanelBlock PanelScratch::take(int32_t rows, int32_t columns) {
  const size_t need = size_t(std::max(rows, 0)) * size_t(std::max(columns, 0));
  if (storage_.size() < need) storage_.resize(need);
  std::fill(storage_.begin(), storage_.begin() + ptrdiff_t(need), 0.0);
  // The leading dimension stays at least 1 even for a block without rows.
  return {storage_.data(), rows, columns, std::max(rows, 1)};
}

PanelDataMatrix::PanelDataMatrix(const Matrix& data, const PanelIndex& index) : data_(data), index_(index) {
  const auto n = size_t(data.columns());
  columnOrder.resize(n);
  std::iota(columnOrder.begin(), columnOrder.end(), 0);
  columnKind.assign(n, panelcol::kCommon);
  columnTransform.assign(n, panelcol::kLevels);
  lagFrom.assign(n, 0);
  lagTo.assign(n, 0);
  activePeriod.resize(size_t(index.groupCount(2)));
  std::iota(activePeriod.begin(), activePeriod.end(), 0);
  activePeriodCount = index.groupCount(2);
}

PanelDataMatrix::~PanelDataMatrix() = default;

// Data is stored column by column; widening before the multiplication keeps the offset from
// overflowing 32 bits.
const double* PanelDataMatrix::dataColumn(int32_t column) const {
  return data_.elements() + size_t(column) * size_t(data_.rows());
}

void PanelDataMatrix::setColumnKind(int32_t column, int32_t kind, int32_t firstLagBound, int32_t lastLagBound) {
  if (threadErrorPending()) return;
  if (column < 0 || column >= columnCount()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // The lag bounds are stored for any kind, but only dynamic columns read them. The layout tables
  // stay as they were until prepare runs.
  columnKind[size_t(column)] = kind;
  lagFrom[size_t(column)] = firstLagBound;
  lagTo[size_t(column)] = lastLagBound;
}

int32_t PanelDataMatrix::kindCount(int32_t kind) const {
  if (kind < 0 || kind > 3) return -1;
  return kindCounts[kind];
}

// Times run from the earliest page row before the sample up to the period
// count plus the extra page rows after it.
int32_t PanelDataMatrix::timeCount() const { return index_.groupCount(2); }
int32_t PanelDataMatrix::earliestTime() const { return index_.minTime(); }
int32_t PanelDataMatrix::availableEnd() const { return timeCount() + index_.extraAfter(); }

// Lags are offsets added to t, so a negative lag looks back. A bound before the earliest time is
// pulled up to it: with earliest time -2 and t = 3, an infinite lower bound gives -5. A bound at
// or past the available end leaves nothing to use.
int32_t PanelDataMatrix::firstLag(int32_t m, int32_t t, bool* usable) const {
  const int32_t column = columnOrder[size_t(kindCounts[0] + kindCounts[1] + m)];
  const int32_t b = lagFrom[size_t(column)];
  // 64-bit arithmetic, since t plus a bound near the int32 limits would overflow.
  const int64_t at = b == panelcol::kMinusInfinity ? INT64_MIN : int64_t(t) + b;
  const bool ok = at < availableEnd();
  if (usable != nullptr) *usable = ok;
  if (!ok) return kUnusableFirst;
  return at < earliestTime() ? earliestTime() - t : b;
}

// Mirror of firstLag: the bound is cut back to the last available time. With an available end of
// 10 and t = 3, an infinite upper bound gives 6, which is time 9.
int32_t PanelDataMatrix::lastLag(int32_t m, int32_t t, bool* usable) const {
  const int32_t column = columnOrder[size_t(kindCounts[0] + kindCounts[1] + m)];
  const int32_t b = lagTo[size_t(column)];
  const int64_t at = b == panelcol::kPlusInfinity ? INT64_MAX : int64_t(t) + b;
  const bool ok = at >= earliestTime();
  if (usable != nullptr) *usable = ok;
  if (!ok) return kUnusableLast;
  return at < availableEnd() ? b : availableEnd() - t - 1;
}

// With bounds from minus infinity to -2 and earliest time 0, t = 3 gives lags -3 and -2, so 2; t =
// 2 gives 1; t = 1 gives 0 because its last lag falls before the data. Crossed bounds also give 0.
int32_t PanelDataMatrix::lagCount(int32_t m, int32_t t) const {
  if (threadErrorPending()) return -1;
  bool firstOk = false;
  bool lastOk = false;
  const int32_t first = firstLag(m, t, &firstOk);
  const int32_t last = lastLag(m, t, &lastOk);
  if (!firstOk || !lastOk) return 0;
  return std::max(0, last - first + 1);
}

void PanelDataMatrix::prepare(int32_t transformType) {
  if (threadErrorPending()) return;
  // Cleared first, so an early return leaves the builders handing back empty views instead of
  // using a half-built layout.
  prepared = 0;
  transformed = transformType == 1 || transformType == 2 ? 1 : 0;
  kindsPresent = hasDifferenced = hasOrthogonal = 0;
  std::vector<int32_t> lists[4];
  // A stable bucket sort by kind: columns of one kind keep their relative order. Out-of-range
  // kinds are clamped for the layout only; columnKind itself is not altered.
  for (const int32_t column : columnOrder) {
    const int32_t kind = std::clamp(columnKind[size_t(column)], 0, 3);
    lists[kind].push_back(column);
    // One bit per kind except common: cross-section and dynamic columns together give 1 + 4 = 5.
    if (kind < 3) kindsPresent |= 1 << kind;
    if (columnTransform[size_t(column)] == panelcol::kFirstDifference) hasDifferenced = 1;
    if (columnTransform[size_t(column)] == panelcol::kOrthogonal) hasOrthogonal = 1;
  }
  columnOrder.clear();
  for (int32_t k = 0; k < 4; ++k) {
    kindCounts[k] = static_cast<int32_t>(lists[k].size());
    columnOrder.insert(columnOrder.end(), lists[k].begin(), lists[k].end());
  }
  // A transformation uses up one observation per cross-section, so usable rows start at 1.
  firstRow = transformed;
  if ((hasDifferenced != 0 || hasOrthogonal != 0) && transformed == 0) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t sections = index_.groupCount(1);
  const int32_t periods = index_.groupCount(2);
  activePeriod.resize(size_t(periods));
  std::iota(activePeriod.begin(), activePeriod.end(), 0);
  activePeriodCount = periods;
  if (transformed != 0) {
    // Counts, for each period, the cross-sections observing it after their own first observation.
    // A period that only ever comes first has no usable row and gets no column: on a balanced
    // panel of three periods the map becomes -1, 0, 1.
    std::vector<int32_t> counts(size_t(periods), 0);
    for (int32_t i = 0; i < sections; ++i) {
      const int32_t* runPeriods = nullptr;
      const int32_t t = index_.sectionRun(i, nullptr, &runPeriods, nullptr);
      for (int32_t k = 1; k < t; ++k) ++counts[size_t(runPeriods[k])];
    }
    activePeriodCount = 0;
    for (int32_t p = 0; p < periods; ++p) activePeriod[size_t(p)] = counts[size_t(p)] > 0 ? activePeriodCount++ : -1;
  }
  const int32_t c0 = kindCounts[0];
  const int32_t c1 = kindCounts[1];
  const int32_t c2 = kindCounts[2];
  // Blocks follow the order of the kinds. One cross-section column over 3 sections and two period
  // columns over 4 active periods start the blocks at 0, 3 and 11.
  blockStart[0] = 0;
  blockStart[1] = c0 * sections;
  blockStart[2] = blockStart[1] + c1 * activePeriodCount;
  int32_t dynamicColumns = 0;
  // The entry for t and the one after it bracket the dynamic columns of time t; the extra last
  // entry closes the final range.
  dynamicStart.assign(c2 > 0 ? size_t(timeCount()) + 1 : 0, 0);
  for (int32_t t = 0; t < timeCount(); ++t) {
    if (c2 > 0) dynamicStart[size_t(t)] = blockStart[2] + dynamicColumns;
    for (int32_t m = 0; m < c2; ++m) dynamicColumns += lagCount(m, t);
  }
  blockStart[3] = blockStart[2] + dynamicColumns;
  blockStart[4] = blockStart[3] + kindCounts[3];
  if (c2 > 0) dynamicStart[size_t(timeCount())] = blockStart[3];

  const auto total = size_t(blockStart[4]);
  expandedSource.assign(total, 0);
  expandedLag.assign(total, 0);
  expandedGroup.assign(total, -1);
  expandedData.assign(total, nullptr);
  const auto setColumn = [&](int32_t e, int32_t source, int32_t group, int32_t lag) {
    expandedSource[size_t(e)] = source;
    expandedGroup[size_t(e)] = group;
    expandedLag[size_t(e)] = lag;
    // Points straight into the data matrix, so prepare must run again if that matrix's storage
    // ever moves.
    expandedData[size_t(e)] = dataColumn(columnOrder[size_t(source)]);
  };
  // Within a group the variables are adjacent: with two such variables, variable 1 of section 3 is
  // column 7. The builders recompute this same index.
  for (int32_t d = 0; d < c0; ++d)
    for (int32_t i = 0; i < sections; ++i) setColumn(i * c0 + d, d, i, 0);
  for (int32_t d = c0; d < c0 + c1; ++d)
    for (int32_t p = 0; p < periods; ++p)
      if (activePeriod[size_t(p)] >= 0) setColumn(blockStart[1] + activePeriod[size_t(p)] * c1 + (d - c0), d, p, 0);
  // Must visit t, m and lags in the same order as the counting pass above, or dynamicStart would
  // no longer match the columns.
  int32_t next = blockStart[2];
  for (int32_t t = 0; t < timeCount(); ++t) {
    for (int32_t m = 0; m < c2; ++m) {
      const int32_t count = lagCount(m, t);
      // The usable flag can be ignored here: an unusable bound makes count 0, so the placeholder
      // is never stored.
      const int32_t first = firstLag(m, t, nullptr);
      for (int32_t j = 0; j < count; ++j) setColumn(next++, c0 + c1 + m, t, first + j);
    }
  }
  for (int32_t d = 0; d < kindCounts[3]; ++d) setColumn(blockStart[3] + d, c0 + c1 + c2 + d, -1, 0);
  prepared = 1;
}

// Returns an empty record for an index outside the layout, which before the first prepare means
// every index. For a dynamic column the group is a time index, and the value to read lies lag
// steps from each listed row.
PanelColumnObservations PanelDataMatrix::columnObservations(int32_t expanded) const {
  PanelColumnObservations out;
  if (threadErrorPending() || expanded < 0 || expanded >= blockStart[4]) return out;
  out.data = expandedData[size_t(expanded)];
  out.lag = expandedLag[size_t(expanded)];
  const int32_t group = expandedGroup[size_t(expanded)];
  if (expanded < blockStart[1]) {
    out.count = index_.sectionRun(group, &out.rows, &out.partners, &out.times);
  } else if (expanded < blockStart[2]) {
    out.count = index_.groupRun(2, group, &out.rows, &out.partners, &out.times);
  } else if (expanded < blockStart[3]) {
    out.count = index_.timeRun(group, &out.rows, &out.partners, &out.times);
  } else {
    out.count = index_.observationCount();
    out.rows = index_.crossSectionOrder().data();
    out.partners = index_.periodOfPosition().data();
    out.times = index_.timeOfPosition().data();
  }
  return out;
}

void PanelDataMatrix::columnsByVariable(std::vector<int32_t>& out) const {
  out.resize(size_t(blockStart[4]));
  std::iota(out.begin(), out.end(), 0);
  // Compares data column numbers, not positions in columnOrder; stability keeps the layout order
  // within a variable.
  std::stable_sort(out.begin(), out.end(), [&](int32_t a, int32_t b) {
    return columnOrder[size_t(expandedSource[size_t(a)])] < columnOrder[size_t(expandedSource[size_t(b)])];
  });
}

// Steps through the extended list, not through page rows, so a lag counts time steps: position 5
// with lag -2 reads entry 3. The owner test stops a lag from running into a neighbouring
// cross-section, and a negative entry has no page row; both give NA.
double PanelDataMatrix::laggedValue(int32_t row, int32_t lag, const double* x) const {
  const std::span<const int32_t> positions = index_.extendedPositionOfRow();
  const std::span<const int32_t> list = index_.extendedList();
  const std::span<const int32_t> owner = index_.extendedCrossSection();
  if (row < 0 || size_t(row) >= positions.size()) return NA;
  const int32_t q = positions[size_t(row)];
  if (q < 0) return NA;
  const int64_t at = int64_t(q) + lag;
  if (at < 0 || at >= int64_t(list.size())) return NA;
  if (owner[size_t(at)] != owner[size_t(q)] || list[size_t(at)] < 0) return NA;
  return x[list[size_t(at)]];
}

// Gives -1 for a period without a column, which callers must test before indexing.
int32_t PanelDataMatrix::periodColumn(int32_t period, int32_t e) const {
  if (period < 0 || size_t(period) >= activePeriod.size() || activePeriod[size_t(period)] < 0) return -1;
  return blockStart[1] + activePeriod[size_t(period)] * kindCounts[1] + e;
}

// Rows 0 .. T-1 of one own-group or common column of a cross-section.
void PanelDataMatrix::transformInto(double* column, const double* x, const int32_t* rows, int32_t count,
                                    int32_t transform) const {
  if (count <= 0) return;
  switch (transform) {
    case panelcol::kFirstDifference:
      column[0] = 0.0;
      for (int32_t k = 1; k < count; ++k) column[k] = x[rows[k]] - x[rows[k - 1]];
      break;
    case panelcol::kOrthogonal:
      for (int32_t k = 0; k < count; ++k) column[k] = x[rows[k]];
      orthogonalRows(column, count);
      break;
    default:
      for (int32_t k = 0; k < count; ++k) column[k] = x[rows[k]];
      // Levels in a transformed matrix also lose row 0, so their rows line up with the differenced
      // or deviated columns.
      if (firstRow == 1) column[0] = 0.0;
      break;
  }
}

// The work block needs at least as many rows as the section has observations and as many columns
// as the expanded design. Columns of other cross-sections stay zero.
PanelBlock PanelDataMatrix::buildCrossSectionBlock(const PanelBlock& work, int32_t i) const {
  const int32_t* rows = nullptr;
  const int32_t* periods = nullptr;
  const int32_t* times = nullptr;
  const int32_t t = index_.sectionRun(i, &rows, &periods, &times);
  if (threadErrorPending() || prepared == 0) return work.rowsFrom(0, 0);
  for (int32_t c = 0; c < work.columns; ++c) std::fill_n(work.column(c), work.rows, 0.0);
  if (t == 0) return work.rowsFrom(0, 0);
  const int32_t c0 = kindCounts[0];
  const int32_t c1 = kindCounts[1];
  for (int32_t d = 0; d < c0; ++d) {
    const int32_t e = i * c0 + d;
    transformInto(work.column(e), expandedData[size_t(e)], rows, t, columnTransform[size_t(columnOrder[size_t(d)])]);
  }
  for (int32_t e = 0; e < c1; ++e) {
    const int32_t source = c0 + e;
    const double* x = dataColumn(columnOrder[size_t(source)]);
    const int32_t transform = columnTransform[size_t(columnOrder[size_t(source)])];
    for (int32_t k = 0; k < t; ++k) {
      const int32_t col = periodColumn(periods[k], e);
      if (col < 0) continue;
      double* out = work.column(col);
      if (transform == panelcol::kFirstDifference) {
        if (k == 0) continue;
        out[k] = x[rows[k]];
        // In levels such a column holds a single value, at row k, so its difference is +x there
        // and -x one row later; the last observation has no later row.
        if (k < t - 1) out[k + 1] = -x[rows[k]];
      } else if (transform == panelcol::kOrthogonal) {
        if (k == 0) continue;
        out[k] = x[rows[k]];
        // The whole run is transformed because a value at k also enters the deviations of the
        // observations before it, not just its own.
        orthogonalRows(out, t);
      } else if (k >= firstRow) {
        out[k] = x[rows[k]];
      }
    }
  }
  if (kindCounts[2] > 0) {
    // Dynamic columns are filled in levels whatever their columnTransform says, and just those
    // belonging to the row's own time can be nonzero.
    for (int32_t k = firstRow; k < t; ++k) {
      const int32_t tau = times[k];
      for (int32_t j = dynamicStart[size_t(tau)]; j < dynamicStart[size_t(tau) + 1]; ++j) {
        const double v = laggedValue(rows[k], expandedLag[size_t(j)], expandedData[size_t(j)]);
        // An unavailable lag stays zero, so the observation is kept and the instrument adds
        // nothing there.
        if (!isMissing(v)) work.at(k, j) = v;
      }
    }
  }
  for (int32_t d = 0; d < kindCounts[3]; ++d) {
    const int32_t e = blockStart[3] + d;
    const int32_t source = c0 + c1 + kindCounts[2] + d;
    transformInto(work.column(e), expandedData[size_t(e)], rows, t,
                  columnTransform[size_t(columnOrder[size_t(source)])]);
  }
  // With 5 observations and a transformation the view covers rows 1 to 4; a section with a single
  // observation yields an empty view.
  return work.rowsFrom(firstRow, std::max(0, t - firstRow));
}

// Rows are the cross-sections observed in period p, in groupRun order. No transform is applied and
// row 0 is kept, even when the matrix was prepared with one.
PanelBlock PanelDataMatrix::buildPeriodBlock(const PanelBlock& work, int32_t p) const {
  const int32_t* rows = nullptr;
  const int32_t* sections = nullptr;
  const int32_t* times = nullptr;
  const int32_t n = index_.groupRun(2, p, &rows, &sections, &times);
  if (threadErrorPending() || prepared == 0) return work.rowsFrom(0, 0);
  for (int32_t c = 0; c < work.columns; ++c) std::fill_n(work.column(c), std::min(n, work.rows), 0.0);
  const int32_t c0 = kindCounts[0];
  const int32_t c1 = kindCounts[1];
  for (int32_t k = 0; k < n; ++k) {
    const int32_t o = rows[k];
    for (int32_t d = 0; d < c0; ++d) {
      const int32_t e = sections[k] * c0 + d;
      work.at(k, e) = expandedData[size_t(e)][o];
    }
    for (int32_t e = 0; e < c1; ++e) {
      const int32_t col = periodColumn(p, e);
      // After a transformation an inactive period has no columns of its own, so its values are
      // left out.
      if (col >= 0) work.at(k, col) = expandedData[size_t(col)][o];
    }
    if (kindCounts[2] > 0) {
      const int32_t tau = times[k];
      for (int32_t j = dynamicStart[size_t(tau)]; j < dynamicStart[size_t(tau) + 1]; ++j) {
        const double v = laggedValue(o, expandedLag[size_t(j)], expandedData[size_t(j)]);
        if (!isMissing(v)) work.at(k, j) = v;
      }
    }
    // The common columns sit at blockStart[3] whatever periods are active.
    for (int32_t d = 0; d < kindCounts[3]; ++d) {
      const int32_t e = blockStart[3] + d;
      work.at(k, e) = expandedData[size_t(e)][o];
    }
  }
  return work.rowsFrom(0, n);
}

// Dimension 1 selects a cross-section; any other value is taken as a period.
PanelBlock PanelDataMatrix::buildGroupBlock(int32_t dimension, int32_t group, const PanelBlock& work) const {
  return dimension == 1 ? buildCrossSectionBlock(work, group) : buildPeriodBlock(work, group);
}

}  // namespace tamrix
