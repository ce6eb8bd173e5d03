#pragma once
// The cell map of a tabulation: an ObsIndexMap whose dimensions carry a
// name and whose categories carry a label (CategoryLabel), as frequency
// tables, cross-tabulations and statistics by classification show them.
//
// Dimensions come from the distinct values of a numeric or alpha series
// (category 0 is always the NA or empty-text category, present even when no
// observation falls in it), from equal-width bins of a numeric series, or
// from consecutive groups of observations. Labels are kept in dimension
// order: dimension d's labels start at the sum of the sizes before d, and
// label k of dimension d is category k of it.
//
// Failures go to the thread's error record. A builder does nothing while an
// error is pending; a dimension that would pass the int32 cell range is
// error 628 and leaves map, names and labels unchanged.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabulation/obs_index_map.h"

namespace tamrix {

class DblVector;
class SampleObservations;
class StrnVector;
class ValueLabelLookup;
class vstring;

// Error 56: a program tabulates more distinct values than the first limit.
inline constexpr int32_t kTooManyUniqueValuesError = 56;
// The limits every tabulation passes to confirmCellCount.
inline constexpr int32_t kCellCountFirstLimit = 10000;
inline constexpr int32_t kCellCountSecondLimit = 100000;

// Kinds of category labels.
enum CategoryLabelKind : int32_t {
  kLabelInteger = 0,    // an integer value ("NA" for NA)
  kLabelFormatted = 1,  // a value shown with a display format
  kLabelInterval = 2,   // [lower, upper)
  kLabelText = 3,       // a text
};

struct CategoryLabel {
  int32_t kind = kLabelInteger;
  int16_t displayFormat = -9;
  double value = 0.0;  // the value, or the lower bound of an interval
  double upper = 0.0;  // the upper bound of an interval
  std::string text;

  void set(int32_t newKind, double newValue, double newUpper, int16_t format);
  // A text label of `length` characters; a text of two or more characters
  // whose first is NUL (the empty cell of a wide alpha series) reads
  // "<blank>".
  void setText(const char* chars, int32_t length);
  // The label as shown, in a temporary of the calling thread.
  vstring& displayText() const;
  // Integer and text labels sit on the left of their cell.
  bool leftAligned() const { return kind == kLabelInteger || kind == kLabelText; }
};

// The data of a series that classifies: numbers or fixed-width texts, the
// series' display format word and its value map (null for none).
struct CategorySource {
  const DblVector* numbers = nullptr;
  const StrnVector* texts = nullptr;
  int16_t displayFormat = -9;
  const ValueLabelLookup* valueMap = nullptr;
};

class TabulationMap : public ObsIndexMap {
 public:
  explicit TabulationMap(int32_t observationCount) : ObsIndexMap(observationCount) {}
  // One entry per observation of a page of observationCount observations:
  // 0 where the sample includes the observation, -1 elsewhere.
  TabulationMap(SampleObservations& sample, int32_t observationCount);

  const CategoryLabel& label(int32_t d, int32_t k) const;
  const std::string& dimensionName(int32_t d) const { return names_[static_cast<size_t>(d)]; }
  int32_t labelCount() const { return static_cast<int32_t>(labels_.size()); }
  // The index of the first label of dimension d.
  int32_t firstLabelOf(int32_t d) const;

  // A dimension of the distinct values of the source over the included
  // observations, ascending, category 0 the NA (empty) category. False, and
  // nothing changed, on an error (628, a source without data or shorter than
  // the map).
  bool addSeriesDimension(const CategorySource& source, std::string_view name);
  // Equal-width bins (1, 2 or 5 times a power of ten) for about targetBins
  // bins over the range of the included values; category 0 is NA, the others
  // are labelled by their intervals.
  bool addBinnedDimension(const DblVector& values, int32_t targetBins, std::string_view name);
  // Consecutive groups of observations of the given sizes; group g is
  // category g (zeroBased) or g + 1, labelled by the category number. The
  // empty category 0 of a dimension that is not zero-based reads "NA".
  bool addGroupDimension(std::span<const int32_t> groupSizes, bool zeroBased, std::string_view name);

  void removeLabelledDimension(int32_t d);
  void removeLabelledCategory(int32_t d, int32_t k);
  // Removes every category without an observation, the highest first.
  void dropEmptyCategories();
  // Removes category 0 of every dimension (its observations are excluded).
  void dropNACategories();

  // Asks before a table of more cells than firstLimit is built: in a program
  // error 56; interactively a yes/no question, and after Yes a second one
  // above secondLimit. No is error 999. True when the table may be built.
  bool confirmCellCount(int32_t firstLimit, int32_t secondLimit, std::string_view subject);

 private:
  bool mayBuild() const;
  std::vector<std::string> names_;
  std::vector<CategoryLabel> labels_;
};

// The check every tabulation makes before it builds its table, with the
// limits 10,000 and 100,000: skipped when a program gave NOLIMIT.
bool confirmTabulationSize(TabulationMap& map, std::string_view subject, bool noLimit);

}  // namespace tamrix
