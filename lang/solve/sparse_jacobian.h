#pragma once
// The sparse Jacobian of a model's simultaneous blocks and the linear solves
// that exploit the block ordering: inside a block the non-feedback rows are
// lower triangular, so only the Schur complement of the feedback part is
// factorised densely.

#include <cstdint>
#include <memory>
#include <vector>

namespace tamrix {

class DblMatrix;
class IntVector;
class RPNequation;
class vstring;
struct IncidenceStructure;

// Compressed rows, column indices ascending within a row. The index arrays
// live in reference-counted blocks so that a Jacobian built from a pattern
// shares them with it; values are present only where the matrix carries them.
class CsrMatrix {
 public:
  CsrMatrix() = default;
  // A pattern (no values) of the incidence.
  explicit CsrMatrix(const IncidenceStructure& pattern);
  // A matrix with values over fresh index arrays.
  CsrMatrix(int32_t rows, int32_t columns, std::vector<int32_t> rowStarts, std::vector<int32_t> columnIndices,
            std::vector<double> values);

  int32_t rows() const { return rows_; }
  int32_t columns() const { return columns_; }
  int32_t nonzeros() const { return nonzeros_; }
  const int32_t* rowStarts() const { return rowStarts_->data(); }
  const int32_t* columnIndices() const { return columnIndices_->data(); }
  bool hasValues() const { return !values_.empty() || nonzeros_ == 0; }
  double* values() { return values_.data(); }
  const double* values() const { return values_.data(); }
  // How many holders share the index arrays.
  long indexShareCount() const { return rowStarts_.use_count(); }

  // True when any value is NA (any NaN or infinity).
  [[nodiscard]] bool hasNA() const;
  // For each row, the position of its first nonzero whose column is at least
  // split (the row end when there is none).
  [[nodiscard]] std::vector<int32_t> splitPositions(int32_t split) const;

 protected:
  void shareIndicesOf(const CsrMatrix& pattern);

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t nonzeros_ = 0;
  std::shared_ptr<std::vector<int32_t>> rowStarts_ = std::make_shared<std::vector<int32_t>>(1, 0);
  std::shared_ptr<std::vector<int32_t>> columnIndices_ = std::make_shared<std::vector<int32_t>>();
  std::vector<double> values_;
};

// The model's Jacobian over its block ordering: row p belongs to equation
// ordering[p], column q to that equation's variable. Each nonzero may own a
// compiled derivative expression; its flag byte says when the expression is
// re-evaluated (0x01, 0x02, 0x04, 0x08, 0x10, 0x20 from the symbolic
// library's attributes) and 0x80 that the entry owns it.
class SparseJacobian : public CsrMatrix {
 public:
  static constexpr uint8_t kOwned = 0x80;

  // Shares the pattern's index arrays; values NA, no expressions, flags 0.
  explicit SparseJacobian(const CsrMatrix& pattern);
  ~SparseJacobian();
  SparseJacobian(const SparseJacobian&) = delete;
  SparseJacobian& operator=(const SparseJacobian&) = delete;

  void setCompileContext(void* context) { compileContext_ = context; }
  void* compileContext() const { return compileContext_; }

  RPNequation* expressionAt(int32_t k) const { return expressions_[static_cast<size_t>(k)]; }
  uint8_t flagsAt(int32_t k) const { return flags_[static_cast<size_t>(k)]; }
  // Gives nonzero k the expression with its flags (the entry owns it when
  // the flags carry 0x80); whatever the entry held is dropped first.
  void setEntry(int32_t k, RPNequation* expression, uint8_t flags);
  void clearEntry(int32_t k);
  // The number of nonzeros holding an expression.
  int32_t keptCount() const { return kept_; }

  // Evaluates nonzero k's expression at t into its value (binding it first
  // when asked); an error the evaluation raises is cleared at once.
  void evaluateEntry(int32_t k, int32_t t, bool bind);
  // The entries of rows [firstRow, lastRow] whose flags share no bit with
  // (respectively share a bit with) the mask 0x08 | a?0x01 | b?0x02 | c?0x10.
  void evaluateEntriesWithout(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b, bool c);
  void evaluateEntriesWith(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b, bool c);
  // Entries sharing a bit with the first mask and none with the second.
  void evaluateEntriesWithButNot(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b, bool c, bool d,
                                 bool e, bool f);
  // Compiles the derivative text into nonzero k's expression with the
  // flag byte from the symbolic attributes (fnFlags A, symFlags B): 0x02 =
  // B bit 1, 0x01 = B & 0x24 or A & 0x40, 0x04 = B & 0x18, 0x08 = A & 0x80,
  // 0x10 = B bit 15, 0x20 = B bit 14, plus 0x80. Nothing for an error
  // derivative, A negative or B bit 0. A compile error stays pending with the
  // text's first 80 characters quoted. The new expression, or null.
  RPNequation* createDerivativeEntry(int32_t k, const vstring& text, bool isError, int32_t fnFlags,
                                     int32_t symFlags, const RPNequation& source);

  // Binds every expression of the rows to the data.
  void bindRows(int32_t firstRow, int32_t lastRow);

 private:
  template <typename Pick>
  void evaluateRows(int32_t firstRow, int32_t lastRow, int32_t t, Pick pick);

  void* compileContext_ = nullptr;
  std::vector<RPNequation*> expressions_;
  std::vector<uint8_t> flags_;
  int32_t kept_ = 0;
};

// The rows and columns of the Jacobian named by the active list (positions
// of the block ordering), columns renumbered by position in the list; rows
// re-sorted by column when the list is not ascending. Fresh arrays.
[[nodiscard]] CsrMatrix extractActiveJacobian(const CsrMatrix& jacobian, const std::vector<int32_t>& active);

// Solves J*x = b for an n x n block matrix whose first m = n - denseCount
// rows and columns are lower triangular. work is n x (denseCount + 1) and
// pivots denseCount long (both resized when smaller). 0 on success with b
// holding x; else the 1-based index of the failing row of the triangular
// part (the last one when several fail), or m + p for a zero pivot p of the
// Schur complement.
[[nodiscard]] int32_t solveSparseBlockSystem(std::vector<double>& b, const CsrMatrix& j, int32_t denseCount,
                                             DblMatrix& work, IntVector& pivots);

// The Jacobian of the feedback equations with respect to the feedback
// variables once the triangular part is eliminated: out (a x a) =
// J22 - J21*J11^-1*J12. work is (n - a) x a. 0 on success, else the
// 1-based failing row of the triangular part.
[[nodiscard]] int32_t reducedJacobian(DblMatrix& out, const CsrMatrix& j, int32_t denseCount, DblMatrix& work);

}  // namespace tamrix
