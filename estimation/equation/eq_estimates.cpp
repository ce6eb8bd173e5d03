/*
 * Keeps the numbers an estimation leaves behind: a keyed list of summary statistics, and the
 * estimates object with coefficients, covariance, header lines and the instrument weighting
 * factor. The list is a flat vector searched from the front, so a key can occur twice and a lookup
 * takes the first. setValue works through indexOf, removeAt and add, while setFromArray and
 * toArray exchange the list with an array whose positions are the keys. The weighting matrix is
 * held only as a packed Cholesky factor and multiplied out again on request.
 */
#include "estimation/equation/eq_estimates.h"

#include <algorithm>
#include <cmath>

#include "data/matrix/triangular_matrix.h"

#include "lang/keywords/summary_stats.h"
#include "matrix/factorisations/triangular_solves.h"
#include "matrix/views/symm_matrix.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
// The outputs are written only when the result is true. Mode 1 shows an entry even when its value
// is NA.
bool SummaryStat::describe(int32_t precision, double& outValue, double& outFormat,
                           std::string& outLabel) const {
  const SummaryStatInfo* info = findSummaryStatInfo(catalogueKey);
  if (info == nullptr) return false;
  const bool shown = displayMode == 1 || (displayMode == 0 && info->shown != 0 && !isNA(value));
  if (!shown) return false;
  outValue = value;
  outFormat = info->formatCode(precision);
  outLabel = info->label;
  return true;
}

double SummaryStatList::getValue(int32_t key) const {
  const int32_t i = indexOf(key);
  return i < 0 ? NA : at(i).value;
}

int32_t SummaryStatList::indexOf(int32_t key) const {
  for (int32_t i = 0; i < count(); ++i) {
    if (at(i).slotKey == key) return i;
  }
  return -1;
}

// Appends without looking for the key, so a second entry under the same key stays hidden from
// getValue.
void SummaryStatList::add(double value, int32_t key, int32_t catalogueKey, uint8_t mode) {
  if (entries_.size() == entries_.capacity()) {
    const size_t n = entries_.size();
    // Room grows by at least 30 places: 30 entries get room for 60. Above 90 the factor 4/3 takes
    // over, so 120 get room for 160.
    entries_.reserve(std::max(n + 30, n * 4 / 3));
  }
  SummaryStat entry;
  entry.slotKey = static_cast<int16_t>(key);
  entry.catalogueKey = static_cast<int16_t>(catalogueKey == kSameCatalogueKey ? key : catalogueKey);
  entry.displayMode = mode;
  entry.value = value;
  entries_.push_back(entry);
}

void SummaryStatList::setValue(double value, int32_t key, int32_t catalogueKey, uint8_t mode) {
  const int32_t i = indexOf(key);
  if (isNA(value) && mode != 1) {
    if (i >= 0) removeAt(i);
    return;
  }
  if (i < 0) {
    add(value, key, catalogueKey, mode);
    return;
  }
  SummaryStat& entry = entries_[static_cast<size_t>(i)];
  entry.value = value;
  entry.catalogueKey = static_cast<int16_t>(catalogueKey == kSameCatalogueKey ? key : catalogueKey);
  entry.displayMode = mode;
}

void SummaryStatList::remove(int32_t key) {
  const int32_t i = indexOf(key);
  if (i >= 0) entries_.erase(entries_.begin() + i);
}

void SummaryStatList::removeAt(int32_t index) {
  if (index < 0 || index >= count()) {
    threadErrorSet(kSummaryStatPositionError);
    return;
  }
  entries_.erase(entries_.begin() + index);
}

void SummaryStatList::insertAt(int32_t index, const SummaryStat& entry) {
  if (index < 0 || index >= count()) {
    entries_.push_back(entry);
    return;
  }
  entries_.insert(entries_.begin() + index, entry);
}

// The index counts positions after the key's old entry is gone. With keys 1, 2, 3, setting key 1
// at index 2 finds only 2, 3 left and appends, which gives 2, 3, 1.
void SummaryStatList::setAt(int32_t index, double value, int32_t key, int32_t catalogueKey, uint8_t mode) {
  remove(key);
  SummaryStat entry;
  entry.slotKey = static_cast<int16_t>(key);
  entry.catalogueKey = static_cast<int16_t>(catalogueKey == kSameCatalogueKey ? key : catalogueKey);
  entry.displayMode = mode;
  entry.value = value;
  insertAt(index, entry);
}

// Adds to what the list already holds; it neither clears it nor replaces entries under the same
// keys.
void SummaryStatList::setFromArray(const double* values, int32_t length, int32_t n) {
  for (int32_t i = 0; i < std::min(n, length); ++i) {
    if (!isNA(values[i])) add(values[i], i, i, 0);
  }
}

void SummaryStatList::toArray(double* values, int32_t length) const {
  std::fill(values, values + length, NA);
  // Runs forward, so of two entries under one key the later value remains in the array, where
  // getValue would return the first.
  for (const SummaryStat& entry : entries_) {
    if (entry.slotKey >= 0 && entry.slotKey < length) values[entry.slotKey] = entry.value;
  }
}

// Only the first entry of a direct key counts: when its value is NA the key is dropped, even if a
// later duplicate has a value. Direct keys come out with display mode 0, whereas the keys above 19
// are carried over whole, mode and NA included.
void SummaryStatList::normalizeOrder() {
  std::vector<SummaryStat> old = std::move(entries_);
  entries_.clear();
  entries_.reserve(30);
  for (int32_t key = 0; key < kDirectSummaryStatKeys; ++key) {
    for (const SummaryStat& entry : old) {
      if (entry.slotKey != key) continue;
      // An entry keeps the label it shows (a pseudo R-squared under key 0).
      if (!isNA(entry.value)) add(entry.value, key, entry.catalogueKey, 0);
      break;
    }
  }
  for (const SummaryStat& entry : old) {
    if (entry.slotKey > 19) entries_.push_back(entry);
  }
}

EqEstimates::EqEstimates(Equation* owner, int32_t k, int32_t n)
    : owner_(owner),
      time_(static_cast<int64_t>(std::time(nullptr))),
      k_(k),
      values_(static_cast<size_t>(std::max(n, k)), NA),
      covariance_(static_cast<size_t>(k) * k, NA) {}

// The copy takes over the owner pointer too, so whoever places it in another equation must call
// setOwner.
EqEstimates::EqEstimates(const EqEstimates& other) = default;

void noteUnconvergedEstimate(const std::string& line) {
  if (line.starts_with("Convergence not achieved")) ui::showNotice(line);
}

void EqEstimates::addHeaderLine(const std::string& text) {
  // Comes before the limit check, so that the notice goes out even when no line is left for the
  // text.
  noteUnconvergedEstimate(text);
  if (lineCount_ >= kHeaderLineCount) return;
  lines_[static_cast<size_t>(lineCount_)] = text;
  ++lineCount_;
}

SummaryStatList& EqEstimates::makeUnweightedStatistics() {
  // Copies share the list until one of them changes it.
  auto own = std::make_shared<SummaryStatList>(unweighted_ == nullptr ? SummaryStatList() : *unweighted_);
  SummaryStatList& list = *own;
  unweighted_ = std::move(own);
  return list;
}

void EqEstimates::setWeightingMatrix(const std::vector<double>& w, int32_t m) {
  weightingOrder = m;
  weightingFactor.assign(static_cast<size_t>(m) * (m + 1) / 2, 0.0);
  // For m = 3 the element (2, 1) lands at 1*3 + 2 - 1 = 4, behind the three elements of column 0
  // and the diagonal of column 1.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i)
      weightingFactor[static_cast<size_t>(j) * m + i - static_cast<size_t>(j) * (j + 1) / 2] =
          w[static_cast<size_t>(j) * m + i];
  // The engine's Cholesky; a pivot not above 1e-12 times its own starting
  // diagonal leaves its column zero (a generalized-inverse W), whatever the
  // units of the other instruments.
  SymmMatrix factor = SymmMatrix::overData(weightingFactor.data(), m);
  (void)factor.choleskyFactor(0, true, 1e-12);
}

std::unique_ptr<TriangularMatrix> EqEstimates::makeWeightingMatrix() const {
  const int32_t m = weightingOrder;
  if (m <= 0 || weightingFactor.size() != static_cast<size_t>(m) * (m + 1) / 2) return nullptr;
  auto matrix = std::make_unique<TriangularMatrix>(m);
  // W = L L' of the kept factor, packed as the factor is.
  std::vector<double> product = weightingFactor;
  // The view works in place on the copy, so the kept factor is not overwritten by the product.
  SymmMatrix w = SymmMatrix::overData(product.data(), m);
  packedFactorTimesTranspose(w);
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = j; i < m; ++i)
      *matrix->elementAddress(j, i) = product[static_cast<size_t>(j) * m + i - static_cast<size_t>(j) * (j + 1) / 2];
  }
  return matrix;
}

// The coefficient values stay, but the covariance loses its storage, so covariance(i, j) must not
// be called afterwards.
void EqEstimates::releaseParts() {
  lineCount_ = kReservedHeaderLines;
  for (std::string& line : lines_) line.clear();
  statistics_ = SummaryStatList();
  unweighted_.reset();
  extraArray.reset();
  extraMatrix.reset();
  namedValues.clear();
  weightingFactor.clear();
  weightingOrder = 0;
  covariance_.clear();
}

}  // namespace tamrix
