#pragma once
// The vector object (type 42): a matrix of one column (n x 1) or one row
// (1 x n), whose elements are its n doubles in order whatever the
// orientation; and the coefficient vector (type 43), always a column. Series
// are vectors too.

#include <cstdint>
#include <memory>
#include <span>

#include "data/matrix/matrix.h"
#include "runtime/error_codes.h"

namespace tamrix {

class MultiKeySort;
class Scalar;
class vsample;

// Errors of the sort, rank and quantile kernels.
inline constexpr int32_t kIllegalSample = 41;
inline constexpr int32_t kIndexOutOfRange = errorcode::kIndexOutOfRange;

// Bit 0 of the orientation word: the vector lies as a row.
inline constexpr int16_t kRowVectorBit = 1;

class Vector : public Matrix {
 public:
  // A 0 x 0 vector.
  Vector();
  // n x 1 with column set, else 1 x n; its elements are 0.
  Vector(int32_t n, bool column, bool fill);
  // As above, named into the active page (which owns it); null, the object
  // deleted, when the name is refused.
  static Vector* constructNamed(const vstring& name, int32_t n, bool validate, bool listed, bool column,
                                bool fill);
  // A vector of the source's shape, as it is, holding its elements; the
  // orientation word stays 0.
  static std::unique_ptr<Vector> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  vstring& detailedTypeName() const override;
  int32_t valueKind() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;

  bool isColumn() const { return (orientationWord() & kRowVectorBit) == 0; }
  // A column vector with column set, else a row vector; nothing while an
  // error is pending.
  void setOrientation(bool column);

  // The column is the element index when it is above 0, otherwise the row.
  double* elementAddress(int32_t column, int32_t row) const override;
  // The first argument.
  int32_t linearIndex(int32_t column, int32_t row) const override;
  // The index column + row must lie from 0 to rows + columns - 2; with
  // report error 132 naming the index from 1 and "vector-series-coefficient "
  // with the name.
  bool isValidCell(int32_t column, int32_t row, bool report) const override;

  // One of the sizes must be 1 (error 429, the vector left as it was); the
  // orientation follows the new shape, a 1 x 1 result keeping its own.
  int32_t resizeFill(int32_t columns, int32_t rows, double value, bool preserve) override;
  // n x 1 (unless it has n rows already), zeros, and 1 at element k counted
  // from 1. A k outside 1..n is error 119 and changes nothing.
  void setUnitVector(int32_t n, int32_t k) override;

  // The sum of the products of the elements, accumulated in extended
  // precision in increasing order; error 127 and 0 for another element count.
  long double dot(const BaseMatrix& other) const;

  // The extremes of the values (of the sample's observations at t + lag for
  // a series): computeStats with the extremes bits; NA when there are none.
  void minMax(double& minimum, double& maximum, SampleObservations* sample, int32_t lag, bool noNA) const;
  // The k - 1 quantiles at i / k (i = 1 .. k - 1) of the source's run of the
  // sort with the method into this vector (resized to k - 1 elements when
  // its length differs). k <= 1 is error 713 "(number of quantiles must be
  // greater than 1)"; 1 on success, 0 on failure or a user break.
  int32_t fillQuantiles(const BaseMatrix& source, int32_t k, int32_t method, const MultiKeySort& sort,
                        int32_t start, int32_t count);

  // The covariance (divided by n with divideByN, else n - 1) or correlation
  // of this vector and the other, listwise over the pairs, as a new scalar.
  // Another element count is error 16; another kind than a vector (type 42)
  // error 227; null then.
  virtual std::unique_ptr<Scalar> pairStatistic(const nvMatrix& other, const vsample* sample,
                                                bool correlation, bool divideByN) const;
  // Sort, rank and quantile kernels. A Vector works on all its elements (the
  // sample argument is not read); a series overrides them to work on the
  // observations of a sample where it is not NA. Outputs of the wrong class
  // are error 227; a user break after the sort is built writes nothing.
  // Tie keys are the sort's tie rule (0 as sorted, 1 by position, 2
  // shuffled); tie rules of ranks are 0 ordinal, 1 lowest, 2 highest, 3
  // average, 4 ordinal after shuffling ties; methods are the plotting
  // positions 0-5 of quantiles.h; weights are frequency weights, floored.
  //
  // The first n elements (n the sort's size; error 19 when fewer) in the
  // sort's order.
  void reorderBySort(const MultiKeySort& sort);
  // The elements at `from`'s entries (in its order) go to `to`'s entries (in
  // its order); sorts of different sizes are error 500.
  void moveBySorts(const MultiKeySort& from, const MultiKeySort& to);
  // Reorders the elements by the key's values (a vector of this length, else 19).
  virtual void sortByKey(const nvMatrix& key, const vsample* sample);
  virtual void sortValues(const vsample* sample);
  // The rank of each value into out (resized to n); n, or 0 on failure.
  virtual int32_t ranks(nvMatrix& out, const vsample* sample, int32_t tieRule, int32_t tieKey,
                        const nvMatrix* weights);
  // Each value's run number among the distinct values, from 0 (from 1 with base); n.
  virtual int32_t tieGroups(nvMatrix& out, const vsample* sample, int32_t tieKey, bool base);
  // Each value's quantile group 1 .. g: ceil(g p) with p = (r - a) / (N + c)
  // of its rank r; g below 2 or above n does nothing; a p outside [0, 1] is
  // error 605 and stops; N + c not above 0 is error 29 with NA output.
  virtual int32_t ntiles(nvMatrix& out, int32_t groups, const vsample* sample, int32_t method,
                         int32_t tieRule, const nvMatrix* weights);
  // The distinct values ascending into the first elements of out (resized to
  // n when its length differs, later elements kept); their number.
  virtual int32_t distinctValues(nvMatrix& out, const vsample* sample, int32_t tieKey);
  // For each distinct value ascending, (cumulative count - a) / (N + c); N + c
  // not above 0 is error 29 with NA output. The number of distinct values.
  virtual int32_t ecdf(nvMatrix& out, const vsample* sample, int32_t method, int32_t tieKey,
                       const nvMatrix* weights);
  // ecdf mapped through the quantile function of the distribution: 0 normal,
  // 1 uniform (unchanged), 2 exponential, 3 logistic, 4 extreme value
  // (smallest), 5 Laplace; NA stays NA, another code is error 281.
  virtual int32_t ecdfQuantiles(nvMatrix& out, const vsample* sample, int32_t method, int32_t distribution,
                                const nvMatrix* weights);
  // q quantiles into out (resized to q): the k-th at probability (k - a) /
  // (q + c). Non-integer weights are error 706, N + c not above 0 error 29,
  // q + c not above 0 error 703. q.
  virtual int32_t quantiles(nvMatrix& out, int32_t count, const vsample* sample, int32_t method,
                            const nvMatrix* weights);

  // The steps the kernels run on an existing sort, writing into this vector.
  // Ranks at the sort's entries (this must reach past every entry, else 16).
  int32_t ranksFromSort(const MultiKeySort& sort, int32_t tieRule, const nvMatrix* weights);
  // The empirical distribution of the runs into the first elements (resized
  // to the sort's size).
  void ecdfFromSort(const MultiKeySort& sort, int32_t method, const nvMatrix* weights);
  // The distinct values of the source, one per run, into the first elements.
  void distinctFromSort(const nvMatrix& source, const MultiKeySort& sort);
  // q quantiles of the source's values at the sort's entries (resized to q).
  void quantilesFromSort(const nvMatrix& source, int32_t count, const MultiKeySort& sort, int32_t method,
                         const nvMatrix* weights);
  // this[i] = source[entry i of the sort]; error 19 when this is shorter.
  void gatherBySort(const nvMatrix& source, const MultiKeySort& sort);
  // Linear interpolation of this vector's unknown values (known[e] == 0) along
  // the sort's positions start .. start + count - 1 by x; ends without a known
  // value on both sides become NA. Error 33 for a range outside the sort,
  // error 16 when x, known and this differ in length.
  void interpolateSorted(const nvMatrix& x, std::span<const uint8_t> known, const MultiKeySort& sort,
                         int32_t start, int32_t count);
  // this[point] = the table's y at the point's x, linearly between the table's
  // neighbours (sorted by tableSort); below the smallest x or above the
  // largest NA, at the largest its y. The points are the entries of
  // pointsSort at positions start .. start + count - 1.
  void interpolateAtPoints(const nvMatrix& tableX, const nvMatrix& tableY, const MultiKeySort& tableSort,
                           const nvMatrix& points, const MultiKeySort& pointsSort, int32_t start,
                           int32_t count);
  // In place over the sample's observations (all elements without one), NA
  // kept: 1 ln x, 2 1/x, 3 x^p, 4 Box-Cox (x^p - 1)/p (ln x for p = 0); 0 and
  // 5 change nothing. A read-only object is error 481.
  void powerTransform(int32_t kind, double power, const vsample* sample);

 protected:
  // A column when the new shape has one column; a 1 x 1 keeps its orientation.
  void followNewShape() override;
  // Gives a Vector output n elements (preserving the overlap, new ones 0);
  // n may be 0. False after an error.
  static bool sizeKernelOutput(Vector& out, int32_t n);
  // The output of a kernel that must be a Vector (or coefficient vector), or
  // null with error 227.
  static Vector* vectorOutput(nvMatrix& out);

  explicit Vector(MatrixShape shape);
  Vector(MatrixShape shape, int32_t payloadBytes);
};

// The coefficient vector (type 43), always a column.
class coefficient : public Vector {
 public:
  // n x 1, zeros.
  explicit coefficient(int32_t n);
  static coefficient* constructNamed(const vstring& name, int32_t n, bool validate, bool listed);
  static std::unique_ptr<coefficient> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;

 private:
  explicit coefficient(MatrixShape shape);
};

}  // namespace tamrix
