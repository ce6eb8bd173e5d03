#pragma once
// The dimensions of a categorised result (a statistic of series broken down
// by classifying series) and the label objects that name the positions of
// each dimension. The sizes, strides, flags and labels live in one
// reference-counted storage block, so copies and selections share it and
// never copy label data; labels are counted objects of their own.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/storage/storage_block.h"
#include "tabulation/multi_index_counter.h"

namespace tamrix {

class series;
class vmatrix;
struct ContractionSpec;

// Label flag bits, passed to label operations and stored per dimension.
namespace dimflag {
inline constexpr int32_t kShowTitle = 0x10000;
inline constexpr int32_t kHideTitle = 0x20000;
inline constexpr int32_t kInvertColumnLabelFlag = 0x40000;
inline constexpr int32_t kTitleCaseShift = 20;
inline constexpr int32_t kValueCaseShift = 23;
inline constexpr int32_t kReverseOrder = 0x10000000;
inline constexpr int32_t kBlankSeparated = 0x20000000;
inline constexpr int32_t kStatisticForm = 0x40000000;
}  // namespace dimflag

// The case styles of titles and position labels: 1 upper, 2 lower, 4 each
// word capitalised with the rest lower, 8 each word capitalised with the rest
// kept, 0 unchanged. A word is a run of letters.
void applyCaseStyle(char* text, int32_t length, int32_t style);
// The number of significant bits of u (0 for 0).
int32_t bitLength(uint32_t u);

// The names of one dimension's positions. Counted: the last release deletes.
class DimLabelInfo {
 public:
  DimLabelInfo() = default;
  DimLabelInfo(const DimLabelInfo&) = delete;
  DimLabelInfo& operator=(const DimLabelInfo&) = delete;

  void addReference() { ++references_; }
  void release() {
    if (--references_ == 0) delete this;
  }
  int32_t references() const { return references_; }

  // Each writer writes at most capacity - 1 characters and a NUL, and
  // answers the length written.
  virtual int32_t title(char* buffer, int32_t capacity, int32_t flags) const = 0;
  virtual int32_t valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const = 0;
  virtual bool isSeriesDimension(int32_t which) const;
  // The title (when shown), the separator and the position label.
  virtual int32_t fullLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const;
  virtual bool showTitleByDefault() const = 0;
  virtual std::string_view separator() const = 0;
  virtual int32_t separatorLength() const { return 1; }
  virtual bool titleFirst() const { return true; }
  virtual void swapPositions(int32_t a, int32_t b);

 protected:
  virtual ~DimLabelInfo() = default;

 private:
  int32_t references_ = 1;
};

// Creation flags of a binned dimension.
namespace binflag {
inline constexpr int32_t kReversed = 0x1;
inline constexpr int32_t kNAFirst = 0x2;
inline constexpr int32_t kOpenBelow = 0x4;
inline constexpr int32_t kNAPosition = 0x100;
inline constexpr int32_t kTotal = 0x400;
inline constexpr int32_t kNAFormed = 0x1000;
inline constexpr int32_t kFirst = 0x8000;
}  // namespace binflag

// Quantile bins: "Q1" ... "Qc", "NA", "All". The title is the subclass's.
class QuantileDimLabels : public DimLabelInfo {
 public:
  // The bins and the binflag bits that place the NA and total positions.
  QuantileDimLabels(int32_t binCount, int32_t flags);
  int32_t valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const override;
  bool showTitleByDefault() const override { return true; }
  std::string_view separator() const override { return " "; }

 protected:
  int32_t binCount_;
  bool reversed_;
  bool naFirst_;
  bool naLast_;
  bool total_;
};

// Ranges between c inner edges: "[a,b)" ("(a,b]" open below), "NA", "All".
class RangeDimLabels : public DimLabelInfo {
 public:
  RangeDimLabels(std::vector<double> innerEdges, double lowest, double highest, int32_t flags);
  int32_t valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const override;
  bool showTitleByDefault() const override { return true; }
  std::string_view separator() const override { return " "; }

 protected:
  std::vector<double> edges_;
  double lowest_;
  double highest_;
  bool reversed_;
  bool naFirst_;
  bool naLast_;
  bool total_;
  bool openBelow_;
};

// One observation per position: the one that shows the position's value,
// or kNAPositionMark and kTotalPositionMark.
class DimLabelByOffsets : public DimLabelInfo {
 public:
  static constexpr int32_t kNAPositionMark = -100;
  static constexpr int32_t kTotalPositionMark = -200;
  // One position per value group (its first observation, or the listed
  // observation of the group, plus base), with the NA and total positions
  // the binflag bits ask for.
  DimLabelByOffsets(std::span<const int32_t> groupFirstObservations, int32_t base, int32_t flags);
  bool showTitleByDefault() const override { return true; }
  std::string_view separator() const override { return "="; }
  void swapPositions(int32_t a, int32_t b) override;
  const std::vector<int32_t>& offsets() const { return offsets_; }

 protected:
  std::vector<int32_t> offsets_;
};

// The binned labels of a classifying series: its name is the title.
class SeriesQuantileLabels : public QuantileDimLabels {
 public:
  SeriesQuantileLabels(int32_t binCount, int32_t flags, std::string name)
      : QuantileDimLabels(binCount, flags), name_(std::move(name)) {}
  int32_t title(char* buffer, int32_t capacity, int32_t flags) const override;

 private:
  std::string name_;
};

class SeriesRangeLabels : public RangeDimLabels {
 public:
  SeriesRangeLabels(std::vector<double> innerEdges, double lowest, double highest, int32_t flags, std::string name)
      : RangeDimLabels(std::move(innerEdges), lowest, highest, flags), name_(std::move(name)) {}
  int32_t title(char* buffer, int32_t capacity, int32_t flags) const override;

 private:
  std::string name_;
};

// The distinct values of a classifying series: each position shows the
// series' value at its observation, NA or All. A series that shows plain
// numbers (numeric, a display code below 112 in its high four bits, no
// value map) writes them with the fewest decimals common to all positions;
// otherwise, or when no common count exists, its display text (a value-map
// label where one applies) is the label, and the title is not shown by
// default.
class SeriesOffsetLabels : public DimLabelByOffsets {
 public:
  SeriesOffsetLabels(const series& s, std::span<const int32_t> groupFirstObservations, int32_t flags);
  int32_t title(char* buffer, int32_t capacity, int32_t flags) const override;
  int32_t valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const override;
  bool showTitleByDefault() const override { return plainNumbers_; }
  bool numberFormat() const { return numberFormat_; }
  // Minus the common number of decimals when numberFormat holds.
  int32_t decimalCount() const { return decimalCount_; }

 private:
  const series& series_;
  std::string name_;
  bool plainNumbers_ = false;
  bool numberFormat_ = false;
  int32_t decimalCount_ = 0;
};

// The columns of a matrix or group as a dimension, with the statistic the
// cells hold (codes 0 "Mean" to 14 "Last obs", 18 raw data) and its
// probability for quantiles (code 10).
class NvMatrixColumnLabels : public DimLabelInfo {
 public:
  NvMatrixColumnLabels(const vmatrix& columns, int32_t statistic, double probability)
      : columns_(columns), statistic_(statistic), probability_(probability) {}
  int32_t title(char* buffer, int32_t capacity, int32_t flags) const override;
  int32_t valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const override;
  bool isSeriesDimension(int32_t which) const override { return which == 1 || (which == 2 && statistic_ != 18); }
  bool showTitleByDefault() const override { return false; }
  std::string_view separator() const override { return "="; }
  // The singular and plural names of a statistic code; empty for none.
  static std::string_view statisticName(int32_t code, bool plural);

 private:
  const vmatrix& columns_;
  int32_t statistic_;
  double probability_;
};

class CategoryDims;

// The shape of a categorised result without its labels: sizes, strides
// (d + 1 entries) and flags in one block of 12d + 4 bytes, with the cell
// count and the base offset. A copy gets a block of its own, so a shape
// kept by a result outlives changes to the dims it came from.
class CategoryShape {
 public:
  CategoryShape() = default;
  explicit CategoryShape(const CategoryDims& dims);
  CategoryShape(const CategoryShape& other);
  CategoryShape& operator=(const CategoryShape& other);

  int32_t dimCount() const { return dimCount_; }
  int32_t cellCount() const { return cellCount_; }
  int32_t baseOffset() const { return baseOffset_; }
  int32_t size(int32_t k) const { return words()[k]; }
  int32_t stride(int32_t k) const { return words()[dimCount_ + k]; }
  int32_t flags(int32_t k) const { return words()[2 * dimCount_ + 1 + k]; }
  bool sharesBlockWith(const CategoryShape& other) const {
    return block_.storageBlock() == other.block_.storageBlock();
  }

 private:
  class Block : public VecView {
   public:
    std::byte* bytes() const { return blockData(); }
    [[nodiscard]] bool make(int32_t byteCount) { return StorageBlock::reallocate(*this, byteCount, defaultAllocator()); }
  };
  int32_t* words() const { return reinterpret_cast<int32_t*>(block_.bytes()); }
  // A new block for d dimensions holding the words; an empty shape of one
  // cell when no storage can be had.
  void copyFrom(const int32_t* source, int32_t d, int32_t cellCount, int32_t baseOffset);

  Block block_;
  int32_t dimCount_ = 0;
  int32_t cellCount_ = 1;
  int32_t baseOffset_ = 0;
};

// The dimensions of a categorised result.
class CategoryDims {
 public:
  // No dimension, one cell.
  CategoryDims();
  explicit CategoryDims(std::span<const int32_t> sizes);
  // Shares the block; every label gains a reference.
  CategoryDims(const CategoryDims& other);
  CategoryDims& operator=(const CategoryDims& other);
  ~CategoryDims();

  // A copy with a block of its own.
  [[nodiscard]] CategoryDims deepCopy() const;
  // One index per source dimension: negative keeps the dimension, k fixes it
  // at position k.
  [[nodiscard]] static CategoryDims select(const CategoryDims& source, std::span<const int32_t> indexes);
  // Fixes every dimension whose bit is set in mask at its last position.
  [[nodiscard]] static CategoryDims fixLast(const CategoryDims& source, uint32_t mask);

  // Adds a dimension of `size` positions (first with binflag::kFirst, else
  // last), taking over one reference to label (which may be null). False,
  // the dims unchanged and the label not taken, when the cell count would
  // pass 2^31 - 1 or size is not positive.
  [[nodiscard]] bool addDimension(int32_t size, int32_t flags, DimLabelInfo* label);
  // One position per column of the matrix, labelled by its columns.
  [[nodiscard]] bool addColumnDimension(const vmatrix& columns, int32_t statistic, double probability,
                                        int32_t flags);
  // Methods of addSeriesDimension.
  static constexpr int32_t kAutomatic = 0;
  static constexpr int32_t kQuantiles = 1;
  static constexpr int32_t kRanges = 2;
  static constexpr int32_t kDistinctValues = 3;
  // Classifies observations first to last of a series (an alpha series by
  // its distinct texts, the empty text being NA) into a new
  // dimension (binflag bits for its NA and total positions) and adds each
  // observation's position times the old cell count to cellIds (indexed by
  // observation). Automatic: distinct values up to (n + 1) / 2, at least 5
  // and at most 100, for a series that shows plain numbers, else 5 quantile
  // bins. Ranges take the inner edges given, or binCount automatic ones.
  // Error 1774 for binning an alpha series; false without an error for more
  // distinct values than the limit.
  [[nodiscard]] bool addSeriesDimension(const series& s, int32_t first, int32_t last, int32_t method,
                                        int32_t binCount, std::span<const double> edges, int32_t flags,
                                        std::vector<int32_t>& cellIds);
  // The same over the listed observations only (in the order given).
  [[nodiscard]] bool addSeriesDimension(const series& s, std::span<const int32_t> observations, int32_t method,
                                        int32_t binCount, std::span<const double> edges, int32_t flags,
                                        std::vector<int32_t>& cellIds);

  int32_t dimCount() const { return dimCount_; }
  int32_t cellCount() const { return cellCount_; }
  int32_t baseOffset() const { return baseOffset_; }
  int32_t size(int32_t k) const { return sizes()[k]; }
  int32_t stride(int32_t k) const { return strides()[k]; }
  int32_t flags(int32_t k) const { return dimFlags()[k]; }
  DimLabelInfo* label(int32_t k) const { return labels()[k]; }
  // Whether another CategoryDims shares the block.
  bool sharesBlockWith(const CategoryDims& other) const {
    return block_.storageBlock() == other.block_.storageBlock();
  }

  // The product of the sizes of the dimensions that the bytes select (a
  // non-zero byte when polarity is true, a zero byte when it is false).
  int32_t selectedCellCount(std::span<const uint8_t> selection, bool polarity) const;
  // A counter over every cell; its offsets count from the base offset.
  MultiIndexCounter counter() const;
  // The same with dimension k running from first to last only.
  MultiIndexCounter counterRestricted(int32_t k, int32_t first, int32_t last) const;
  // Whether some dimension has a total position and the counter stands on it.
  bool isTotalCell(const MultiIndexCounter& counter) const;
  // Keeps, in order, the values whose cell code (mixed radix over the sizes,
  // the first dimension lowest) lies in the counter's current cell; a
  // dimension standing on its total position matches every code. Returns
  // the count kept.
  int32_t gatherCellMembers(std::vector<double>& out, std::span<const double> values,
                            std::span<const int32_t> cellCodes, const MultiIndexCounter& counter) const;
  // One statistic per cell: the values whose cell codes (mixed radix over
  // the sizes, as gatherCellMembers reads them) lie in the cell, and in a
  // dimension's last position the total over that dimension when its flags
  // meet mask (binflag::kTotal for the totals the binning adds). result
  // gets cellCount entries; observations (may be null) index values
  // parallel to cellCodes.
  void aggregateCells(std::vector<double>& result, std::span<const double> values,
                      std::span<const int32_t> observations, std::span<const int32_t> cellCodes,
                      const ContractionSpec& spec, uint32_t mask) const;
  // The full labels of the labelled dimensions at the counter's indexes,
  // joined by ", " (" " with dimflag::kBlankSeparated), in reverse with
  // dimflag::kReverseOrder; each label gets flags | (its stored flags less
  // mask). A piece that does not fit ends the text.
  int32_t cellLabel(char* buffer, int32_t capacity, const MultiIndexCounter& counter, int32_t flags,
                    int32_t mask) const;
  // The same over the dimensions the bytes select (non-zero).
  int32_t cellLabelSelected(char* buffer, int32_t capacity, const MultiIndexCounter& counter,
                            std::span<const uint8_t> selection, int32_t flags, int32_t mask) const;
  // The caption of a cell, in the shapes "Means by A for B=2" (the series
  // dimension grouped) and "Mean of X by A" (it fixed): the dimensions that
  // selection S picks are the "for" dimensions, those that grouping G picks
  // (with groupPolarity), or without G those S leaves when groupPolarity is
  // true, the "by" dimensions.
  int32_t cellCaption(char* buffer, int32_t capacity, const MultiIndexCounter& counter,
                      std::span<const uint8_t> selection, bool polarity, std::span<const uint8_t> grouping,
                      bool groupPolarity, int32_t flags, int32_t mask) const;

 private:
  class Block : public VecView {
   public:
    std::byte* bytes() const { return blockData(); }
    [[nodiscard]] bool make(int32_t byteCount) { return StorageBlock::reallocate(*this, byteCount, defaultAllocator()); }
  };

  // A fresh block for d dimensions; the arrays uninitialised.
  [[nodiscard]] bool makeBlock(int32_t d);
  int32_t composeLabels(char* buffer, int32_t capacity, const MultiIndexCounter& counter,
                        const std::vector<bool>& use, bool titlesOnly, int32_t flags, int32_t mask) const;
  int32_t* sizes() const;
  int32_t* strides() const;
  int32_t* dimFlags() const;
  DimLabelInfo** labels() const;
  void addLabelReferences() const;
  void releaseLabels();
  friend class CategoryShape;

  Block block_;
  int32_t dimCount_ = 0;
  int32_t cellCount_ = 1;
  int32_t baseOffset_ = 0;
};

}  // namespace tamrix
