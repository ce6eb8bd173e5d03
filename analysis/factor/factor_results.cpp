// The factor estimation results and rotation results: their operations and
// records 110 and 111. The readers check every count and every nested
// array's shape against the orders read before anything is kept, so a
// damaged record ends in error 51 and the results as they were.

#include "analysis/factor/factor_results.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "analysis/factor/square_matrices.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/string_records.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_linear.h"
#include "stats/factor/factor_matrices.h"

namespace tamrix {
namespace {

// Keeps the numbers of an estimation and its rotation, derives matrices from them on request and
// stores both as records. Matrices are flat vectors in column order, with element (i, j) of a
// matrix of r rows at j * r + i, and NA marks values not yet computed. Rotated loadings, factor
// correlations and the structure matrix are not kept but computed from the unrotated loadings and
// the transform when asked for. Writing puts each array in its own record and a reference in the
// owner. Reading must take the fields in exactly the written order, since nothing in a record
// labels them.
constexpr int32_t kRotationBytes = 112;
// Room for the fixed part: 15 references of 18 bytes make 270, and the plain numbers add 21. A
// field added to write must be counted here as well.
constexpr int32_t kResultsBytes = 291;
// The largest matrix order accepted from a record, 16384. A full square of that order already
// takes 2 GiB of doubles.
constexpr int32_t kMostOrder = 1 << 14;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Writers of the nested arrays: each writes the array record and then its
// reference into the owner.
void writeVector(diskBuffer& owner, const std::vector<double>& v) {
  DblVector d;
  d.allocate(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) d.data[i] = v[i];
  ObjRef ref;
  d.writeRecord(owner.file(), ref);
  owner.writeObjectRef(ref);
}

// An absent vector still writes an empty reference, which keeps the fields after it in their
// places and reads back as absent.
void writeOptionalVector(diskBuffer& owner, const std::optional<std::vector<double>>& v) {
  if (v.has_value()) {
    writeVector(owner, *v);
  } else {
    owner.writeObjectRef(ObjRef{});
  }
}

void writeIntVector(diskBuffer& owner, const std::vector<int32_t>& v) {
  IntVector d;
  d.allocate(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) d.data[i] = v[i];
  ObjRef ref;
  d.writeRecord(owner.file(), ref);
  owner.writeObjectRef(ref);
}

void writeMatrix(diskBuffer& owner, const std::vector<double>& a, int32_t rows, int32_t cols) {
  DblMatrix d;
  d.allocate(rows, cols);
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < rows; ++i) d.at(i, j) = a[static_cast<size_t>(j) * rows + i];
  ObjRef ref;
  d.writeRecord(owner.file(), ref);
  owner.writeObjectRef(ref);
}

// Only the elements with i >= j are taken from the full square, so its other half must mirror them
// or is lost.
void writeSymmetric(diskBuffer& owner, const std::vector<double>& full, int32_t n) {
  SymmMatrix s;
  s.allocate(n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = full[static_cast<size_t>(j) * n + i];
  ObjRef ref;
  s.writeRecord(owner.file(), ref);
  owner.writeObjectRef(ref);
}

void writeText(diskBuffer& owner, const std::string& text, int16_t type) {
  ObjRef ref;
  owner.writeNestedString(ref, vstring(text.c_str()), type);
}

// Readers: a reference of type 0 reads as absent; an array whose shape is
// not the one wanted is damage.
class NestedReader {
 public:
  explicit NestedReader(diskBuffer& owner) : owner_(owner) {}
  bool ok() const { return ok_ && !threadErrorPending(); }
  void fail() { ok_ = false; }

  // wanted < 0: any length.
  std::optional<std::vector<double>> vector(int64_t wanted) {
    // An empty result means either an absent array or a damaged one; only ok() tells them apart.
    const ObjRef ref = owner_.readObjectRef();
    if (!ok() || ref.type == 0) return std::nullopt;
    DblVector v;
    diskBuffer nested(owner_.file());
    nested.openRecord(ref);
    v.readRecord(nested);
    if (!ok() || (wanted >= 0 && v.length != wanted)) return fail(), std::nullopt;
    std::vector<double> out(static_cast<size_t>(v.length));
    // The record may come back with a stride, so elements are picked by it and packed into a
    // contiguous vector.
    for (int32_t i = 0; i < v.length; ++i) out[static_cast<size_t>(i)] = v.data[static_cast<ptrdiff_t>(i) * v.stride];
    return out;
  }
  std::optional<std::vector<int32_t>> intVector(int64_t wanted) {
    const ObjRef ref = owner_.readObjectRef();
    if (!ok() || ref.type == 0) return std::nullopt;
    IntVector v;
    diskBuffer nested(owner_.file());
    nested.openRecord(ref);
    v.readRecord(nested);
    if (!ok() || (wanted >= 0 && v.length != wanted)) return fail(), std::nullopt;
    return std::vector<int32_t>(v.data, v.data + v.length);
  }
  // rows or cols < 0: any.
  std::optional<std::vector<double>> matrix(int32_t rows, int32_t cols, int32_t* rowsOut = nullptr,
                                            int32_t* colsOut = nullptr) {
    const ObjRef ref = owner_.readObjectRef();
    if (!ok() || ref.type == 0) return std::nullopt;
    DblMatrix d;
    diskBuffer nested(owner_.file());
    nested.openRecord(ref);
    d.readRecord(nested);
    if (!ok() || (rows >= 0 && d.rows != rows) || (cols >= 0 && d.cols != cols)) return fail(), std::nullopt;
    std::vector<double> out(static_cast<size_t>(d.rows) * d.cols);
    for (int32_t j = 0; j < d.cols; ++j)
      for (int32_t i = 0; i < d.rows; ++i) out[static_cast<size_t>(j) * d.rows + i] = d.at(i, j);
    if (rowsOut != nullptr) *rowsOut = d.rows;
    if (colsOut != nullptr) *colsOut = d.cols;
    return out;
  }
  std::optional<std::vector<double>> symmetric(int32_t wanted, int32_t* orderOut = nullptr) {
    const ObjRef ref = owner_.readObjectRef();
    if (!ok() || ref.type == 0) return std::nullopt;
    SymmMatrix s;
    diskBuffer nested(owner_.file());
    nested.openRecord(ref);
    s.readRecord(nested);
    // The order is limited before the n by n square is allocated, so that a damaged order cannot
    // ask for huge memory.
    if (!ok() || (wanted >= 0 && s.order != wanted) || s.order > kMostOrder) return fail(), std::nullopt;
    const int32_t n = s.order;
    std::vector<double> out(static_cast<size_t>(n) * n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) {
        // The record holds one triangle; both halves are filled so that users can index the square
        // freely.
        out[static_cast<size_t>(j) * n + i] = *s.elementAddress(i, j);
        out[static_cast<size_t>(i) * n + j] = *s.elementAddress(i, j);
      }
    if (orderOut != nullptr) *orderOut = n;
    return out;
  }

 private:
  diskBuffer& owner_;
  bool ok_ = true;
};

// A string through its reference: absent when the reference names no record.
std::optional<std::string> readOptionalText(diskBuffer& owner) {
  const ObjRef ref = owner.readObjectRef();
  if (threadErrorPending() || ref.type == 0) return std::nullopt;
  const vstring text = readStringRecord(owner.file(), ref);
  // Nothing is returned for a read error as well as for an absent string, so the caller has to
  // look at the pending error.
  if (threadErrorPending()) return std::nullopt;
  return std::string(text.view());
}

}  // namespace

// --- rotation results ---

void FactorRotateResults::reset(int32_t m) {
  rotated = 0;
  oblique = 0;
  rotationTime = 0;
  order_ = std::max(m, 0);
  transform = identityMatrix(order_);
  initialTransform = identityMatrix(order_);
  resetStarts(0);
  notes.clear();
}

void FactorRotateResults::clear(int32_t m) {
  reset(m);
  history.clear();
}

// The three arrays run in parallel, one entry per start, and must keep equal lengths because
// readRecord refuses a record where they differ. A bestStart of -1 means that none has been
// chosen.
void FactorRotateResults::resetStarts(int32_t n) {
  initialObjective = NA;
  startObjectives.assign(static_cast<size_t>(std::max(n, 0)), NA);
  startConvergence.assign(static_cast<size_t>(std::max(n, 0)), NA);
  startIterations.assign(static_cast<size_t>(std::max(n, 0)), 0);
  bestStart = -1;
}

// The other object must be a different one, because clear(0) empties this object before anything
// is copied.
void FactorRotateResults::copyFrom(const FactorRotateResults& other) {
  clear(0);
  reset(other.order_);
  rotated = other.rotated;
  oblique = other.oblique;
  rotationTime = other.rotationTime;
  transform = other.transform;
  initialTransform = other.initialTransform;
  // Unrotated results carry no starts, so the arrays then stay empty as reset left them.
  if (other.rotated != 0) {
    resetStarts(other.startCount());
    startObjectives = other.startObjectives;
    startConvergence = other.startConvergence;
    startIterations = other.startIterations;
  }
  initialObjective = other.initialObjective;
  bestStart = other.bestStart;
  history = other.history;
  notes = other.notes;
}

void FactorRotateResults::addNote(const std::string& text) {
  // Notes beyond the limit are dropped silently, unlike the history, where a full list is an
  // error.
  if (static_cast<int32_t>(notes.size()) < kFactorMostNotes) notes.push_back(text);
}

bool FactorRotateResults::addHistory(const std::string& text) {
  if (static_cast<int32_t>(history.size()) >= kFactorMostRotations) {
    threadErrorSet(kFactorTooManyRotationsError);
    return false;
  }
  history.push_back(text);
  return true;
}

// Blanks the texts but keeps the entries, so the list keeps its length and the blanks still count
// towards the limit in addNote.
void FactorRotateResults::clearNotes() {
  for (std::string& n : notes) n.clear();
}

// Gives the matrix that multiplies the unrotated loadings L. With L (T^-1)' as loadings and T'T as
// factor correlations, the transform cancels and the common part stays LL'. For an orthogonal T
// the result is T itself.
std::vector<double> FactorRotateResults::loadingTransform() const {
  const int32_t m = order_;
  if (rotated == 0 || m == 0) return identityMatrix(m);
  // (T^-1)'; a singular T leaves the loadings as they are.
  std::vector<double> inverse = identityMatrix(m);
  // The right-hand side starts as the identity and is overwritten with the inverse.
  if (!solveSquare(transform.data(), m, inverse.data(), m, 0.0)) return identityMatrix(m);
  return denseTranspose(inverse, m, m);
}

void FactorRotateResults::write(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const auto h = static_cast<int32_t>(history.size());
  const auto n = static_cast<int32_t>(notes.size());
  // The fixed 112 bytes are five array references of 18 and 22 bytes of plain numbers; each
  // history line and note adds one more reference.
  diskBuffer record(file, kFactorRotationRecord, kRotationBytes + 18 * (h + n));
  record.writeInt16(static_cast<int16_t>(rotated));
  record.writeInt32(rotationTime);
  record.writeInt16(static_cast<int16_t>(oblique));
  writeMatrix(record, transform, order_, order_);
  record.writeInt16(static_cast<int16_t>(bestStart));
  writeVector(record, startObjectives);
  writeVector(record, startConvergence);
  writeIntVector(record, startIterations);
  writeMatrix(record, initialTransform, order_, order_);
  record.writeDouble(initialObjective);
  record.writeInt16(static_cast<int16_t>(h));
  for (int32_t i = 0; i < h && !threadErrorPending(); ++i) writeText(record, history[static_cast<size_t>(i)], recordtype::kString);
  record.writeInt16(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) writeText(record, notes[static_cast<size_t>(i)], recordtype::kString);
  // After an error the record is left unfinished and the caller's reference unset.
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

bool FactorRotateResults::readRecord(diskBuffer& buffer) {
  if (threadErrorPending()) return false;
  // Everything goes into a scratch object that replaces this one only after the last check.
  FactorRotateResults read(0);
  NestedReader r(buffer);
  read.rotated = buffer.readInt16();
  read.rotationTime = buffer.readInt32();
  read.oblique = buffer.readInt16();
  int32_t rows = 0, cols = 0;
  auto t = r.matrix(-1, -1, &rows, &cols);
  read.bestStart = buffer.readInt16();
  auto objectives = r.vector(-1);
  // The objectives fix the number of starts, and the next two arrays must have that length. With
  // no objectives the length wanted is 0.
  const int64_t starts = objectives.has_value() ? static_cast<int64_t>(objectives->size()) : 0;
  auto convergence = r.vector(starts);
  auto iterations = r.intVector(starts);
  // The initial transform must have the shape of the transform just read.
  auto t0 = r.matrix(rows, cols);
  read.initialObjective = buffer.readDouble();
  const int16_t h = buffer.readInt16();
  // The history count is checked before it drives a loop. With five starts bestStart may be -1 to
  // 4; with none, -1 or 0.
  bool sound = r.ok() && rows == cols && rows <= kMostOrder && h >= 0 && h <= kFactorMostRotations &&
               (read.rotated == 0 || read.rotated == 1) && (read.oblique == 0 || read.oblique == 1) &&
               read.bestStart >= -1 && read.bestStart < std::max<int64_t>(starts, 1) &&
               (convergence.has_value() == objectives.has_value()) &&
               (iterations.has_value() == objectives.has_value()) && (t.has_value() == t0.has_value());
  for (int16_t i = 0; sound && i < h && !threadErrorPending(); ++i)
    read.history.emplace_back(buffer.readString().view());
  // The notes count follows the history strings, so it can be read only when those were read
  // properly.
  const int16_t n = sound ? buffer.readInt16() : 0;
  sound = sound && n >= 0 && n <= kFactorMostNotes;
  for (int16_t i = 0; sound && i < n && !threadErrorPending(); ++i) read.notes.emplace_back(buffer.readString().view());
  if (!sound || threadErrorPending()) {
    // An error raised by a nested read is kept, being more specific than the general one set here.
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  // An absent transform means order 0, whatever the local counts hold.
  read.order_ = t.has_value() ? rows : 0;
  read.transform = t.has_value() ? *t : std::vector<double>();
  read.initialTransform = t0.has_value() ? *t0 : std::vector<double>();
  if (objectives.has_value()) {
    read.startObjectives = *objectives;
    read.startConvergence = *convergence;
    read.startIterations = *iterations;
  }
  *this = std::move(read);
  return true;
}

// --- estimation results ---

void FactorEstResults::releaseOptional() {
  dataVector1.reset();
  dataVector2.reset();
  conditionMatrix1.reset();
  conditionMatrix2.reset();
  // The row counts are cleared with their matrices, because write uses them as dimensions.
  conditionRows1 = conditionRows2 = 0;
  variableNames.reset();
  factorNames.reset();
}

// Changes the number of variables and refills with NA only what no longer fits. With an unchanged
// p the observed matrix, the uniquenesses and the loadings keep their values, so clearValues is
// needed for a true fresh start. Variable names are always dropped, and the two data vectors are
// always rebuilt or removed.
void FactorEstResults::resize(int32_t p, bool withDataVectors) {
  variableNames.reset();
  p = std::max(p, 0);
  if (p != p_) observed.assign(static_cast<size_t>(p) * p, NA);
  dataVector1.reset();
  dataVector2.reset();
  if (withDataVectors) {
    dataVector1 = std::vector<double>(static_cast<size_t>(p), NA);
    dataVector2 = std::vector<double>(static_cast<size_t>(p), NA);
  }
  for (auto* v : {&initialUniqueness, &uniqueness, &independenceVariances, &rowAdjust})
    if (static_cast<int32_t>(v->size()) != p) v->assign(static_cast<size_t>(p), NA);
  // The new count must be stored before the loadings are measured against it.
  p_ = p;
  if (static_cast<int32_t>(loadings.size()) != p_ * m_) loadings.assign(static_cast<size_t>(p_) * m_, NA);
}

// Order 0 means that no pairwise counts exist and observationCount relies on the single count.
void FactorEstResults::setPairCountOrder(int32_t n) {
  pairOrder_ = std::max(n, 0);
  pairCounts.assign(static_cast<size_t>(pairOrder_) * pairOrder_, NA);
}

// Sizes the loadings for the p given but leaves the stored variable count alone. A later resize
// with the same p finds the size right and keeps them.
void FactorEstResults::setFactorCount(int32_t m, int32_t p) {
  factorNames.reset();
  m_ = std::max(m, 0);
  loadings.assign(static_cast<size_t>(std::max(p, 0)) * m_, NA);
}

// Blanks the values but keeps the dimensions and both name lists. Optional arrays that are present
// stay present, filled with NA.
void FactorEstResults::clearValues() {
  version = 100;
  sourceKind = statisticKind = method = -1;
  timeStamp = 0;
  headerLines.clear();
  obsCount = NA;
  for (auto* v : {&pairCounts, &observed, &initialUniqueness, &uniqueness, &independenceVariances, &rowAdjust,
                  &loadings})
    std::fill(v->begin(), v->end(), NA);
  for (auto* v : {&dataVector1, &dataVector2, &conditionMatrix1, &conditionMatrix2})
    if (v->has_value()) std::fill((*v)->begin(), (*v)->end(), NA);
  discrepancies.assign(2, NA);
  // This is reset and not clear, so the rotation history outlives a new estimation.
  rotation.reset(m_);
}

void FactorEstResults::addHeaderLine(const std::string& text) {
  if (static_cast<int32_t>(headerLines.size()) < kFactorMostHeaderLines) headerLines.push_back(text);
}

// A single count wins. Otherwise the smallest pairwise count is used, so counts of 100, 98 and 95
// give 95.
double FactorEstResults::observationCount() const {
  if (!std::isnan(obsCount)) return obsCount;
  if (pairOrder_ > 0) return *std::min_element(pairCounts.begin(), pairCounts.end());
  return NA;
}

// Can be true only when the pairwise counts are in use; it then compares the smallest with the
// largest.
bool FactorEstResults::isUnbalanced() const {
  if (!std::isnan(obsCount) || std::isnan(observationCount())) return false;
  const auto [lo, hi] = std::minmax_element(pairCounts.begin(), pairCounts.end());
  return *lo != *hi;
}

// The -1 that clearValues leaves in statisticKind also answers true.
bool FactorEstResults::scoresNeedRawData() const {
  return sourceKind == 2 || (statisticKind != 0 && statisticKind != 1 && statisticKind != 6);
}

// Stored names are returned as they stand, without a check against the variable count. Otherwise
// three variables with prefix V give "V1 V2 V3".
std::string FactorEstResults::variableNamesList(const std::string& prefix) const {
  if (variableNames.has_value()) return *variableNames;
  std::string text;
  for (int32_t i = 1; i <= p_; ++i) text += (i > 1 ? " " : "") + prefix + std::to_string(i);
  return text;
}

// Missing names are filled in by position: "A B" with three factors and prefix F gives "A B F3".
// Surplus names are ignored.
std::string FactorEstResults::factorNamesList(const std::string& prefix) const {
  if (threadErrorPending() || m_ == 0) return {};
  const std::vector<std::string> given = factorNames.has_value() ? words(*factorNames) : std::vector<std::string>();
  std::string text;
  for (int32_t i = 0; i < m_; ++i) {
    if (i > 0) text += ' ';
    text += static_cast<size_t>(i) < given.size() ? given[static_cast<size_t>(i)] : prefix + std::to_string(i + 1);
  }
  return text;
}

// The list holds zero-based factor numbers, so an unnamed index 2 is labelled "Factor 3".
std::vector<std::string> FactorEstResults::factorGraphLabels(std::span<const int32_t> list) const {
  const std::vector<std::string> given = factorNames.has_value() ? words(*factorNames) : std::vector<std::string>();
  std::vector<std::string> out;
  for (const int32_t j : list) {
    out.push_back(j >= 0 && static_cast<size_t>(j) < given.size() ? given[static_cast<size_t>(j)]
                                                                  : "Factor " + std::to_string(j + 1));
  }
  return out;
}

void FactorEstResults::setFactorNames(const std::string& text) {
  if (threadErrorPending()) return;
  const std::vector<std::string> tokens = words(asciiUpperCopy(text));
  if (tokens.empty()) {
    factorNames.reset();
    return;
  }
  std::string joined;
  for (const std::string& t : tokens) joined += (joined.empty() ? "" : " ") + t;
  // Names equal to the current list change nothing, so typing the defaults "F1 F2" does not turn
  // them into stored names.
  if (joined == factorNamesList("F")) return;
  std::string kept;
  // Names beyond the factor count are cut off: "a b c" with two factors is stored as "A B". Too
  // few are stored as given and completed by factorNamesList.
  for (size_t i = 0; i < tokens.size() && static_cast<int32_t>(i) < m_; ++i) kept += (i > 0 ? " " : "") + tokens[i];
  factorNames = kept;
}

// An unknown kind returns false with no error set and out untouched, while a failed inverse
// returns false with the error pending. usedGeneralized is written for the inverse only, so the
// caller must preset it.
bool FactorEstResults::matrixOfKind(int32_t kind, std::vector<double>& out, bool* usedGeneralized) const {
  const int32_t p = p_;
  const auto cells = static_cast<size_t>(p) * p;
  // LL' of the unrotated loadings; a rotation would not change it.
  auto common = [&] {
    std::vector<double> c(cells, 0.0);
    multiplyDense(c.data(), loadings.data(), false, loadings.data(), true, p, m_, p);
    return c;
  };
  auto addDiagonal = [&](std::vector<double>& a, const std::vector<double>& d, double sign) {
    for (int32_t i = 0; i < p; ++i) a[static_cast<size_t>(i) * p + i] += sign * d[static_cast<size_t>(i)];
  };
  switch (kind) {
    case factormatrix::kObserved: out = observed; return true;
    case factormatrix::kScaledObserved: out = factorlinear::toCorrelation(observed, p); return true;
    case factormatrix::kFittedTotal:
      out = common();
      addDiagonal(out, uniqueness, 1.0);
      return true;
    case factormatrix::kFittedCommon: out = common(); return true;
    case factormatrix::kResidualTotal:
    case factormatrix::kResidualCommon: {
      const std::vector<double> c = common();
      out = observed;
      for (size_t e = 0; e < cells; ++e) out[e] -= c[e];
      // The total residual also takes off the uniqueness. A variance of 1 with communality 0.64
      // and uniqueness 0.36 leaves 0, whereas the common residual leaves 0.36.
      if (kind == factormatrix::kResidualTotal) addDiagonal(out, uniqueness, -1.0);
      return true;
    }
    case factormatrix::kReducedInitial:
      out = observed;
      // Taking the uniqueness off the diagonal leaves the communality there: 1 - 0.4 = 0.6.
      addDiagonal(out, initialUniqueness, -1.0);
      return true;
    case factormatrix::kReducedFinal:
      out = observed;
      addDiagonal(out, uniqueness, -1.0);
      return true;
    case factormatrix::kInverseObserved: {
      FactorEstimationWork work(observed, p, NA, {});
      work.computeInverse();
      out = work.inverse();
      if (usedGeneralized != nullptr) *usedGeneralized = work.generalizedInverse();
      return !threadErrorPending();
    }
    case factormatrix::kObservationCounts:
      // One count for the whole sample fills every cell. Pairwise counts are used only if their
      // order matches the variables; otherwise the answer is NA throughout.
      if (!std::isnan(obsCount)) {
        out.assign(cells, obsCount);
      } else if (pairOrder_ == p) {
        out = pairCounts;
      } else {
        out.assign(cells, NA);
      }
      return true;
    default: return false;
  }
}

std::vector<double> FactorEstResults::loadingsMatrix(bool rotated) const {
  // Asking for rotated loadings before any rotation gives the unrotated ones, not an error.
  if (!rotated || rotation.rotated == 0) return loadings;
  const std::vector<double> t = rotation.loadingTransform();
  std::vector<double> out(static_cast<size_t>(p_) * m_, 0.0);
  multiplyDense(out.data(), loadings.data(), false, t.data(), false, p_, m_, m_);
  return out;
}

std::vector<double> FactorEstResults::factorCorrelation() const {
  const int32_t m = rotation.order();
  // T'T of the rotation's transform.
  std::vector<double> c(static_cast<size_t>(m) * m, 0.0);
  multiplyDense(c.data(), rotation.transform.data(), true, rotation.transform.data(), false, m, m, m);
  return c;
}

// Multiplies the rotated loadings by the factor correlations. Loadings 0.7 and 0.2 with a
// correlation of 0.5 give 0.7 + 0.1 = 0.8 and 0.35 + 0.2 = 0.55. Orthogonal factors are
// uncorrelated, so the loadings already are the structure.
std::vector<double> FactorEstResults::structureMatrix(bool rotated) const {
  if (!rotated || rotation.rotated == 0) return loadings;
  const std::vector<double> l = loadingsMatrix(true);
  if (rotation.oblique == 0) return l;
  const std::vector<double> phi = factorCorrelation();
  std::vector<double> out(static_cast<size_t>(p_) * m_, 0.0);
  multiplyDense(out.data(), l.data(), false, phi.data(), false, p_, m_, m_);
  return out;
}

void FactorEstResults::write(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const auto n = static_cast<int32_t>(headerLines.size());
  diskBuffer record(file, kFactorResultsRecord, kResultsBytes + 18 * n);
  record.writeInt16(version);
  // The kinds and the method are stored in one byte each, so -1 becomes 255; readRecord casts
  // through int8_t to get -1 back.
  record.writeByte(static_cast<uint8_t>(sourceKind & 0xFF));
  record.writeByte(static_cast<uint8_t>(statisticKind & 0xFF));
  writeSymmetric(record, observed, p_);
  writeOptionalVector(record, dataVector1);
  writeOptionalVector(record, dataVector2);
  record.writeDouble(obsCount);
  record.writeInt16(static_cast<int16_t>(conditionCount));
  writeSymmetric(record, pairCounts, pairOrder_);
  for (const auto* c : {&conditionMatrix1, &conditionMatrix2}) {
    // The row count is chosen by comparing addresses, so the loop must run over the members
    // themselves and not over copies.
    const int32_t rows = c == &conditionMatrix1 ? conditionRows1 : conditionRows2;
    if (c->has_value()) {
      writeMatrix(record, **c, rows, p_);
    } else {
      record.writeObjectRef(ObjRef{});
    }
  }
  if (variableNames.has_value()) {
    writeText(record, *variableNames, recordtype::kCommand);
  } else {
    record.writeObjectRef(ObjRef{});
  }
  record.writeByte(static_cast<uint8_t>(method & 0xFF));
  record.writeInt32(timeStamp);
  writeVector(record, initialUniqueness);
  writeVector(record, uniqueness);
  writeVector(record, independenceVariances);
  writeMatrix(record, loadings, p_, m_);
  writeVector(record, discrepancies);
  writeVector(record, rowAdjust);
  record.writeInt16(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) writeText(record, headerLines[static_cast<size_t>(i)], recordtype::kString);
  if (factorNames.has_value()) {
    writeText(record, *factorNames, recordtype::kCommand);
  } else {
    record.writeObjectRef(ObjRef{});
  }
  ObjRef rotationRef;
  // The rotation becomes a record of its own first, since its reference is known only after that.
  rotation.write(file, rotationRef);
  record.writeObjectRef(rotationRef);
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

bool FactorEstResults::readRecord(diskBuffer& buffer) {
  if (threadErrorPending()) return false;
  FactorEstResults read;
  NestedReader r(buffer);
  read.version = buffer.readInt16();
  read.sourceKind = static_cast<int8_t>(buffer.readByte());
  read.statisticKind = static_cast<int8_t>(buffer.readByte());
  int32_t p = 0;
  // The observed matrix comes first because its order p is the measure for the arrays read after
  // it.
  auto observed = r.symmetric(-1, &p);
  auto v1 = r.vector(p);
  auto v2 = r.vector(p);
  read.obsCount = buffer.readDouble();
  read.conditionCount = buffer.readInt16();
  int32_t pairOrder = 0;
  // Any order is accepted here; the test below allows only 0 or p.
  auto pairs = r.symmetric(-1, &pairOrder);
  int32_t c1 = 0, c2 = 0;
  auto m1 = r.matrix(-1, p, &c1);
  auto m2 = r.matrix(-1, p, &c2);
  read.variableNames = readOptionalText(buffer);
  read.method = static_cast<int8_t>(buffer.readByte());
  read.timeStamp = buffer.readInt32();
  auto iu = r.vector(p);
  auto u = r.vector(p);
  auto iv = r.vector(p);
  int32_t m = 0;
  auto l = r.matrix(p, -1, nullptr, &m);
  auto d = r.vector(2);
  auto ra = r.vector(p);
  const int16_t n = buffer.readInt16();
  // The data vectors, pairwise counts, condition matrices and names may be absent; the other
  // arrays must be there. Factors may not outnumber variables, and the method must be -1 or one of
  // 0 to 6.
  bool sound = r.ok() && observed.has_value() && (pairOrder == 0 || pairOrder == p) && iu && u && iv && ra && d &&
               l.has_value() && m <= p && n >= 0 && n <= kFactorMostHeaderLines && read.method >= -1 &&
               read.method <= 6;
  for (int16_t i = 0; sound && i < n && !threadErrorPending(); ++i)
    read.headerLines.emplace_back(buffer.readString().view());
  // From here each read depends on the ones before, as a bad count would leave the buffer at the
  // wrong field.
  if (sound) read.factorNames = readOptionalText(buffer);
  ObjRef rotationRef;
  if (sound && !threadErrorPending()) rotationRef = buffer.readObjectRef();
  if (sound && !threadErrorPending() && rotationRef.type != 0) {
    // The type is checked before the record is opened, so another kind of record is never read as
    // a rotation.
    if (rotationRef.type != kFactorRotationRecord) {
      sound = false;
    } else {
      diskBuffer nested(buffer.file());
      nested.openRecord(rotationRef);
      sound = read.rotation.readRecord(nested);
      // A rotation must fit the factor count or be empty.
      sound = sound && (read.rotation.order() == m || read.rotation.order() == 0);
    }
  }
  if (!sound || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  read.p_ = p;
  read.m_ = m;
  read.pairOrder_ = pairOrder;
  read.observed = std::move(*observed);
  read.dataVector1 = std::move(v1);
  read.dataVector2 = std::move(v2);
  read.pairCounts = pairs.has_value() ? std::move(*pairs) : std::vector<double>();
  read.conditionMatrix1 = std::move(m1);
  read.conditionRows1 = c1;
  read.conditionMatrix2 = std::move(m2);
  read.conditionRows2 = c2;
  read.initialUniqueness = std::move(*iu);
  read.uniqueness = std::move(*u);
  read.independenceVariances = std::move(*iv);
  read.rowAdjust = std::move(*ra);
  read.loadings = std::move(*l);
  read.discrepancies = std::move(*d);
  // With no rotation record the results get the identity of order m, ready for a first rotation.
  if (rotationRef.type == 0) read.rotation.clear(m);
  *this = std::move(read);
  return true;
}

}  // namespace tamrix
