// Assignment between matrix objects and their conversions to and from
// series, vectors and symmetric matrices. Everything that changes an existing
// object is first worked into a new object and then taken over whole
// (adoptContents), so a failure leaves the destination as it was.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "matrix/views/lag_context.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/buffer_object.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"

namespace tamrix {
namespace matrixwork {

// A link is classified by the kind of value it delivers, so the branches that compare kinds treat
// a link to a series like the series itself. Other objects answer their own type code.
int32_t kindOf(const object& o) {
  const int32_t code = o.typeCode();
  return code == typecode::kLink ? o.valueKind() : code;
}

// The order of precedence is the caller's set, then the page's current sample, then the page's
// whole range. Null comes back only when no set was given and no page is open, so callers must
// test for it.
const vsample* observationSet(const vsample* given) {
  if (given != nullptr) return given;
  const Page* page = currentPage();
  if (page == nullptr) return nullptr;
  // The cast also fails for a current sample that is null or of another class; the page range
  // below then stands in for it.
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) return current;
  return &page->range();
}

// The single column is tested before the single row, so a 1 x 1 result becomes a column vector.
// For example, 1 column and 5 rows give a column Vector of length 5, 5 columns and 1 row a row
// Vector, and 2 by 5 a Matrix.
std::unique_ptr<BaseMatrix> newDenseResult(int32_t columns, int32_t rows) {
  if (columns == 1) return std::make_unique<Vector>(rows, true, true);
  if (rows == 1) return std::make_unique<Vector>(columns, false, true);
  return std::make_unique<Matrix>(columns, rows, true);
}

// The operand owns a matrix just when a conversion had to build one. If the object itself serves
// as the matrix, working stays empty and the object remains its owner's; deleting it here would
// destroy the caller's data. A null matrix means that no numeric form exists or that an error is
// pending.
DenseOperand denseOperand(nvMatrix& o, bool convertSymmetric) {
  DenseOperand operand;
  operand.matrix = BaseMatrix::asNumericMatrixOf(o, convertSymmetric);
  if (operand.matrix != nullptr && operand.matrix != &o) operand.working.reset(operand.matrix);
  return operand;
}

}  // namespace matrixwork

namespace {

using matrixwork::kindOf;

// Holds an object for the length of an operation without the risk that the
// release deletes it.
class HoldScope {
 public:
  // The hold is taken on construction and given back on destruction, so early returns inside the
  // guarded block release it too. Copying is disabled because a second scope would drop the same
  // hold twice.
  explicit HoldScope(nvMatrix& o) : o_(o) { (void)o_.hold(); }
  ~HoldScope() { (void)o_.dropHolder(); }
  HoldScope(const HoldScope&) = delete;
  HoldScope& operator=(const HoldScope&) = delete;

 private:
  nvMatrix& o_;
};

// Raw copies: equal codes of the matrix family, or two dense codes of which
// neither is a series.
bool rawCopyCompatible(int32_t from, int32_t to) {
  // Code 40 pairs with nothing but itself, and 44 likewise: 41 to 43 passes, 44 to 44 passes
  // through this first test, while 40 to 41 and 44 to 41 fail and need a real conversion.
  if (from == to && from >= 40 && from <= 45) return true;
  return from >= 41 && from <= 45 && to >= 41 && to <= 45 && from != 44 && to != 44;
}

// Copies n doubles as bit patterns, so NA patterns pass unchanged.
void copyBits(double* to, const double* from, size_t n) {
  // An empty span may carry a null pointer, which memcpy must not be given even for a length of
  // zero.
  if (n > 0) std::memcpy(to, from, n * sizeof(double));
}

// Compares each pair across the diagonal once and stops at the first difference. The matrix must
// be square, as only the row count bounds both loops; toTriangular tests that first.
bool symmetricElements(const BaseMatrix& m) {
  const int32_t n = m.rows();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j + 1; i < n; ++i) {
      const double a = m.elementValue(j, i);
      const double b = m.elementValue(i, j);
      // Two NA values count as equal. They need their own test because a plain comparison of NA
      // patterns does not settle whether both are missing.
      if (isNA(a) ? !isNA(b) : a != b) return false;
    }
  }
  return true;
}

// Whether observation obs read with the lag is an observation of the object.
bool laggedObservation(int32_t obs, int32_t offset, int32_t rows) {
  // The sum is formed in 64 bits, so an extreme offset cannot overflow before the range test.
  // Observation 2 with offset -3 gives -1 and is refused.
  const int64_t at = int64_t{obs} + offset;
  if (at < 0 || at >= rows) return false;
  const ILagContext* lags = activePageLagContext();
  // A position inside the range can still be refused by the page's lag context. An offset of zero
  // is not put to the context, nor is there a question to ask when no context is active.
  return lags == nullptr || offset == 0 || lags->isValidLag(obs, offset) != 0;
}

// The included observations of the set that lie below `rows`, in order; all
// rows without a set.
std::vector<int32_t> includedObservations(const vsample* set, int32_t rows) {
  std::vector<int32_t> obs;
  if (set == nullptr) {
    // A negative row count is raised to zero first; converted directly to size_t it would ask for
    // an enormous vector.
    obs.resize(static_cast<size_t>(std::max(rows, 0)));
    for (int32_t i = 0; i < rows; ++i) obs[static_cast<size_t>(i)] = i;
    return obs;
  }
  // Observations are used as array indices by the callers, so a set that begins before zero is
  // entered at zero.
  const int32_t first = std::max(set->first(), 0);
  for (int32_t t = first; t <= set->last(); ++t) {
    if (set->isIncluded(t)) obs.push_back(t);
  }
  return obs;
}

// The values of a series at the included observations (read with the lag),
// NA values left out with adjust, as a new column vector; error 29 when none.
std::unique_ptr<Vector> seriesValuesAsVector(const BaseMatrix& source, const vsample* sample,
                                             const LagSpecification* lag, bool adjust) {
  const std::span<double> span = source.elementSpan();
  const auto rows = static_cast<int32_t>(span.size());
  const int32_t offset = lag == nullptr ? 0 : lag->offset;
  const double* values = span.data();
  // The values are gathered first because the length of the result is known only after exclusions
  // and NA values have been dealt with.
  std::vector<double> taken;
  for (const int32_t t : includedObservations(matrixwork::observationSet(sample), rows)) {
    // A lag that leads outside the series yields NA instead of dropping the observation. With
    // offset -1, observation 0 would read position -1 and becomes NA; adjust then leaves it out,
    // while without adjust the vector keeps one element per listed observation.
    const double v = laggedObservation(t, offset, rows) ? values[t + offset] : NA;
    if (adjust && isNA(v)) continue;
    taken.push_back(v);
  }
  if (taken.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  auto made = std::make_unique<Vector>(static_cast<int32_t>(taken.size()), true, true);
  if (threadErrorPending()) return nullptr;
  copyBits(made->elements(), taken.data(), taken.size());
  return made;
}

// A new object of the destination's storage kind and the source's shape
// holding the source's elements.
std::unique_ptr<BaseMatrix> rawCopyOf(const BaseMatrix& source, bool symmetric) {
  std::unique_ptr<BaseMatrix> work;
  if (symmetric) {
    work = std::make_unique<TriangularMatrix>(source.rows());
  } else {
    // A plain Matrix also serves a vector destination: adoptContents distinguishes symmetric from
    // dense work and takes over elements and shape, not the type of the work object.
    work = std::make_unique<Matrix>(source.columns(), source.rows(), true);
  }
  if (threadErrorPending()) return nullptr;
  const std::span<double> from = source.elementSpan();
  const std::span<double> to = work->elementSpan();
  copyBits(to.data(), from.data(), std::min(from.size(), to.size()));
  return work;
}

// The history line of a series that took a matrix's or vector's values.
void addConversionNote(nobject& receiver, const nobject& source) {
  vstring line("Converted from ");
  if (source.hasName()) {
    line.appendChars("the matrix/vector ");
    line.append(source.nameTempString());
  } else {
    line.appendChars("a matrix or vector");
  }
  receiver.recordHistory(line, nullptr);
}

}  // namespace

// Takes over the elements of a finished work object. Equal shapes are copied into the block
// already in place; otherwise the two objects exchange blocks. All refusals come before the first
// change, answer false and leave an error pending, except that an error already pending is kept as
// it is.
bool BaseMatrix::adoptContents(BaseMatrix& work) {
  if (threadErrorPending()) return false;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return false;
  }
  const bool symmetricWork = work.typeCode() == typecode::kSymmetricMatrix;
  const bool symmetricThis = typeCode() == typecode::kSymmetricMatrix;
  // Packed and full storage hold different numbers of elements for the same shape, so a block may
  // not pass between them. The error depends on which side is the symmetric one.
  if (symmetricWork != symmetricThis) {
    threadErrorSet(symmetricThis ? kTriangularMismatch : errorcode::kInternalFault);
    return false;
  }
  const int32_t newRows = work.rows();
  const int32_t newColumns = work.columns();
  // Because this case comes before the resize refusals, a series or one of the page's own objects
  // can still receive new values as long as its shape stays the same.
  if (newRows == rows() && newColumns == columns()) {
    const std::span<double> from = work.elementSpan();
    const std::span<double> to = elementSpan();
    copyBits(to.data(), from.data(), std::min(from.size(), to.size()));
    touch();
    return true;
  }
  // The refusals of a resize: a series' rows are the page's observations,
  // and the page's own objects keep the shape the page gave them.
  if (isSeriesLike() || isWorkfileOwnObject()) {
    threadErrorSetWithTexts(kCannotBeRenamedOrDeleted, nameTempString(), vstring());
    return false;
  }
  // A vector may change its length and may become a row or a column, but it must keep one
  // dimension equal to 1.
  if (dynamic_cast<const Vector*>(this) != nullptr && newRows != 1 && newColumns != 1) {
    threadErrorSet(kNotOneDimensional);
    return false;
  }
  // The old shape is noted before the exchange, since the work object needs it once it holds the
  // old block.
  const int32_t oldRows = rows();
  const int32_t oldColumns = columns();
  const int32_t oldCount = elementCountWord();
  const int32_t newCount = work.elementCountWord();
  clearColumnCache();
  work.clearColumnCache();
  useOwnElements();
  // The blocks change hands, then the headers go back to their objects: this
  // object keeps its name, labels and stamps with the new elements.
  swapStorage(work);
  swapHeader(work);
  // The header exchange returned the old shape words to this object, so the new ones are written
  // explicitly. The work object receives the old shape to match the old block it now holds and
  // will release.
  setShapeWords(newRows, newColumns, newCount);
  work.setShapeWords(oldRows, oldColumns, oldCount);
  followNewShape();
  touch();
  return true;
}

// Copies values between objects of equal shape without resizing. A series, or a link that delivers
// one, changes just at the included observations of the page's sample and keeps its other values.
void BaseMatrix::assignFromPageSample(const BaseMatrix& source) {
  if (threadErrorPending()) return;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  if (source.columns() != columns() || source.rows() != rows()) {
    threadErrorSet(kResizeNotAllowed);
    return;
  }
  double* to = elements();
  const double* from = source.elements();
  if (kindOf(*this) != typecode::kSeries) {
    std::copy_n(from, static_cast<size_t>(columns()) * rows(), to);
    touch();
    return;
  }
  const vsample* observations = matrixwork::observationSet(nullptr);
  // Without an open page there are no observations to write, and the call returns with nothing
  // changed and no error of its own.
  if (observations == nullptr) return;
  // Both ends are clipped to the series, so a sample that begins before zero or runs past the last
  // row does not index outside the block.
  for (int32_t obs = std::max(observations->first(), 0); obs <= observations->last() && obs < rows(); ++obs) {
    if (observations->isIncluded(obs)) to[obs] = from[obs];
  }
  touch();
}

// Picks a conversion from the pair of kinds, after the checks that apply to several routes. The
// result is reported through the thread error, and dependents are notified at the end only if the
// values arrived. A pair without a route ends as a type mismatch.
void BaseMatrix::assignFrom(nvMatrix* source, bool resizeAllowed, const vsample* sample,
                            const LagSpecification* sourceLag, const LagSpecification* targetLag,
                            bool adjust) {
  if (threadErrorPending()) return;
  if (source == nullptr) {
    threadErrorSet(kNoSourceToAssign);
    return;
  }
  // Assigning an object to itself succeeds without effect, even for an object that may not be
  // changed, because this test comes before that check.
  if (source == this) return;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  const int32_t to = kindOf(*this);
  const int32_t from = kindOf(*source);
  // A group gives one column per member and one row per observation of the sample.
  if (from == typecode::kGroup && to == typecode::kMatrix) {
    fromGroupAdjusted(source, sample, false, !adjust);
    return;
  }
  const int32_t sourceColumns = source->columnCount();
  const int32_t sourceRows = source->rowCount();
  // Asking the source for its shape can itself raise an error, in which case the two counts mean
  // nothing.
  if (threadErrorPending()) return;
  bool resize = false;
  // The whole row counts are compared, not the sample's. A vector of 5 values going into a series
  // of 100 observations therefore needs resizeAllowed, although the series keeps its 100 rows.
  if (sourceColumns != columns() || sourceRows != rows()) {
    if (!resizeAllowed) {
      threadErrorSet(kResizeNotAllowed);
      return;
    }
    if (to == typecode::kSymmetricMatrix && sourceColumns != sourceRows) {
      threadErrorSet(kTriangularMismatch);
      return;
    }
    const bool vectorDestination = to == typecode::kVector || to == typecode::kCoefficientVector;
    if (vectorDestination && sourceColumns != 1 && sourceRows != 1) {
      threadErrorSet(kTwoDimensional);
      return;
    }
    resize = true;
  }

  // The source stays held until this method returns, through the nested conversions as well.
  HoldScope hold(*source);
  auto* matrixSource = dynamic_cast<BaseMatrix*>(source);
  if (rawCopyCompatible(from, to) && matrixSource != nullptr) {
    // With a new shape the elements go into a work object that is then adopted, so a refusal
    // there, such as resizing a series, leaves the destination untouched. With equal shapes the
    // existing block is overwritten directly.
    if (resize) {
      std::unique_ptr<BaseMatrix> work = rawCopyOf(*matrixSource, to == typecode::kSymmetricMatrix);
      if (work == nullptr || !adoptContents(*work)) return;
    } else {
      const std::span<double> values = matrixSource->elementSpan();
      const std::span<double> mine = elementSpan();
      copyBits(mine.data(), values.data(), std::min(values.size(), mine.size()));
    }
  } else if (from == typecode::kSymmetricMatrix && to == typecode::kMatrix) {
    if (source->toFullMatrix(static_cast<Matrix*>(this)) == nullptr) return;
  } else if (from == typecode::kMatrix && to == typecode::kSymmetricMatrix && matrixSource != nullptr) {
    // Symmetry is not checked on this route: the lower triangle is taken and whatever stands above
    // the diagonal is ignored.
    if (matrixSource->toTriangular(static_cast<TriangularMatrix*>(this), false) == nullptr) return;
  } else if ((from == typecode::kMatrix || from == typecode::kVector) && to == typecode::kSeries &&
             matrixSource != nullptr && dynamic_cast<series*>(this) != nullptr) {
    // The target lag is passed on so that toSeries can refuse it; it converts only without a lag.
    if (matrixSource->toSeries(sample, targetLag, static_cast<series*>(this)) == nullptr) return;
    addConversionNote(*this, *source);
  } else if (from == typecode::kSeries && (to == typecode::kVector || to == typecode::kMatrix) &&
             matrixSource != nullptr) {
    // The values at the included observations first become a column vector, and the nested call
    // assigns that. A series of 100 rows with 40 included observations and no NA thus gives 40
    // rows, which is why the nested call allows a resize.
    std::unique_ptr<Vector> values = seriesValuesAsVector(*matrixSource, sample, sourceLag, adjust);
    if (values == nullptr) return;
    assignFrom(values.get(), true, nullptr, nullptr, nullptr, adjust);
    if (threadErrorPending()) return;
  } else {
    reportTypeMismatch(mismatchop::kAssign, from, to, source->nameTempString(), nameTempString());
    return;
  }
  if (threadErrorPending()) return;
  notifyDependents(kUpdateChanged, true);
}

// The answer is either this object or a new Matrix that the caller must delete, so callers compare
// the pointer with the object, as denseOperand does. A link is returned as it stands, because the
// type code is tested here and not the kind of its value.
BaseMatrix* BaseMatrix::asNumericMatrix(bool convertSymmetric) {
  if (threadErrorPending()) return nullptr;
  const int32_t code = typeCode();
  if (code == typecode::kMatrix || code == typecode::kVector || code == typecode::kCoefficientVector ||
      code == typecode::kLink) {
    return this;
  }
  if (code == typecode::kSymmetricMatrix && !convertSymmetric) return this;
  auto made = std::make_unique<Matrix>();
  // The null sample selects the page's current observations, and the last argument drops NA values
  // when a series is converted.
  made->assignFrom(this, true, nullptr, nullptr, nullptr, true);
  if (threadErrorPending()) return nullptr;
  return made.release();
}

BaseMatrix* BaseMatrix::asNumericMatrixOf(nvMatrix& o, bool convertSymmetric) {
  if (threadErrorPending()) return nullptr;
  if (auto* m = dynamic_cast<BaseMatrix*>(&o)) return m->asNumericMatrix(convertSymmetric);
  // An object that is neither a matrix nor a group answers null without raising an error, so null
  // alone does not tell a failure from an unsuitable kind.
  if (o.typeCode() != typecode::kGroup) return nullptr;
  auto made = std::make_unique<Matrix>();
  made->assignFrom(&o, true, nullptr, nullptr, nullptr, true);
  if (threadErrorPending()) return nullptr;
  return made.release();
}

std::unique_ptr<Vector> BaseMatrix::toVector() const {
  if (threadErrorPending()) return nullptr;
  if (columns() > 1 && rows() > 1) {
    threadErrorSet(kTwoDimensional);
    return nullptr;
  }
  // Holding changes the object's holder state, hence the cast in a const method; the elements are
  // not modified.
  auto* self = const_cast<BaseMatrix*>(this);
  HoldScope hold(*self);
  // The longer dimension is the length and a single column sets the orientation: 1 column by 4
  // rows gives a column of 4, 3 columns by 1 row a row of 3, and 1 x 1 a column.
  auto made = std::make_unique<Vector>(std::max(columns(), rows()), columns() == 1, true);
  if (threadErrorPending()) return nullptr;
  const std::span<double> from = elementSpan();
  const std::span<double> to = made->elementSpan();
  copyBits(to.data(), from.data(), std::min(from.size(), to.size()));
  return made;
}

TriangularMatrix* BaseMatrix::toTriangular(TriangularMatrix* target, bool checkSymmetry) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = rows();
  if (columns() != n || (checkSymmetry && !symmetricElements(*this))) {
    threadErrorSet(kTriangularMismatch);
    return nullptr;
  }
  auto work = std::make_unique<TriangularMatrix>(n);
  if (threadErrorPending()) return nullptr;
  // Just the elements on and below the diagonal are read. With checkSymmetry false, differing
  // values above it are dropped silently.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      if (const double* from = elementAddress(j, i))
        std::memcpy(work->elementAddress(j, i), from, sizeof(double));
    }
  }
  // Without a target the caller becomes the owner of the new matrix. With one, the target itself
  // is returned and the work object is freed here.
  if (target == nullptr) return work.release();
  if (!target->adoptContents(*work)) return nullptr;
  return target;
}

Matrix* nvMatrix::toFullMatrix(Matrix* target) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = rowCount();
  auto work = std::make_unique<Matrix>(n, n, true);
  if (threadErrorPending()) return nullptr;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      // Each stored element is written to both mirrored places. Copying the bytes carries NA
      // patterns over unchanged, and a position without an address keeps the value the new matrix
      // started with.
      const double* from = elementAddress(j, i);
      if (from == nullptr) continue;
      std::memcpy(work->elementAt(i, j), from, sizeof(double));
      std::memcpy(work->elementAt(j, i), from, sizeof(double));
    }
  }
  if (target == nullptr) return work.release();
  if (!target->adoptContents(*work)) return nullptr;
  return target;
}

series* BaseMatrix::toSeries(const vsample* sample, const LagSpecification* lag, series* target) const {
  if (threadErrorPending()) return nullptr;
  if (columns() > 1 && rows() > 1) {
    threadErrorSet(kNotOneDimensional);
    return nullptr;
  }
  // The mere presence of a lag is refused, even one whose offset is zero.
  if (lag != nullptr) {
    threadErrorSet(kLagsInConversion);
    return nullptr;
  }
  // A series created here belongs to this pointer until the end, so the error returns below free
  // it; a series passed by the caller is never freed.
  std::unique_ptr<series> made;
  series* out = target;
  if (out == nullptr) {
    made = series::constructEmpty();
    out = made.get();
    if (threadErrorPending()) return nullptr;
  }
  const std::vector<int32_t> observations =
      includedObservations(matrixwork::observationSet(sample), out->obsCount());
  const std::span<double> values = elementSpan();
  // Fewer values than observations are accepted. Three values for included observations 10, 11, 12
  // and 13 fill the first three and leave 13 as it was; five values would be refused.
  if (values.size() > observations.size()) {
    threadErrorSetWithTexts(kNotSameLengthAsSample, nameTempString(), vstring());
    return nullptr;
  }
  // Everything that could refuse a value is checked before the first one is
  // stored, so a refused conversion leaves the series as it was.
  if (!out->isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, out->nameTempString(), vstring());
    return nullptr;
  }
  // The observations are in ascending order, so the last one that will be used is the highest and
  // one test covers them all.
  if (!values.empty() && observations[values.size() - 1] >= out->obsCount()) {
    threadErrorSetWithTexts(kNotSameLengthAsSample, nameTempString(), vstring());
    return nullptr;
  }
  auto* self = const_cast<BaseMatrix*>(this);
  HoldScope hold(*self);
  for (size_t k = 0; k < values.size(); ++k) {
    if (out->setValueAt(observations[k], values[k]) == 0) return nullptr;
  }
  out->touch();
  if (made != nullptr) return made.release();
  return out;
}

void BaseMatrix::copyToDoubleBuffer(bufferObject& buffer, bool scalar) const {
  if (threadErrorPending()) return;
  if (columns() > 1 && rows() > 1) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  const std::span<double> values = elementSpan();
  // The doubles begin behind the buffer's header, so the header size is added to the start of the
  // block.
  const std::span<double> out(reinterpret_cast<double*>(buffer.block() + buffer.headerBytes()),
                              static_cast<size_t>(buffer.doubleCount()));
  // A single value fills the whole buffer unless scalar is set; with scalar the buffer must have
  // room for exactly one double. In both cases NA values are written first and the missing value
  // error raised afterwards, so the buffer is filled even when the error is pending.
  if (values.size() == 1 && !scalar) {
    std::fill(out.begin(), out.end(), values[0]);
    if (isNA(values[0])) threadErrorSet(errorcode::kMissingValue);
    return;
  }
  if (out.size() != values.size()) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  copyBits(out.data(), values.data(), values.size());
  if (std::any_of(values.begin(), values.end(), [](double v) { return isNA(v); })) {
    threadErrorSet(errorcode::kMissingValue);
  }
}

void Matrix::transposeInPlace() {
  if (threadErrorPending()) return;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  const int32_t r = rows();
  const int32_t c = columns();
  // The constructor takes columns before rows, so an r x c matrix gets a work object with r
  // columns and c rows.
  auto work = std::make_unique<Matrix>(r, c, true);
  if (threadErrorPending()) return;
  const double* from = elements();
  double* to = work->elements();
  for (int32_t j = 0; j < c; ++j) {
    // Elements lie column by column. With r = 2 and c = 3, row 1 of column 0 moves from index 1 to
    // index 3. The products are formed in 64 bits so that large matrices do not overflow.
    for (int32_t i = 0; i < r; ++i) to[j + int64_t{i} * c] = from[i + int64_t{j} * r];
  }
  (void)adoptContents(*work);
}

}  // namespace tamrix
