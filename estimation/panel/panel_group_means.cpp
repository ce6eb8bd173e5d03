// Group means of the expanded columns, walked from the runs and the data
// columns without building a block. A group's mean is over every row of its
// block, zero entries included; each mean takes two passes (the sum over
// the row count, then the mean deviation from that value).

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "matrix/numeric/numeric_helpers.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Calls visit(column, value) once for every entry of a group's block rows
// that may be nonzero; entries not visited are zero.
class EntryWalker {
 public:
  EntryWalker(const PanelDataMatrix& m, const PanelIndex& index) : m_(m), index_(index) {}

  // Walks one cross-section's block by column kind: the section's own columns, the period columns,
  // the dynamic lags, then the common columns. It returns the number of block rows, the run length
  // less firstRow, and not the number of visits: a run of 5 rows with firstRow 1 gives 4. Callers
  // divide by that count, which is how unvisited rows weigh in as zeros.
  template <class Visit>
  int32_t crossSection(int32_t i, Visit&& visit) {
    const int32_t* rows = nullptr;
    const int32_t* periods = nullptr;
    const int32_t* times = nullptr;
    const int32_t t = index_.sectionRun(i, &rows, &periods, &times);
    const int32_t first = m_.firstRow;
    if (t - first <= 0) return 0;
    const int32_t c0 = m_.kindCounts[0];
    const int32_t c1 = m_.kindCounts[1];
    const int32_t c2 = m_.kindCounts[2];
    scratch_.resize(size_t(t));
    const auto ownColumn = [&](int32_t e, int32_t source) {
      const double* x = m_.expandedData[size_t(e)];
      const int32_t transform = m_.columnTransform[size_t(m_.columnOrder[size_t(source)])];
      if (transform == panelcol::kFirstDifference) {
        for (int32_t k = 1; k < t; ++k) visit(e, x[rows[k]] - x[rows[k - 1]]);
      } else if (transform == panelcol::kOrthogonal) {
        // The whole run is loaded, position 0 included, because a forward deviation draws on the
        // later values of the run. The results are read from positions 1 to t - 1.
        for (int32_t k = 0; k < t; ++k) scratch_[size_t(k)] = x[rows[k]];
        orthogonal(t);
        for (int32_t k = 1; k < t; ++k) visit(e, scratch_[size_t(k)]);
      } else {
        for (int32_t k = first; k < t; ++k) visit(e, x[rows[k]]);
      }
    };
    // Section i owns the c0 expanded columns from i * c0 on: with c0 = 2, section 3 visits columns
    // 6 and 7. The other sections' columns are zero in this block and stay unvisited.
    for (int32_t d = 0; d < c0; ++d) ownColumn(i * c0 + d, d);
    for (int32_t e = 0; e < c1; ++e) {
      const int32_t source = c0 + e;
      const int32_t transform = m_.columnTransform[size_t(m_.columnOrder[size_t(source)])];
      const double* x = m_.values().elements() + size_t(m_.columnOrder[size_t(source)]) * size_t(m_.values().rows());
      for (int32_t k = first; k < t; ++k) {
        const int32_t col = periodColumnOf(periods[k], e);
        if (col < 0) continue;
        const double v = x[rows[k]];
        // A period column holds x in its own period and zero in the run's other rows, so its
        // difference is v there and -v in the next row. With t = 4, a 5 at k = 2 gives 5 and -5;
        // at k = 3 no row follows and the 5 stands alone.
        if (transform == panelcol::kFirstDifference) {
          visit(col, v);
          if (k < t - 1) visit(col, -v);
        } else if (transform == panelcol::kOrthogonal) {
          // The transform of a single value v at position k, with what the last one left wiped
          // first. Its deviations lie in rows 1 to k + 1, cut at t - 1: with t = 4, k = 1 visits
          // rows 1 and 2, and k = 3 visits rows 1 to 3.
          std::fill(scratch_.begin(), scratch_.end(), 0.0);
          scratch_[size_t(k)] = v;
          orthogonal(t);
          for (int32_t r = 1; r <= std::min(k + 1, t - 1); ++r) visit(col, scratch_[size_t(r)]);
        } else {
          visit(col, v);
        }
      }
    }
    if (c2 > 0) {
      for (int32_t k = first; k < t; ++k) dynamicRow(rows[k], times[k], visit);
    }
    for (int32_t d = 0; d < m_.kindCounts[3]; ++d) ownColumn(m_.blockStart[3] + d, c0 + c1 + c2 + d);
    return t - first;
  }

  // Visits the rows of one period across the cross-sections. Values are taken in levels: neither
  // columnTransform nor firstRow enters here, so the count returned is the full length of the
  // period's run.
  template <class Visit>
  int32_t period(int32_t p, Visit&& visit) {
    const int32_t* rows = nullptr;
    const int32_t* sections = nullptr;
    const int32_t* times = nullptr;
    const int32_t n = index_.groupRun(2, p, &rows, &sections, &times);
    const int32_t c0 = m_.kindCounts[0];
    for (int32_t k = 0; k < n; ++k) {
      const int32_t o = rows[k];
      for (int32_t d = 0; d < c0; ++d) {
        const int32_t e = sections[k] * c0 + d;
        visit(e, m_.expandedData[size_t(e)][o]);
      }
      for (int32_t e = 0; e < m_.kindCounts[1]; ++e) {
        const int32_t col = periodColumnOf(p, e);
        if (col >= 0) visit(col, m_.expandedData[size_t(col)][o]);
      }
      if (m_.kindCounts[2] > 0) dynamicRow(o, times[k], visit);
      for (int32_t d = 0; d < m_.kindCounts[3]; ++d) {
        const int32_t e = m_.blockStart[3] + d;
        visit(e, m_.expandedData[size_t(e)][o]);
      }
    }
    return n;
  }

 private:
  void orthogonal(int32_t t) {
    DblVector x = DblVector::overData(scratch_.data(), t);
    forwardOrthogonalDeviations(x, true, nullptr);
    scratch_[0] = 0.0;
  }
  // Expanded column of period regressor e, or -1 when the period has no active number, which
  // callers must test before visiting. With blockStart[1] = 6, two period regressors and active
  // number 3, e = 1 gives 6 + 3 * 2 + 1 = 13.
  int32_t periodColumnOf(int32_t period, int32_t e) const {
    if (period < 0 || size_t(period) >= m_.activePeriod.size() || m_.activePeriod[size_t(period)] < 0) return -1;
    return m_.blockStart[1] + m_.activePeriod[size_t(period)] * m_.kindCounts[1] + e;
  }
  template <class Visit>
  void dynamicRow(int32_t row, int32_t tau, Visit&& visit) {
    const std::span<const int32_t> positions = index_.extendedPositionOfRow();
    const std::span<const int32_t> list = index_.extendedList();
    const std::span<const int32_t> owner = index_.extendedCrossSection();
    const int32_t q = positions[size_t(row)];
    // The columns of this time value are those from dynamicStart[tau] up to dynamicStart[tau + 1].
    // Each looks expandedLag places along the extended list from the row's own position: position
    // 12 with lag -2 reads place 10. A place off the list, in another cross-section or without a
    // row is left as a zero entry, and so is a value that is not finite.
    for (int32_t j = m_.dynamicStart[size_t(tau)]; j < m_.dynamicStart[size_t(tau) + 1]; ++j) {
      const int64_t at = int64_t(q) + m_.expandedLag[size_t(j)];
      if (q < 0 || at < 0 || at >= int64_t(list.size())) continue;
      if (owner[size_t(at)] != owner[size_t(q)] || list[size_t(at)] < 0) continue;
      const double v = m_.expandedData[size_t(j)][list[size_t(at)]];
      if (std::isfinite(v)) visit(j, v);
    }
  }

  // The walker borrows the matrix and the index, so it must not outlive either. scratch_ is shared
  // by the transforms of a walk, and each use overwrites the last.
  const PanelDataMatrix& m_;
  const PanelIndex& index_;
  std::vector<double> scratch_;
};

// Second pass: the mean deviation of every row of the group, the rows an
// entry does not reach counting as zero entries.
struct Refiner {
  // Both arrays are the caller's, with one cell per expanded column. They must be separate, since
  // means is read while sums is being written.
  const double* means;
  double* sums;
  std::vector<int32_t> visits;
  void operator()(int32_t e, double v) {
    sums[e] += v - means[e];
    ++visits[size_t(e)];
  }
  // Adds the deviations of the unvisited rows, each being minus the mean, and divides by the
  // count. With 4 rows and a single entry of 8 the mean is 2: the visit adds 6, the other three
  // rows take off 6, and the correction is 0. The count must not be zero.
  void finish(int32_t columns, double count) {
    for (int32_t e = 0; e < columns; ++e)
      sums[e] = (sums[e] - (count - visits[size_t(e)]) * means[e]) / count;
  }
};

void setRow(Matrix& out, int32_t row, const std::vector<double>& values) {
  for (size_t e = 0; e < values.size(); ++e) *out.elementAddress(int32_t(e), row) = values[e];
}

}  // namespace

// Adds onto what sums already holds, so the caller clears it first. The return value is the row
// count to divide by, and 0 when an error is pending.
int32_t PanelDataMatrix::crossSectionSums(int32_t i, double* sums) const {
  if (threadErrorPending()) return 0;
  EntryWalker walk(*this, index_);
  return walk.crossSection(i, [&](int32_t e, double v) { sums[e] += v; });
}

int32_t PanelDataMatrix::periodSums(int32_t p, double* sums) const {
  if (threadErrorPending()) return 0;
  EntryWalker walk(*this, index_);
  return walk.period(p, [&](int32_t e, double v) { sums[e] += v; });
}

// The overall rows are the rows of every cross-section block, so the sums
// are the cross-sections' sums whatever the transforms.
int32_t PanelDataMatrix::overallSums(double* sums) const {
  if (threadErrorPending()) return 0;
  EntryWalker walk(*this, index_);
  int32_t count = 0;
  for (int32_t i = 0; i < index_.groupCount(1); ++i)
    count += walk.crossSection(i, [&](int32_t e, double v) { sums[e] += v; });
  return count;
}

void PanelDataMatrix::crossSectionRefinement(int32_t i, double* correction, const double* firstMeans) const {
  if (threadErrorPending()) return;
  // Unlike the sums, a refinement clears its own output. A group without rows therefore leaves a
  // zero correction, and the division in finish is not reached.
  std::fill_n(correction, expandedCount(), 0.0);
  EntryWalker walk(*this, index_);
  Refiner r{firstMeans, correction, std::vector<int32_t>(size_t(expandedCount()), 0)};
  const int32_t count = walk.crossSection(i, [&](int32_t e, double v) { r(e, v); });
  if (count > 0) r.finish(expandedCount(), count);
}

void PanelDataMatrix::periodRefinement(int32_t p, double* correction, const double* firstMeans) const {
  if (threadErrorPending()) return;
  std::fill_n(correction, expandedCount(), 0.0);
  EntryWalker walk(*this, index_);
  Refiner r{firstMeans, correction, std::vector<int32_t>(size_t(expandedCount()), 0)};
  const int32_t count = walk.period(p, [&](int32_t e, double v) { r(e, v); });
  if (count > 0) r.finish(expandedCount(), count);
}

void PanelDataMatrix::overallRefinement(double* correction, const double* firstMeans) const {
  if (threadErrorPending()) return;
  std::fill_n(correction, expandedCount(), 0.0);
  EntryWalker walk(*this, index_);
  // One Refiner spans all the sections and finishes once, because the unvisited rows and the
  // divisor belong to the total count and not to a single section's.
  Refiner r{firstMeans, correction, std::vector<int32_t>(size_t(expandedCount()), 0)};
  int32_t count = 0;
  for (int32_t i = 0; i < index_.groupCount(1); ++i)
    count += walk.crossSection(i, [&](int32_t e, double v) { r(e, v); });
  if (count > 0) r.finish(expandedCount(), count);
}

// The two passes of one group (dimension 1 a cross-section, 2 a period, 0
// every row); the row is left zero when the group has no rows.
void PanelDataMatrix::refineGroup(double* row, int32_t count, int32_t dimension, int32_t group) const {
  const int32_t k = expandedCount();
  if (count <= 0) {
    std::fill_n(row, k, 0.0);
    return;
  }
  // Turns the sums into first means in place. The second pass reads them from row, which is why
  // the correction gathers in a buffer of its own and is added at the end.
  for (int32_t e = 0; e < k; ++e) row[e] /= count;
  std::vector<double> correction(size_t(k), 0.0);
  if (dimension == 1) {
    crossSectionRefinement(group, correction.data(), row);
  } else if (dimension == 2) {
    periodRefinement(group, correction.data(), row);
  } else {
    overallRefinement(correction.data(), row);
  }
  for (int32_t e = 0; e < k; ++e) row[e] += correction[size_t(e)];
}

void PanelDataMatrix::crossSectionMeans(Matrix& out) const {
  if (threadErrorPending()) return;
  out.fill(0.0);
  std::vector<double> row(static_cast<size_t>(expandedCount()));
  for (int32_t i = 0; i < index_.groupCount(1) && i < out.rows(); ++i) {
    std::fill(row.begin(), row.end(), 0.0);
    // The sums are an argument, so row is filled before refineGroup starts to divide it. The row
    // has to be cleared for each group, or one section's sums would run into the next.
    refineGroup(row.data(), crossSectionSums(i, row.data()), 1, i);
    setRow(out, i, row);
  }
}

void PanelDataMatrix::periodMeans(Matrix& out) const {
  if (threadErrorPending()) return;
  out.fill(0.0);
  std::vector<double> row(static_cast<size_t>(expandedCount()));
  for (int32_t p = 0; p < index_.groupCount(2) && p < out.rows(); ++p) {
    std::fill(row.begin(), row.end(), 0.0);
    refineGroup(row.data(), periodSums(p, row.data()), 2, p);
    setRow(out, p, row);
  }
}

void PanelDataMatrix::overallMeans(Vector& out) const {
  if (threadErrorPending()) return;
  std::vector<double> row(size_t(expandedCount()), 0.0);
  // Dimension 0 takes every row; the group number plays no part there.
  refineGroup(row.data(), overallSums(row.data()), 0, 0);
  out.fill(0.0);
  for (int32_t e = 0; e < expandedCount() && e < out.elementCount(); ++e) out.elements()[e] = row[size_t(e)];
}

// Adds s * v[e] to the observations expanded column e covers, in the data column it came from.
// Expanded columns that share a source column each reach it through their own rows. The target is
// stored by columns in page rows, and source columns beyond its width are passed over.
void PanelDataMatrix::addToColumnObservations(std::span<const double> v, double s, Matrix& target) const {
  if (threadErrorPending()) return;
  for (int32_t e = 0; e < expandedCount() && size_t(e) < v.size(); ++e) {
    const PanelColumnObservations obs = columnObservations(e);
    const int32_t column = columnOrder[size_t(expandedSource[size_t(e)])];
    if (column >= target.columns()) continue;
    double* x = target.elements() + size_t(column) * size_t(target.rows());
    for (int32_t k = 0; k < obs.count; ++k) x[obs.rows[k]] += s * v[size_t(e)];
  }
}

PanelEstMatrix::~PanelEstMatrix() = default;
PanelEstVector::~PanelEstVector() = default;

void PanelEstMatrix::allocateGroupMeans(int32_t effectBits) {
  if (threadErrorPending()) return;
  means.allocate(effectBits, panelIndex().groupCount(1), panelIndex().groupCount(2), expandedCount());
}

void PanelEstMatrix::computeMeans(int32_t effectBits) {
  if (threadErrorPending()) return;
  // Bit 1 stands for cross-section means and bit 2 for period means. Storage is made again when
  // the column count has changed or a requested part is absent, and parts already present stay in
  // the request: with section means in place, asking for 2 allocates 3. The lines below fill just
  // the means asked for.
  if (means.columnCount != expandedCount() || ((effectBits & 1) != 0 && means.sectionMeans == nullptr) ||
      ((effectBits & 2) != 0 && means.periodMeans == nullptr))
    allocateGroupMeans(effectBits | (means.sectionMeans != nullptr ? 1 : 0) | (means.periodMeans != nullptr ? 2 : 0));
  if ((effectBits & 1) != 0) crossSectionMeans(*means.sectionMeans);
  if ((effectBits & 2) != 0) periodMeans(*means.periodMeans);
  if ((effectBits & 3) != 0) overallMeans(*means.overallMeans);
}

void PanelEstMatrix::updateGroupMeans(const TsCxEqSettings& settings) {
  if (threadErrorPending()) return;
  computeMeans(settings.fixedEffects | settings.randomEffects);
  // Balanced panels need no two-way helpers. Otherwise fixed or random effects must be two-way by
  // themselves: fixed 1 with random 2 computes both sets of means above but no helpers.
  if (settings.balanced != 0) return;
  if (settings.randomEffects == 3 || settings.fixedEffects == 3) means.computeTwoWayHelpers(panelIndex(), settings);
}

}  // namespace tamrix
