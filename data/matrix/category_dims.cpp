/*
 * Describes a table of cells by its dimensions, assigns observations to those cells and writes the
 * texts that name them. CategoryDims keeps sizes, strides, flags and label pointers in one packed
 * block; adding a series dimension classifies the observations, extends the cell code held for
 * each of them and attaches a label object that can later name every position. A MultiIndexCounter
 * made from the dimensions carries the current position in each one to the label composers, the
 * total test and the member search. Label objects are reference counted, and each CategoryDims
 * holds one reference for every label pointer it stores. The text writers share one convention: a
 * piece goes into the caller's buffer whole or not at all, and the return value is the length
 * without the NUL.
 */
#include "data/matrix/category_dims.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "tabulation/category_grid.h"
#include "tabulation/contraction.h"
#include "tabulation/grid_cell_statistics.h"
#include "runtime/packed_values.h"
#include "runtime/thread_error.h"
#include "runtime/text/vstring.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// Where the label pointers start in a block of d dimensions: behind sizes,
// strides and flags, aligned for pointers.
size_t labelsOffset(int32_t d) { return (static_cast<size_t>(12 * d + 4) + 7) / 8 * 8; }
// The block holds d sizes, d + 1 strides and d flags, so 12 * d + 4 bytes, and then the pointers.
// For d = 2 that is 28 bytes, rounded up to 32, plus two 8-byte pointers: 48 bytes.
int32_t blockBytes(int32_t d) { return static_cast<int32_t>(labelsOffset(d) + sizeof(DimLabelInfo*) * static_cast<size_t>(d)); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Appends text, as much as fits before the NUL; answers whether all of it did.
bool appendText(char* buffer, int32_t capacity, int32_t& length, std::string_view text) {
  if (capacity <= 0) return false;
  // One byte stays reserved for the NUL, so a capacity of 10 with 4 characters written leaves room
  // for 5.
  const int32_t room = capacity - 1 - length;
  const auto n = static_cast<int32_t>(text.size());
  // Nothing is changed when the text does not fit; buffer and length still describe the earlier
  // text, which callers rely on to go on or roll back.
  if (n > room) return false;
  std::memcpy(buffer + length, text.data(), static_cast<size_t>(n));
  length += n;
  buffer[length] = '\0';
  return true;
}

int32_t valueCaseStyle(int32_t flags) { return (flags >> dimflag::kValueCaseShift) & 7; }

// Writes the text whole, in the value case style of the flags, or nothing
// when it does not fit.
// Plain numbers: numeric, a display code below 112 in its high four bits and
// no value map.
bool showsPlainNumbers(const series& s) {
  return s.valueKind() != 15 && s.valMap() == nullptr && (s.displayCodeAt(0) & 0xF0) < 112;
}

int32_t writeWhole(char* buffer, int32_t capacity, std::string_view text, int32_t flags) {
  if (capacity <= 0) return 0;
  int32_t length = 0;
  buffer[0] = '\0';
  if (!appendText(buffer, capacity, length, text)) return 0;
  applyCaseStyle(buffer, length, valueCaseStyle(flags));
  return length;
}

// Names the positions that are not bins and leaves the bin index in d for the rest. With c = 5 and
// NA first, position 0 is "NA", position 1 gives d = 0 and position 6 gives d = 5, "All". An empty
// result means that d is a real bin.
std::string_view binText(int32_t position, int32_t c, bool naFirst, bool naLast, int32_t naIndexLast,
                         int32_t& d) {
  d = naFirst && position > 0 ? position - 1 : position;
  // The NA test must come before the "All" test: with NA last, the NA position has d == c and
  // would otherwise read "All".
  if ((naFirst && position == 0) || (naLast && d == naIndexLast)) return "NA";
  if (d >= c) return "All";
  return {};
}

// For an infinite value the sign comes from the side of the interval, not from v itself.
void formatEdge(char* out, size_t size, double v, bool low) {
  if (std::isinf(v)) {
    std::snprintf(out, size, "%s", low ? "-Inf" : "+Inf");
  } else {
    formatCNumber(out, static_cast<int32_t>(size), "%g", v);
  }
}

}  // namespace

// Changes the text in place and only touches ASCII letters, so the length stays the same. Any
// other character, digits included, starts a new word: style 4 turns "first obs" into "First Obs"
// and "a1b" into "A1B". A style without a case of its own leaves the text as it is.
void applyCaseStyle(char* text, int32_t length, int32_t style) {
  if (style == 0 || text == nullptr) return;
  bool wordStart = true;
  for (int32_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (!isLetter(c)) {
      wordStart = true;
      continue;
    }
    switch (style) {
      case 1: text[i] = upper(c); break;
      case 2: text[i] = lower(c); break;
      case 4: text[i] = wordStart ? upper(c) : lower(c); break;
      // Unlike style 4, this raises the first letter of each word and keeps the case of the
      // others.
      case 8:
        if (wordStart) text[i] = upper(c);
        break;
      default: break;
    }
    wordStart = false;
  }
}

// Number of bits needed to write u, found four bits at a time: 0 gives 0, 255 gives 4 + 4 = 8, and
// 256 takes two shifts and gives 8 + 1 = 9.
int32_t bitLength(uint32_t u) {
  static constexpr int32_t kNibble[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  int32_t bits = 0;
  while (u >= 16) {
    u >>= 4;
    bits += 4;
  }
  return bits + kNibble[u];
}

// The default answer. cellCaption looks for a dimension that answers true here to build its
// caption around, and falls back to plain labels when there is none.
bool DimLabelInfo::isSeriesDimension(int32_t) const { return false; }
// By default a label does nothing on a swap; DimLabelByOffsets, which keeps a list entry per
// position, exchanges the entries.
void DimLabelInfo::swapPositions(int32_t, int32_t) {}

// Joins title and value in the order titleFirst() gives. Each part is written straight behind the
// previous one with the capacity that is left, so its returned length must be exactly what it
// wrote.
int32_t DimLabelInfo::fullLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  // An explicit request to show wins over a request to hide; the label's own default counts only
  // when neither flag is set.
  const bool show = (flags & dimflag::kShowTitle) != 0 ? true
                    : (flags & dimflag::kHideTitle) != 0 ? false
                                                         : showTitleByDefault();
  int32_t length = 0;
  auto appendTitle = [&] {
    if (!show) return;
    length += title(buffer + length, capacity - length, flags);
  };
  auto appendValue = [&] { length += valueLabel(buffer + length, capacity - length, position, flags); };
  if (titleFirst()) {
    appendTitle();
    // The separator depends on a title having been written, so a hidden, empty or oversized title
    // leaves the value alone at the start.
    if (length > 0) (void)appendText(buffer, capacity, length, separator().substr(0, separatorLength()));
    appendValue();
  } else {
    appendValue();
    if (show) {
      const int32_t before = length;
      if (appendText(buffer, capacity, length, separator().substr(0, separatorLength()))) appendTitle();
      // The separator had to be written before the title could be tried. If the length has grown
      // by the separator alone, the title added nothing and the separator is taken back.
      if (length == before + separatorLength()) {
        length = before;  // no title after all: no separator either
        buffer[length] = '\0';
      }
    }
  }
  buffer[length] = '\0';
  return length;
}

// kNAFirst has a meaning only together with kNAPosition, so at most one of naFirst_ and naLast_ is
// set, and neither when the dimension has no NA position.
QuantileDimLabels::QuantileDimLabels(int32_t binCount, int32_t flags)
    : binCount_(binCount), reversed_((flags & binflag::kReversed) != 0),
      naFirst_((flags & binflag::kNAPosition) != 0 && (flags & binflag::kNAFirst) != 0),
      naLast_((flags & binflag::kNAPosition) != 0 && (flags & binflag::kNAFirst) == 0),
      total_((flags & binflag::kTotal) != 0) {}

// "NA" and "All" are handled before the capacity test, so they can still appear in a buffer too
// small for a quantile label.
int32_t QuantileDimLabels::valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const {
  int32_t d = 0;
  const std::string_view fixed = binText(position, binCount_, naFirst_, naLast_, binCount_, d);
  if (!fixed.empty()) return writeWhole(buffer, capacity, fixed, flags);
  if (capacity < 10) {
    if (capacity > 0) buffer[0] = '\0';
    return 0;
  }
  char text[16];
  // Labels count from 1. With 5 bins, d = 0 reads "Q1", or "Q5" when reversed; d = 4 reads "Q5" or
  // "Q1".
  std::snprintf(text, sizeof text, "Q%d", reversed_ ? binCount_ - d : d + 1);
  return writeWhole(buffer, capacity, text, flags);
}

// The edges are the inner ones only: c edges separate c + 1 bins, and lowest and highest close the
// two outer bins.
RangeDimLabels::RangeDimLabels(std::vector<double> innerEdges, double lowest, double highest, int32_t flags)
    : edges_(std::move(innerEdges)), lowest_(lowest), highest_(highest),
      reversed_((flags & binflag::kReversed) != 0),
      naFirst_((flags & binflag::kNAPosition) != 0 && (flags & binflag::kNAFirst) != 0),
      naLast_((flags & binflag::kNAPosition) != 0 && (flags & binflag::kNAFirst) == 0),
      total_((flags & binflag::kTotal) != 0), openBelow_((flags & binflag::kOpenBelow) != 0) {}

int32_t RangeDimLabels::valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const {
  const auto c = static_cast<int32_t>(edges_.size());
  int32_t d = 0;
  const std::string_view fixed = binText(position, c + 1, naFirst_, naLast_, c + 1, d);
  if (!fixed.empty()) return writeWhole(buffer, capacity, fixed, flags);
  // Mirrors the bin index only after binText has taken out the NA and total positions, which keep
  // their places when the bins are reversed.
  if (reversed_) d = c - d;
  char low[32];
  char high[32];
  // With edges 10 and 20, lowest 3 and highest 42, d = 0 reads "[3,10)", d = 1 "[10,20)" and d = 2
  // "[20,42)". With kOpenBelow the first becomes "(3,10]".
  formatEdge(low, sizeof low, d == 0 ? lowest_ : edges_[static_cast<size_t>(d - 1)], true);
  formatEdge(high, sizeof high, d < c ? edges_[static_cast<size_t>(d)] : highest_, false);
  char text[80];
  std::snprintf(text, sizeof text, "%c%s,%s%c", openBelow_ ? '(' : '[', low, high, openBelow_ ? ']' : ')');
  return writeWhole(buffer, capacity, text, flags);
}

// Builds the list that maps a position to an observation index or to a mark. Groups starting at 4,
// 0 and 7 with base 0, an NA position last and a total give 4, 0, 7, NA mark, total mark; with
// kNAFormed the 7 itself is replaced by the NA mark.
DimLabelByOffsets::DimLabelByOffsets(std::span<const int32_t> groupFirstObservations, int32_t base,
                                     int32_t flags) {
  const bool na = (flags & binflag::kNAPosition) != 0 && (flags & binflag::kNAFormed) == 0;
  const bool naFirst = (flags & binflag::kNAFirst) != 0;
  if (na && naFirst) offsets_.push_back(kNAPositionMark);
  for (const int32_t first : groupFirstObservations) offsets_.push_back(base + first);
  if (na && !naFirst) offsets_.push_back(kNAPositionMark);
  if ((flags & binflag::kNAFormed) != 0 && !offsets_.empty()) {
    // The NA values formed one of the value groups: its position reads NA.
    (naFirst ? offsets_.front() : offsets_.back()) = kNAPositionMark;
  }
  // The total goes in last. Added earlier, it would be the back() entry that the kNAFormed step
  // overwrites.
  if ((flags & binflag::kTotal) != 0) offsets_.push_back(kTotalPositionMark);
}

// Exchanges what two positions show, marks included. A position outside the list makes the call do
// nothing.
void DimLabelByOffsets::swapPositions(int32_t a, int32_t b) {
  const auto n = static_cast<int32_t>(offsets_.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(offsets_[static_cast<size_t>(a)], offsets_[static_cast<size_t>(b)]);
}

int32_t SeriesQuantileLabels::title(char* buffer, int32_t capacity, int32_t flags) const {
  // Flags of 0 keep the value case style out of the title; the title has its own style, taken from
  // other bits of the same flags and applied afterwards.
  const int32_t n = writeWhole(buffer, capacity, name_, 0);
  applyCaseStyle(buffer, n, (flags >> dimflag::kTitleCaseShift) & 7);
  return n;
}

int32_t SeriesRangeLabels::title(char* buffer, int32_t capacity, int32_t flags) const {
  const int32_t n = writeWhole(buffer, capacity, name_, 0);
  applyCaseStyle(buffer, n, (flags >> dimflag::kTitleCaseShift) & 7);
  return n;
}

// For plain numbers, looks for one decimal count that suits all the values to be labelled, so that
// the labels of the dimension line up. Other series skip this and take their text from the series.
SeriesOffsetLabels::SeriesOffsetLabels(const series& s, std::span<const int32_t> groupFirstObservations,
                                       int32_t flags)
    : DimLabelByOffsets(groupFirstObservations, 0, flags), series_(s), name_(s.name()) {
  plainNumbers_ = showsPlainNumbers(s);
  if (!plainNumbers_) return;
  std::vector<double> values;
  for (const int32_t obs : offsets_) {
    // The list also holds marks, so only entries that are valid observation indexes may be used to
    // read the elements.
    if (obs >= 0 && obs < s.obsCount()) values.push_back(s.elements()[obs]);
  }
  int32_t decimals = 0;
  numberFormat_ = findCommonDecimalCount(values, decimalCountTolerance(), decimals);
  // Stored negated; valueLabel negates it again for the format's precision.
  decimalCount_ = -decimals;
}

int32_t SeriesOffsetLabels::title(char* buffer, int32_t capacity, int32_t flags) const {
  const int32_t n = writeWhole(buffer, capacity, name_, 0);
  applyCaseStyle(buffer, n, (flags >> dimflag::kTitleCaseShift) & 7);
  return n;
}

// Turns the position into a list entry and the entry into text. The marks are compared before the
// range test, because that test would give "NA" for any entry outside the series, the total mark
// too if it lies there. A position outside the list gives an empty text.
int32_t SeriesOffsetLabels::valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const {
  if (position < 0 || position >= static_cast<int32_t>(offsets_.size())) return writeWhole(buffer, capacity, "", 0);
  const int32_t obs = offsets_[static_cast<size_t>(position)];
  if (obs == kNAPositionMark) return writeWhole(buffer, capacity, "NA", flags);
  if (obs == kTotalPositionMark) return writeWhole(buffer, capacity, "All", flags);
  if (obs < 0 || obs >= series_.obsCount()) return writeWhole(buffer, capacity, "NA", flags);
  if (!numberFormat_) {
    // An alpha series' display text is its cell, which ends at the cell
    // width when it fills the cell.
    if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&series_)) {
      const char* cell = alpha->cellAddress(obs);
      if (cell == nullptr) return writeWhole(buffer, capacity, "", flags);
      const size_t width = static_cast<size_t>(std::max(alpha->cellWidth(), 0));
      return writeWhole(buffer, capacity, std::string_view(cell, strnlen(cell, width)), flags);
    }
    const vstring& text = series_.obsValueText(obs);
    return writeWhole(buffer, capacity, text.view(), flags);
  }
  // Every found count is written in the fixed form, 0 decimals included:
  // "%g" would give distinct whole numbers past six digits one label.
  char text[400];
  // In fixed form the largest double has 309 digits before the point. With sign, point and NUL,
  // the 400 characters still leave room for 88 decimals.
  formatCNumber(text, sizeof text, "%.*f", -decimalCount_, series_.elements()[obs]);
  return writeWhole(buffer, capacity, text, flags);
}

// Maps a statistic code to its name. Codes outside 0 to 18 give an empty name, as do 15 to 17; 18
// has a name only in the plural. Callers take an empty name as a sign to write no statistic.
std::string_view NvMatrixColumnLabels::statisticName(int32_t code, bool plural) {
  static constexpr std::string_view kNames[19][2] = {
      {"Mean", "Means"},
      {"Median", "Medians"},
      {"Maximum", "Maximums"},
      {"Minimum", "Minimums"},
      {"Sum", "Sums"},
      {"Sum of Squares", "Sums of Squares"},
      {"Variance", "Variances"},
      {"Standard Deviation", "Standard Deviations"},
      {"Skewness", "Skewness"},
      {"Kurtosis", "Kurtoses"},
      {"Quantile", "Quantiles"},
      {"Observations", "Observations"},
      {"NAs", "NAs"},
      {"First obs", "First obs"},
      {"Last obs", "Last obs"},
      {"", ""},
      {"", ""},
      {"", ""},
      {"", "Raw Data"}};
  if (code < 0 || code > 18) return {};
  return kNames[code][plural ? 1 : 0];
}

namespace {

// "p x 100 " in the general format of 4 significant digits.
std::string probabilityPrefix(double probability) {
  char text[32];
  // The blank at the end lets the statistic's name follow directly: 0.25 gives "25 " and then "25
  // Quantile".
  formatCNumber(text, sizeof text, "%.4g ", probability * 100);
  return text;
}

}  // namespace

// Names one column, with the statistic in front when kStatisticForm is set. Statistic 10 with
// probability 0.25 on a column "x" reads "25 Quantile of x"; a statistic without a singular name
// leaves just "x".
int32_t NvMatrixColumnLabels::valueLabel(char* buffer, int32_t capacity, int32_t position, int32_t flags) const {
  // Bit 18 reaches the header query inverted: clear asks for the plain
  // name of a one-column object, set for its display name. An unnamed
  // object has no name to give and keeps its column label.
  const bool plainName = (flags & dimflag::kInvertColumnLabelFlag) == 0;
  std::string column(columns_.columnHeader(position, plainName).view());
  if (column.empty()) column = columns_.columnLabel(position).view();
  std::string text;
  if ((flags & dimflag::kStatisticForm) != 0 && statistic_ != 16) {
    if (statistic_ == 10) text += probabilityPrefix(probability_);
    const std::string_view name = statisticName(statistic_, false);
    if (!name.empty()) text += std::string(name) + " of ";
  }
  text += column;
  // A piece that does not fit is left out: first the prefix, then all.
  if (static_cast<int32_t>(text.size()) >= capacity) text = column;
  return writeWhole(buffer, capacity, text, flags);
}

// Names the column dimension as a whole: "series" without the statistic form, otherwise the plural
// statistic, such as "Means" or "25 Quantiles". Code 18 and codes without a plural name take the
// name of the only column or, with several columns, "Categorization".
int32_t NvMatrixColumnLabels::title(char* buffer, int32_t capacity, int32_t flags) const {
  const int32_t style = (flags >> dimflag::kTitleCaseShift) & 7;
  std::string text;
  if ((flags & dimflag::kStatisticForm) == 0) {
    text = "series";
  } else if (statistic_ != 18 && !statisticName(statistic_, true).empty()) {
    if (statistic_ == 10) text = probabilityPrefix(probability_);
    text += statisticName(statistic_, true);
  } else if (columns_.columnCount() == 1) {
    // This path returns early, so the text has the value case style and not the title case style.
    return valueLabel(buffer, capacity, 0, flags);
  } else if (capacity >= 15) {
    text = "Categorization";
  }
  const int32_t n = writeWhole(buffer, capacity, text, 0);
  applyCaseStyle(buffer, n, style);
  return n;
}

// Takes over just sizes, strides and flags. Label pointers are left out, so a shape holds no label
// references and has none to release.
CategoryShape::CategoryShape(const CategoryDims& dims) {
  copyFrom(dims.dimCount_ > 0 ? dims.sizes() : nullptr, dims.dimCount_, dims.cellCount_, dims.baseOffset_);
}

CategoryShape::CategoryShape(const CategoryShape& other) {
  copyFrom(other.dimCount_ > 0 ? other.words() : nullptr, other.dimCount_, other.cellCount_, other.baseOffset_);
}

CategoryShape& CategoryShape::operator=(const CategoryShape& other) {
  // Without this test, copyFrom would make a new block while its source pointer still points into
  // the old one.
  if (this != &other) {
    copyFrom(other.dimCount_ > 0 ? other.words() : nullptr, other.dimCount_, other.cellCount_,
             other.baseOffset_);
  }
  return *this;
}

// Resets to an empty shape of one cell first, so that a failed allocation leaves a consistent
// object instead of a dimension count without a block.
void CategoryShape::copyFrom(const int32_t* source, int32_t d, int32_t cellCount, int32_t baseOffset) {
  dimCount_ = 0;
  cellCount_ = 1;
  baseOffset_ = 0;
  if (d > 0) {
    const int32_t bytes = 12 * d + 4;
    if (!block_.make(bytes)) return;
    std::memcpy(block_.bytes(), source, static_cast<size_t>(bytes));
  }
  dimCount_ = d;
  cellCount_ = cellCount;
  baseOffset_ = baseOffset;
}

CategoryDims::CategoryDims() = default;

// Strides are the running products of the sizes: 3, 4 and 2 give 1, 3, 12 and 24, and the last one
// is the cell count.
CategoryDims::CategoryDims(std::span<const int32_t> sizeList) {
  if (!makeBlock(static_cast<int32_t>(sizeList.size()))) return;
  int64_t cells = 1;
  strides()[0] = 1;
  for (int32_t k = 0; k < dimCount_; ++k) {
    sizes()[k] = sizeList[static_cast<size_t>(k)];
    dimFlags()[k] = 0;
    labels()[k] = nullptr;
    cells *= sizes()[k];
    // The product runs in 64 bits and is capped at the largest 32-bit value, so a large table gets
    // that cap instead of a wrapped, possibly negative stride.
    strides()[k + 1] = static_cast<int32_t>(std::min<int64_t>(cells, std::numeric_limits<int32_t>::max()));
  }
  cellCount_ = strides()[dimCount_];
}

CategoryDims::CategoryDims(const CategoryDims& other)
    : block_(other.block_), dimCount_(other.dimCount_), cellCount_(other.cellCount_),
      baseOffset_(other.baseOffset_) {
  // The new object releases its labels in its own destructor, so it must take its own reference to
  // each of them now.
  addLabelReferences();
}

CategoryDims& CategoryDims::operator=(const CategoryDims& other) {
  if (this == &other) return *this;
  // References are added before the old ones are released. In the other order, a label held by
  // both objects could lose its last reference and be gone before it is taken over.
  other.addLabelReferences();
  releaseLabels();
  block_ = other.block_;
  dimCount_ = other.dimCount_;
  cellCount_ = other.cellCount_;
  baseOffset_ = other.baseOffset_;
  return *this;
}

CategoryDims::~CategoryDims() { releaseLabels(); }

// Makes room for d dimensions without filling any of the arrays. The caller must set every label
// entry, to nullptr if need be, before the object is destroyed, because releaseLabels reads them
// all. With d = 0 no block is made.
bool CategoryDims::makeBlock(int32_t d) {
  if (d == 0) {
    dimCount_ = 0;
    return true;
  }
  if (!block_.make(blockBytes(d))) {
    dimCount_ = 0;
    cellCount_ = 1;
    return false;
  }
  dimCount_ = d;
  return true;
}

// The arrays lie one behind the other, and the later ones are found through dimCount_. The count
// must therefore always be the one the block was made for; changing it alone would shift strides,
// flags and labels.
int32_t* CategoryDims::sizes() const { return reinterpret_cast<int32_t*>(block_.bytes()); }
int32_t* CategoryDims::strides() const { return sizes() + dimCount_; }
int32_t* CategoryDims::dimFlags() const { return strides() + dimCount_ + 1; }
DimLabelInfo** CategoryDims::labels() const {
  return reinterpret_cast<DimLabelInfo**>(block_.bytes() + labelsOffset(dimCount_));
}

void CategoryDims::addLabelReferences() const {
  for (int32_t k = 0; k < dimCount_; ++k) {
    if (labels()[k] != nullptr) labels()[k]->addReference();
  }
}

// The pointers remain in the block afterwards, so the caller has to replace the block or end the
// object's life next; a second call would release the same references twice.
void CategoryDims::releaseLabels() {
  for (int32_t k = 0; k < dimCount_; ++k) {
    if (labels()[k] != nullptr) labels()[k]->release();
  }
}

CategoryDims CategoryDims::deepCopy() const {
  CategoryDims copy;
  if (!copy.makeBlock(dimCount_)) return copy;
  // Copies the label pointers along with the numbers. The label objects themselves stay shared,
  // which is why references are added below.
  if (dimCount_ > 0) std::memcpy(copy.block_.bytes(), block_.bytes(), static_cast<size_t>(blockBytes(dimCount_)));
  copy.cellCount_ = cellCount_;
  copy.baseOffset_ = baseOffset_;
  copy.addLabelReferences();
  return copy;
}

// Fixes every dimension that has an index of 0 or more and keeps the others, also those past the
// end of the list. With sizes 3, 4, 2 and indexes -1, 2, -1 the result has sizes 3 and 2, strides
// 1 and 12, 6 cells and base offset 2 * 3 = 6.
CategoryDims CategoryDims::select(const CategoryDims& source, std::span<const int32_t> indexes) {
  std::vector<int32_t> kept;
  int32_t base = 0;
  for (int32_t k = 0; k < source.dimCount_; ++k) {
    const int32_t index = k < static_cast<int32_t>(indexes.size()) ? indexes[static_cast<size_t>(k)] : -1;
    if (index < 0) {
      kept.push_back(k);
    } else {
      base += index * source.stride(k);
    }
  }
  CategoryDims out;
  if (!out.makeBlock(static_cast<int32_t>(kept.size()))) return out;
  int64_t cells = 1;
  for (int32_t j = 0; j < out.dimCount_; ++j) {
    const int32_t k = kept[static_cast<size_t>(j)];
    out.sizes()[j] = source.size(k);
    // The source's stride is kept, so the result still addresses cells of the source table. Its
    // strides then need not be the products of its own sizes.
    out.strides()[j] = source.stride(k);
    out.dimFlags()[j] = source.flags(k);
    out.labels()[j] = source.label(k);
    if (out.labels()[j] != nullptr) out.labels()[j]->addReference();
    cells *= source.size(k);
  }
  if (out.dimCount_ > 0) {
    out.strides()[out.dimCount_] = out.strides()[out.dimCount_ - 1] * out.sizes()[out.dimCount_ - 1];
  }
  out.cellCount_ = static_cast<int32_t>(cells);
  out.baseOffset_ = base;
  return out;
}

// Each set mask bit fixes its dimension at the last position, which is the total where the
// dimension has one. For sizes 3 and 4, mask 2 picks index 3 of the second dimension, base offset
// 9.
CategoryDims CategoryDims::fixLast(const CategoryDims& source, uint32_t mask) {
  std::vector<int32_t> indexes(static_cast<size_t>(source.dimCount_), -1);
  // The mask has 32 bits, and shifting it by 32 or more is undefined; later dimensions are kept.
  for (int32_t k = 0; k < source.dimCount_ && k < 32; ++k) {
    if ((mask >> k) & 1u) indexes[static_cast<size_t>(k)] = source.size(k) - 1;
  }
  return select(source, indexes);
}

// On success the caller's reference to the label passes to this object. On failure nothing here
// has changed and the caller still owns the label, so it must release it.
bool CategoryDims::addDimension(int32_t size, int32_t flags, DimLabelInfo* label) {
  // A product test, not a quotient: a size of 0 must not divide.
  if (size <= 0 || int64_t{cellCount_} * size > std::numeric_limits<int32_t>::max()) return false;
  const int32_t d = dimCount_;
  CategoryDims grown;
  if (!grown.makeBlock(d + 1)) return false;
  const bool first = (flags & binflag::kFirst) != 0;
  const int32_t at = first ? 0 : d;
  // Here j runs over the new places and k over the old ones; the place of the new dimension is
  // skipped and filled after the loop.
  for (int32_t k = 0, j = 0; j <= d; ++j) {
    if (j == at) continue;
    grown.sizes()[j] = sizes()[k];
    grown.dimFlags()[j] = dimFlags()[k];
    grown.labels()[j] = labels()[k];
    ++k;
  }
  grown.sizes()[at] = size;
  grown.dimFlags()[at] = flags;
  grown.labels()[at] = label;
  if (first) {
    grown.strides()[0] = 1;
    for (int32_t k = 0; k <= d; ++k) {
      // Without dimensions there is no block to read a stride from, so the implied stride of 1 is
      // used. A new first dimension spreads the old ones: sizes 3 and 4 with strides 1, 3, 12 and
      // a new size of 2 give 1, 2, 6, 24.
      const int32_t old = d == 0 ? 1 : strides()[k];
      grown.strides()[k + 1] = static_cast<int32_t>(int64_t{old} * size);
    }
  } else {
    for (int32_t k = 0; k <= d; ++k) grown.strides()[k] = d == 0 ? 1 : strides()[k];
    // A dimension added at the end leaves the old strides alone: 1, 3, 12 and a new size of 2 give
    // 1, 3, 12, 24.
    grown.strides()[d + 1] = static_cast<int32_t>(int64_t{grown.strides()[d]} * size);
  }
  grown.cellCount_ = cellCount_ * size;
  grown.baseOffset_ = baseOffset_;
  // The grown dims take over this one's label references (and the new one).
  block_ = grown.block_;
  cellCount_ = grown.cellCount_;
  dimCount_ = grown.dimCount_;
  // A count of 0 keeps the destructor of grown from releasing the labels that now belong to this
  // object.
  grown.dimCount_ = 0;
  return true;
}

bool CategoryDims::addColumnDimension(const vmatrix& columns, int32_t statistic, double probability,
                                      int32_t flags) {
  auto* label = new NvMatrixColumnLabels(columns, statistic, probability);
  if (!addDimension(columns.columnCount(), flags, label)) {
    // addDimension did not take the label over, so the reference from its creation is given up
    // here.
    label->release();
    return false;
  }
  return true;
}

bool CategoryDims::addSeriesDimension(const series& s, int32_t first, int32_t last, int32_t method,
                                      int32_t binCount, std::span<const double> edges, int32_t flags,
                                      std::vector<int32_t>& cellIds) {
  if (threadErrorPending()) return false;
  // Cuts the range to the series: first = -5 becomes 0, and a last beyond the end becomes the last
  // observation. A range with nothing left fails without setting an error.
  first = std::max(first, 0);
  last = std::min(last, s.obsCount() - 1);
  if (last < first) return false;
  std::vector<int32_t> observations(static_cast<size_t>(last - first + 1));
  for (int32_t i = first; i <= last; ++i) observations[static_cast<size_t>(i - first)] = i;
  return addSeriesDimension(s, observations, method, binCount, edges, flags, cellIds);
}

// Classifies the kept observations, adds position times cellCount_ to their cell codes and appends
// the matching dimension with its label. The work is done on a copy, so on failure the codes
// already in cellIds keep their values, though the list may have grown by zeros.
bool CategoryDims::addSeriesDimension(const series& s, std::span<const int32_t> kept, int32_t method,
                                      int32_t binCount, std::span<const double> edges, int32_t flags,
                                      std::vector<int32_t>& cellIds) {
  if (threadErrorPending()) return false;
  const bool alpha = s.valueKind() == 15 || s.typeCode() == 15;
  // Texts can be grouped by equality but not put into quantiles or ranges, so any other method
  // sets an error for them.
  if (alpha && method != kDistinctValues && method != kAutomatic) {
    threadErrorSet(kAlphaNotBinnableError);
    return false;
  }
  const auto* alphaSeries = alpha ? dynamic_cast<const seriesAlpha*>(&s) : nullptr;
  if (alpha && alphaSeries == nullptr) return false;
  std::vector<int32_t> observations;
  observations.reserve(kept.size());
  // Indexes outside the series are dropped silently; the call fails only when none remains.
  for (int32_t obs : kept)
    if (obs >= 0 && obs < s.obsCount()) observations.push_back(obs);
  if (observations.empty()) return false;
  const auto n = static_cast<int32_t>(observations.size());
  if (static_cast<int32_t>(cellIds.size()) < s.obsCount()) cellIds.resize(static_cast<size_t>(s.obsCount()), 0);
  std::vector<int32_t> ids(cellIds);
  DblVector data = DblVector::overData(s.elements(), s.obsCount());
  IntVector list = IntVector::overData(observations.data(), n);
  IntVector idView = IntVector::overData(ids.data(), static_cast<int32_t>(ids.size()));
  const bool plainNumbers = showsPlainNumbers(s);
  // The dimension and its label are built from this copy, not from flags, so both describe the
  // positions as the classifier left them.
  int32_t classifierFlags = flags;
  int32_t size = 0;
  DimLabelInfo* label = nullptr;
  if (method == kDistinctValues || method == kAutomatic) {
    // Keeps the cell count times the number of groups within 32 bits, the same bound that
    // addDimension tests.
    int32_t limit = std::numeric_limits<int32_t>::max() / cellCount_;
    // In automatic mode, plain numbers stay distinct only while the groups are few for the data:
    // half the observations, but at least 5 and at most 100. 7 observations allow 5 groups, 60
    // allow 30 and 1000 allow 100.
    if (method == kAutomatic && plainNumbers) limit = std::min(limit, std::clamp((n + 1) / 2, 5, 100));
    std::vector<uint8_t> markers;
    int32_t groups = 0;
    if (alphaSeries != nullptr) {
      // Texts group by their fixed-width cells; the empty text is the NA.
      const StrnVector texts = StrnVector::overData(const_cast<char*>(alphaSeries->cellBuffer()),
                                                    alphaSeries->cellWidth(), alphaSeries->obsCount());
      groups = categoriesFromTexts(idView, nullptr, texts, list, markers, classifierFlags, limit, cellCount_);
    } else {
      groups = categoriesFromValues(idView, nullptr, data, list, markers, classifierFlags, limit, cellCount_);
    }
    if (groups <= limit) {
      size = groups;
      // One representative observation per value position, in position order.
      const bool naFirst = (classifierFlags & binflag::kNAFirst) != 0;
      const bool naPosition = (classifierFlags & binflag::kNAPosition) != 0 ||
                              (classifierFlags & binflag::kNAFormed) != 0;
      const int32_t total = (classifierFlags & binflag::kTotal) != 0 ? 1 : 0;
      // NA and total positions have no representative value. A size of 6 with both leaves 4
      // values.
      const int32_t valueCount = size - total - (naPosition ? 1 : 0);
      std::vector<int32_t> representatives(static_cast<size_t>(std::max(valueCount, 0)), -1);
      for (int32_t obs : observations) {
        // Recovers the position from what the classifier added to the code: with 12 cells so far,
        // an old code of 5 and a new one of 41 give (41 - 5) / 12 = 3.
        const int32_t position = (ids[static_cast<size_t>(obs)] - cellIds[static_cast<size_t>(obs)]) / cellCount_;
        const int32_t v = position - (naPosition && naFirst ? 1 : 0);
        // The first observation found for a value supplies its label; later ones do not replace
        // it.
        if (v >= 0 && v < valueCount && representatives[static_cast<size_t>(v)] < 0) {
          representatives[static_cast<size_t>(v)] = obs;
        }
      }
      int32_t labelFlags = classifierFlags | ((naPosition && (classifierFlags & binflag::kNAFormed) == 0) ? binflag::kNAPosition : 0);
      // The representatives leave the NA group out. With kNAFormed still set, the label
      // constructor would overwrite a real value's entry with the NA mark.
      labelFlags &= ~binflag::kNAFormed;
      label = new SeriesOffsetLabels(s, representatives, labelFlags);
    } else if (method == kAutomatic && plainNumbers) {
      // Too many distinct numbers for automatic mode, so five quantiles are used instead. Codes
      // and flags start again from the caller's, since the first attempt may have changed them,
      // and the view is laid over the refilled list.
      method = kQuantiles;
      binCount = 5;
      ids = cellIds;
      idView = IntVector::overData(ids.data(), static_cast<int32_t>(ids.size()));
      classifierFlags = flags;
    } else {
      return false;
    }
  }
  // This is a separate test and not an else branch, because automatic mode can arrive here after
  // changing the method above.
  if (method == kQuantiles) {
    std::vector<int32_t> counts;
    size = categoriesFromQuantiles(idView, nullptr, data, list, counts, binCount, {}, classifierFlags, cellCount_);
    label = new SeriesQuantileLabels(binCount, classifierFlags, s.name());
  } else if (method == kRanges) {
    std::vector<double> edgeList(edges.begin(), edges.end());
    // A negative number asks for that many bins without given edges; otherwise 3 edges make 4
    // bins.
    int32_t bins = edges.empty() ? -binCount : static_cast<int32_t>(edges.size()) + 1;
    double low = 0;
    double high = 0;
    std::vector<int32_t> counts;
    size = categoriesFromRanges(idView, nullptr, data, list, counts, bins, edgeList, low, high, classifierFlags,
                                cellCount_);
    // The range labels derive their bin count from the length of this list, so it must hold
    // exactly the inner edges, one fewer than the bins.
    edgeList.resize(static_cast<size_t>(std::max(bins - 1, 0)));
    if (!edges.empty()) {
      // Given edges leave the outer bounds open; the labels show the data's
      // lowest and highest values there.
      low = INFINITY;
      high = -INFINITY;
      for (int32_t obs : observations) {
        const double v = s.elements()[obs];
        if (std::isnan(v)) continue;
        low = std::min(low, v);
        high = std::max(high, v);
      }
      // No number was found, so both bounds are still at their starting values; the outer bins are
      // shown as open to -Inf and +Inf.
      if (low > high) low = -INFINITY, high = INFINITY;
    }
    label = new SeriesRangeLabels(edgeList, low, high, classifierFlags, s.name());
  }
  // A method that matches no branch ends here with no label. A label that was made but not taken
  // over by addDimension is released.
  if (threadErrorPending() || label == nullptr || !addDimension(size, classifierFlags, label)) {
    if (label != nullptr) label->release();
    return false;
  }
  // Replaced only once the dimension is in place, so codes and dimensions always change together.
  cellIds = std::move(ids);
  return true;
}

// Product of the sizes of the dimensions whose selection matches the polarity. Sizes 3, 4, 2 with
// selection 1, 0, 1 give 6 for true and 4 for false. Dimensions past the end of the selection
// count in neither case, and with no match the result is 1.
int32_t CategoryDims::selectedCellCount(std::span<const uint8_t> selection, bool polarity) const {
  int64_t cells = 1;
  for (int32_t k = 0; k < dimCount_ && k < static_cast<int32_t>(selection.size()); ++k) {
    if ((selection[static_cast<size_t>(k)] != 0) == polarity) cells *= size(k);
  }
  return static_cast<int32_t>(cells);
}

// Runs each dimension from 0 to its last position with the stored strides, so dimensions made by
// select step through the cells of the source table. baseOffset_ is not included.
MultiIndexCounter CategoryDims::counter() const {
  std::vector<MultiIndexCounter::Dimension> dims;
  for (int32_t k = 0; k < dimCount_; ++k) {
    MultiIndexCounter::Dimension dim;
    dim.first = 0;
    dim.last = size(k) - 1;
    dim.stride = stride(k);
    dims.push_back(dim);
  }
  return MultiIndexCounter(std::move(dims));
}

MultiIndexCounter CategoryDims::counterRestricted(int32_t k, int32_t first, int32_t last) const {
  MultiIndexCounter c = counter();
  c.restrict(k, first, last);
  return c;
}

// The total takes the last position of a dimension that has one, and a single dimension standing
// there is enough.
bool CategoryDims::isTotalCell(const MultiIndexCounter& c) const {
  const auto& dims = c.dimensions();
  for (int32_t k = 0; k < dimCount_ && k < static_cast<int32_t>(dims.size()); ++k) {
    if ((flags(k) & binflag::kTotal) != 0 && dims[static_cast<size_t>(k)].current == size(k) - 1) return true;
  }
  return false;
}

// Collects the values whose cell code agrees with the counter in every dimension that is not at
// its total. For sizes 3, 4, 2 at positions 2, 3, 1 with the second at its total, the runs demand
// code % 3 == 2 and (code / 12) % 2 == 1; code 17 matches.
int32_t CategoryDims::gatherCellMembers(std::vector<double>& out, std::span<const double> values,
                                        std::span<const int32_t> cellCodes, const MultiIndexCounter& c) const {
  struct Run {
    int64_t below = 1;  // product of the sizes before the run
    int64_t span = 1;   // product of the run's sizes
    int64_t index = 0;  // the run's combined index
  };
  std::vector<Run> runs;
  const auto& dims = c.dimensions();
  int64_t below = 1;
  bool inRun = false;
  for (int32_t k = 0; k < dimCount_ && k < static_cast<int32_t>(dims.size()); ++k) {
    const int32_t current = dims[static_cast<size_t>(k)].current;
    const bool total = (flags(k) & binflag::kTotal) != 0 && current == size(k) - 1;
    if (total) {
      // A total accepts every position, so it gives no condition and ends the run; dimensions
      // behind it need their own divisor.
      inRun = false;
    } else {
      if (!inRun) runs.push_back(Run{below, 1, 0});
      Run& run = runs.back();
      // Neighbouring dimensions merge into one test: sizes 3 and 4 at positions 2 and 1 give index
      // 2 + 1 * 3 = 5 in a span of 12.
      run.index += current * run.span;
      run.span *= size(k);
      inRun = true;
    }
    // Grows for total dimensions too, since they take up room in the cell code all the same.
    below *= size(k);
  }
  out.clear();
  const size_t n = std::min(values.size(), cellCodes.size());
  for (size_t i = 0; i < n; ++i) {
    bool match = true;
    for (const Run& run : runs) {
      if ((cellCodes[i] / run.below) % run.span != run.index) {
        match = false;
        break;
      }
    }
    if (match) out.push_back(values[i]);
  }
  return static_cast<int32_t>(out.size());
}

void CategoryDims::aggregateCells(std::vector<double>& result, std::span<const double> values,
                                  std::span<const int32_t> observations, std::span<const int32_t> cellCodes,
                                  const ContractionSpec& spec, uint32_t mask) const {
  // Every cell starts as NA, so a cell that cellStatistics does not write keeps that value.
  result.assign(static_cast<size_t>(cellCount_), NA);
  std::vector<int32_t> counts(static_cast<size_t>(cellCount_), 0);
  std::vector<int32_t> grouped(cellCodes.size(), 0);
  std::vector<int32_t> sizeList(sizes(), sizes() + dimCount_);
  std::vector<int32_t> flagList(dimFlags(), dimFlags() + dimCount_);
  DblVector out = DblVector::overData(result.data(), cellCount_);
  // The kernel only reads these views; they sit over the caller's data.
  const DblVector in =
      DblVector::overData(const_cast<double*>(values.data()), static_cast<int32_t>(values.size()));
  const IntVector codeView =
      IntVector::overData(const_cast<int32_t*>(cellCodes.data()), static_cast<int32_t>(cellCodes.size()));
  const IntVector rowView =
      IntVector::overData(const_cast<int32_t*>(observations.data()), static_cast<int32_t>(observations.size()));
  IntVector countView = IntVector::overData(counts.data(), cellCount_);
  IntVector groupedView = IntVector::overData(grouped.data(), static_cast<int32_t>(grouped.size()));
  const IntVector sizeView = IntVector::overData(sizeList.data(), dimCount_);
  const IntVector flagView = IntVector::overData(flagList.data(), dimCount_);
  // An empty observation list is handed over as a null pointer, not as an empty view, and so are
  // sizes and flags without dimensions. The counts and grouped codes are working lists that end
  // with this call.
  cellStatistics(out, in, observations.empty() ? nullptr : &rowView, codeView, spec, countView, groupedView,
                 dimCount_ > 0 ? &sizeView : nullptr, dimCount_ > 0 ? &flagView : nullptr, mask);
}

// Joins the titles or full labels of the dimensions marked in use, which must have an entry for
// every dimension. Writing stops at the first piece that does not fit, so later and shorter pieces
// are not tried.
int32_t CategoryDims::composeLabels(char* buffer, int32_t capacity, const MultiIndexCounter& c,
                                    const std::vector<bool>& use, bool titlesOnly, int32_t flags,
                                    int32_t mask) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  const auto& dims = c.dimensions();
  const bool reverse = (flags & dimflag::kReverseOrder) != 0;
  const std::string_view joint = (flags & dimflag::kBlankSeparated) != 0 ? " " : ", ";
  int32_t length = 0;
  std::vector<char> piece(static_cast<size_t>(capacity));
  for (int32_t i = 0; i < dimCount_; ++i) {
    const int32_t k = reverse ? dimCount_ - 1 - i : i;
    const DimLabelInfo* l = label(k);
    if (l == nullptr || !use[static_cast<size_t>(k)] || k >= static_cast<int32_t>(dims.size())) continue;
    // The mask blocks flags set on the dimension itself; the caller's flags always get through.
    const int32_t pieceFlags = flags | (dimFlags()[k] & ~mask);
    const int32_t n = titlesOnly ? l->title(piece.data(), capacity, pieceFlags)
                                 : l->fullLabel(piece.data(), capacity, dims[static_cast<size_t>(k)].current,
                                                pieceFlags);
    const int32_t before = length;
    if (length > 0 && !appendText(buffer, capacity, length, joint)) break;
    if (!appendText(buffer, capacity, length, std::string_view(piece.data(), static_cast<size_t>(n)))) {
      // Takes back the joint that was already written, so the text never ends in it because of a
      // piece that did not fit.
      length = before;
      buffer[length] = '\0';
      break;
    }
  }
  return length;
}

int32_t CategoryDims::cellLabel(char* buffer, int32_t capacity, const MultiIndexCounter& c, int32_t flags,
                                int32_t mask) const {
  return composeLabels(buffer, capacity, c, std::vector<bool>(static_cast<size_t>(dimCount_), true), false, flags,
                       mask);
}

// Dimensions past the end of the selection are left out.
int32_t CategoryDims::cellLabelSelected(char* buffer, int32_t capacity, const MultiIndexCounter& c,
                                        std::span<const uint8_t> selection, int32_t flags, int32_t mask) const {
  std::vector<bool> use(static_cast<size_t>(dimCount_), false);
  for (int32_t k = 0; k < dimCount_ && k < static_cast<int32_t>(selection.size()); ++k) {
    use[static_cast<size_t>(k)] = selection[static_cast<size_t>(k)] != 0;
  }
  return composeLabels(buffer, capacity, c, use, false, flags, mask);
}

// Builds a caption from the series dimension, then " by " with the titles of the grouping
// dimensions, then " for " with the full labels of the fixed ones. With statistic 0, several
// columns and a second grouping dimension titled "sex", it reads "Means by sex".
int32_t CategoryDims::cellCaption(char* buffer, int32_t capacity, const MultiIndexCounter& c,
                                  std::span<const uint8_t> selection, bool polarity,
                                  std::span<const uint8_t> grouping, bool groupPolarity, int32_t flags,
                                  int32_t mask) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  const bool reverse = (flags & dimflag::kReverseOrder) != 0;
  int32_t seriesDim = -1;
  for (int32_t i = 0; i < dimCount_; ++i) {
    const int32_t k = reverse ? dimCount_ - 1 - i : i;
    // If several dimensions qualify, the last one met is used, so kReverseOrder changes the
    // choice.
    if (label(k) != nullptr && label(k)->isSeriesDimension(1)) seriesDim = k;
  }
  auto picked = [](std::span<const uint8_t> bytes, int32_t k, bool wanted) {
    return k < static_cast<int32_t>(bytes.size()) && (bytes[static_cast<size_t>(k)] != 0) == wanted;
  };
  std::vector<bool> isFor(static_cast<size_t>(dimCount_), false);
  std::vector<bool> isBy(static_cast<size_t>(dimCount_), false);
  int32_t byCount = 0;
  for (int32_t k = 0; k < dimCount_; ++k) {
    isFor[static_cast<size_t>(k)] = picked(selection, k, polarity);
    // Without a grouping list, every dimension that is not fixed becomes a grouping one if
    // groupPolarity is set, and none does otherwise.
    isBy[static_cast<size_t>(k)] = !grouping.empty() ? picked(grouping, k, groupPolarity)
                                                     : !isFor[static_cast<size_t>(k)] && groupPolarity;
    if (isBy[static_cast<size_t>(k)]) ++byCount;
  }
  // With no series dimension, or one that is neither fixed nor grouping, there is nothing to build
  // the caption around, and the usual cell label is written instead.
  if (seriesDim < 0 || (!isFor[static_cast<size_t>(seriesDim)] && !isBy[static_cast<size_t>(seriesDim)])) {
    if (!selection.empty()) return cellLabelSelected(buffer, capacity, c, selection, flags, mask);
    return cellLabel(buffer, capacity, c, flags, mask);
  }
  int32_t length = 0;
  std::vector<char> piece(static_cast<size_t>(capacity));
  const DimLabelInfo& s = *label(seriesDim);
  const int32_t seriesFlags = flags | (dimFlags()[seriesDim] & ~mask);
  if (isFor[static_cast<size_t>(seriesDim)]) {
    const int32_t n = s.valueLabel(piece.data(), capacity, c.dimensions()[static_cast<size_t>(seriesDim)].current,
                                   seriesFlags | (size(seriesDim) == 1 ? dimflag::kStatisticForm : 0));
    (void)appendText(buffer, capacity, length, std::string_view(piece.data(), static_cast<size_t>(n)));
  } else if (byCount > 1 || s.isSeriesDimension(2)) {
    const int32_t n = s.title(piece.data(), capacity, seriesFlags | dimflag::kStatisticForm);
    (void)appendText(buffer, capacity, length, std::string_view(piece.data(), static_cast<size_t>(n)));
  }
  std::vector<bool> others = isBy;
  // The series dimension has already been written in front, so it is removed from both lists
  // before they are composed.
  others[static_cast<size_t>(seriesDim)] = false;
  if (std::find(others.begin(), others.end(), true) != others.end()) {
    // Titles only, because a grouping dimension stands for all its positions and not for the
    // counter's current one.
    const int32_t n = composeLabels(piece.data(), capacity, c, others, true, flags, mask);
    if (appendText(buffer, capacity, length, " by ")) {
      (void)appendText(buffer, capacity, length, std::string_view(piece.data(), static_cast<size_t>(n)));
    }
  }
  others = isFor;
  others[static_cast<size_t>(seriesDim)] = false;
  if (std::find(others.begin(), others.end(), true) != others.end()) {
    const int32_t n = composeLabels(piece.data(), capacity, c, others, false, flags, mask);
    if (appendText(buffer, capacity, length, " for ")) {
      (void)appendText(buffer, capacity, length, std::string_view(piece.data(), static_cast<size_t>(n)));
    }
  }
  return length;
}

}  // namespace tamrix
