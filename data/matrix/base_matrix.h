#pragma once
// Dense double storage and what every numeric matrix object shares: the
// elements in the object's own block directly behind the object header,
// column by column (element (i, j) at i + j x rows), the element count and
// capacity, element addressing, filling, replacing, copying, the check for
// missing values, views of the matrix engine over the elements, the record
// form of the elements and the page's value lookups.
//
// Matrices (and their vectors and series) keep a table of column starts at
// the end of the block, behind the elements; symmetric matrices keep their
// packed lower triangle and no table.

#include <cstdint>
#include <memory>
#include <span>

#include "data/matrix/nv_matrix.h"
#include "objects/page_values.h"

namespace tamrix {

class DblMatrix;
class diskBuffer;
struct ObjRef;

// A shape of columns and rows, columns first as the dense constructors take them.
struct MatrixShape {
  int32_t columns = 0;
  int32_t rows = 0;
};

// The shape after the size rule: a shape whose bytes pass the limit (or
// with a negative size) is error 1769 and becomes 1 x 1.
MatrixShape checkedDenseShape(int32_t columns, int32_t rows);
// The payload of a dense matrix of the shape with its table of column starts.
int32_t denseMatrixPayload(MatrixShape shape);

class BaseMatrix : public nvMatrix, public PageValueObject {
 public:
  ~BaseMatrix() override;

  // The elements, column by column; a series that shares the page's scratch
  // series reads that one's.
  double* elements() const {
    return sharedElements_ != nullptr ? sharedElements_ : static_cast<double*>(data());
  }
  std::span<double> elementSpan() const;
  // The element count word (PageValueObject: the element count as well).
  int32_t elementCount() const override { return elementCountWord(); }
  // The doubles the block can hold, the table of column starts left out.
  virtual int32_t capacity() const;
  // The position of an element in the storage; 0 while an error is pending.
  virtual int32_t linearIndex(int32_t column, int32_t row) const;
  // The record type the workfile stores the object under; the base class
  // has none (error 10001, 9).
  virtual int16_t recordTypeCode() const;
  // Whether the element exists; with report, a missing one is error 132
  // naming "(row,column)" from 1 and "matrix " with the object's name.
  virtual bool isValidCell(int32_t column, int32_t row, bool report) const;
  // Element (i, j) of packed symmetric storage of order rows(); (i, j) with
  // i < j is element (j, i).
  double* packedElementAt(int32_t i, int32_t j) const;

  // vmatrix.
  int32_t columnCount() const override { return columns(); }
  int32_t rowCount() const override { return rows(); }
  bool isValidIndex(int32_t column, int32_t row, bool report) const override {
    return isValidCell(column, row, report);
  }
  // Null for an element the object does not have.
  double* elementAddress(int32_t column, int32_t row) const override;

  // Every element takes the value (as its bit pattern, so NA fills exactly)
  // and the object is touched; nothing while an error is pending.
  void fill(double value) override;
  // Every element equal to the old value (NA equal to NA) becomes the new
  // one; then the object is touched.
  void replaceValue(double oldValue, double newValue);
  void replaceNA(double value);
  // n x n, zeros with ones on the diagonal.
  virtual void setIdentity(int32_t n);
  // A new object of the same class holding the elements, with this object's
  // display settings, named into the page when a name is given; null for a
  // class that cannot be copied or after an error.
  nobject* copy(const vstring& name) const override;
  // The new unnamed object that copy names; null for the base class.
  virtual std::unique_ptr<BaseMatrix> duplicate() const { return nullptr; }
  // True, after reporting error 265, when any element is NA; false after an
  // earlier error.
  bool reportIfHasNA() const;

  // A view of the matrix engine over the elements (rows x columns, leading
  // dimension rows). It holds none of the object's storage and must not
  // outlive a resize of the object.
  DblMatrix matrixView() const;

  // The record hooks of the workfile's matrix and series records.
  // The elements as the record stores them, NA written as 1e-37, into
  // `out` (elementCount() doubles); the object stays exactly as it is.
  void encodeNA(std::span<double> out) const;
  // After a record has been read: every element exactly 1e-37 is NA.
  void decodeNA();
  // Finishes the record with the elements as its trailing part (little-
  // endian doubles, NA as 1e-37); the record's total size.
  int32_t finishRecordWithElements(diskBuffer& record, ObjRef& ref) const;
  // Gives the object the shape words a record stores (rows, columns,
  // element count, flags) and storage for them, without the refusals of a
  // resize: a loader, not a user, sizes it. Words that do not describe the
  // class's storage (negative, a count that is not rows x columns, or n(n+1)/2
  // of a square order for symmetric matrices, a size past the limit) are
  // error 51 and leave the object as it was.
  [[nodiscard]] bool takeRecordShape(int32_t rows, int32_t columns, int32_t count, int16_t flags);
  // Reads the elementCount() doubles of the record's trailing part into the
  // elements, reversed for a big-endian file, 1e-37 turned into NA. A
  // trailing part of another length is error 502 and nothing is read.
  [[nodiscard]] bool readElementsFromRecord(diskBuffer& record);

  // PageValueObject: a one-element object fills every target element unless
  // all are required; otherwise the counts must agree (error 16).
  void copyToDoubles(std::span<double> target, bool allRequired) const override;
  // Element `index` counted from 1; outside the object error 119.
  void setElement(int32_t index, double value) override;

 protected:
  explicit BaseMatrix(int32_t payloadBytes);
  // The payload bytes that stored shape words need in this class; -1 when
  // they do not describe its storage.
  virtual int64_t recordStorageBytes(int32_t rows, int32_t columns, int32_t count) const;
  // The payload bytes of the block that the class may use (0 without one).
  int32_t ownPayloadBytes() const;
  // Without a block (the allocation error pending) the object takes a
  // payload of `bytes` and the shape 1 x 1.
  void fallBackToOneElement(int32_t bytes);
  // Sets every element without touching or checking for errors.
  void setAllElements(double value);
  // Points the elements at `available` doubles the object does not own
  // (none: null); the element span never reaches past them.
  void useSharedElements(double* shared, int32_t available);
  // The elements are the block's again.
  void useOwnElements();
  // Copies rows x columns elements of the source, read through its access
  // interface, into this object's elements of the same shape.
  void copyElementsFrom(const nvMatrix& source);

 private:
  double* sharedElements_ = nullptr;
  int32_t sharedCount_ = 0;
  bool sharing_ = false;
};

}  // namespace tamrix
