/*
 * Builds a cross-classification of the observations dimension by dimension and keeps readable
 * labels beside the codes of the base ObsIndexMap. The constructor marks the included
 * observations, each add method lets the base class form the categories and then appends a name
 * and one label per category, and the layout code reads them back through label and dimensionName.
 * The labels lie in one flat vector, dimension after dimension, so its length has to stay the sum
 * of the level counts. The add methods therefore touch names and labels only after the base class
 * has succeeded, and the remove and drop methods change both sides together.
 */
#include "tabulation/tabulation_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/sample_observations.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/value_label_lookup.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {
namespace {

// The copy into a std::string supplies the terminating null that a string_view need not have.
vstring& temporaryOf(std::string_view text) {
  vstring& out = nextTempString();
  out = vstring(std::string(text).c_str());
  return out;
}

// An interval bound: u * index * 10^exponent, divided by 10^-exponent for a
// negative exponent so that decimal bounds come out exact.
double binBound(int32_t step, double index, int32_t exponent) {
  // Step 1, index 3 and exponent -1 give 3/10 = 0.3, where 3 * 0.1 would give 0.30000000000000004.
  if (exponent >= 0) return step * index * std::pow(10.0, exponent);
  return step * index / std::pow(10.0, -exponent);
}

bool isWhole(double x) { return std::floor(x) == x; }

// The code -9 stands for no format of its own: the program's default word.
int16_t effectiveWord(int16_t word) {
  if (word != -9) return word;
  DisplayFormat format;
  format.init();
  return format.numberWord;
}

// A formatted value without the blanks that pad it to a column.
vstring& trimmedTemporary(const char* text) {
  std::string_view view(text);
  while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return temporaryOf(view);
}

}  // namespace

void CategoryLabel::set(int32_t newKind, double newValue, double newUpper, int16_t format) {
  kind = newKind;
  value = newValue;
  upper = newUpper;
  displayFormat = format;
}

void CategoryLabel::setText(const char* chars, int32_t length) {
  kind = kLabelText;
  // An entry of width 2 or more that starts with a null is shown as <blank>. Shorter ones, such as
  // the length 0 passed for an unused empty category, keep an empty text.
  if (length >= 2 && chars != nullptr && chars[0] == '\0') {
    text = "<blank>";
    return;
  }
  text.clear();
  // Stops at the first null, because an entry may be shorter than its fixed width and is then not
  // terminated at a known place.
  for (int32_t i = 0; chars != nullptr && i < length && chars[i] != '\0'; ++i) text.push_back(chars[i]);
}

vstring& CategoryLabel::displayText() const {
  switch (kind) {
    case kLabelInteger: {
      // NaN has to be handled before the range test: it compares false with both limits and would
      // reach the cast to int32_t, which is undefined for it.
      if (std::isnan(value)) return temporaryOf("NA");
      // Values outside the int32_t range, infinities included, cannot be cast and go through the
      // number formatter.
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return trimmedTemporary(formatValueByDisplayCode(value, effectiveWord(-9), false));
      return temporaryOf(std::to_string(static_cast<int32_t>(value)));
    }
    case kLabelFormatted:
      return trimmedTemporary(formatValueByDisplayCode(value, effectiveWord(displayFormat), false));
    // The bracket and the parenthesis state the rule: the lower bound belongs to the interval, the
    // upper one to the next.
    case kLabelInterval: {
      char low[40];
      char high[40];
      formatCNumber(low, sizeof low, cformat::kTwelveDigits, value);
      formatCNumber(high, sizeof high, cformat::kTwelveDigits, upper);
      return temporaryOf("[" + std::string(low) + ", " + high + ")");
    }
    default: return temporaryOf(text);
  }
}

// Code -1 excludes an observation, and code 0 puts it into the single cell of a map that has no
// dimensions yet. Without an observation index the sample is the range from first to last, both
// inclusive, cut to the observations of the map.
TabulationMap::TabulationMap(SampleObservations& sample, int32_t observationCount)
    : ObsIndexMap(observationCount) {
  for (int32_t obs = 0; obs < observationCount; ++obs) setCode(obs, -1);
  const int32_t* index = sample.hasObservationIndex() ? sample.observationIndex() : nullptr;
  if (index != nullptr) {
    for (int32_t i = 0; i < sample.includedCount(); ++i)
      if (index[i] >= 0 && index[i] < observationCount) setCode(index[i], 0);
    return;
  }
  for (int32_t obs = std::max(sample.firstObservation(), 0);
       obs <= sample.lastObservation() && obs < observationCount && sample.includedCount() > 0; ++obs)
    setCode(obs, 0);
}

const CategoryLabel& TabulationMap::label(int32_t d, int32_t k) const {
  return labels_[static_cast<size_t>(firstLabelOf(d) + k)];
}

// With levels 3, 4 and 2, the labels of dimension 2 start at 3 + 4 = 7.
int32_t TabulationMap::firstLabelOf(int32_t d) const {
  int32_t first = 0;
  for (int32_t e = 0; e < d && e < dimensionCount(); ++e) first += levels()[static_cast<size_t>(e)];
  return first;
}

// A failed size check leaves the thread error set, so further add calls also return false while it
// is pending.
bool TabulationMap::mayBuild() const { return !threadErrorPending(); }

bool TabulationMap::addSeriesDimension(const CategorySource& source, std::string_view name) {
  if (!mayBuild()) return false;
  const bool numeric = source.numbers != nullptr;
  // The series has to cover every observation of the map, not only the included ones, because
  // entries are read by observation number.
  if ((numeric && source.numbers->length < size()) ||
      (!numeric && (source.texts == nullptr || source.texts->count < size()))) {
    threadErrorSet(kSortSizeMismatchError);
    return false;
  }
  // The included observations in page order, sorted by the series.
  std::vector<int32_t> included;
  for (int32_t obs = 0; obs < size(); ++obs)
    if (code(obs) >= 0) included.push_back(obs);
  MultiKeySort sort = MultiKeySort::fromIntVector(
      IntVector::overData(included.data(), static_cast<int32_t>(included.size())));
  if (numeric)
    sort.addKey(*source.numbers, false, kTiesAsSorted);
  else
    sort.addTextKey(source.texts->data, source.texts->width, false, kTiesAsSorted);
  if (threadErrorPending()) return false;

  auto isEmptyEntry = [&](int32_t obs) {
    return numeric ? std::isnan((*source.numbers)[obs]) : source.texts->isEmptyAt(obs);
  };
  // Missing entries sort to the front, so the first sorted entry tells whether there are any.
  const bool firstIsEmpty = sort.entryCount() > 0 && isEmptyEntry(sort.entryAt(0));
  // Taken before the labels grow; it is where the labels of the new dimension begin.
  const int32_t first = static_cast<int32_t>(labels_.size());
  if (!addDimensionFromSortRuns(sort, firstIsEmpty)) return false;
  const int32_t categories = levels().back();
  names_.emplace_back(name);
  labels_.resize(labels_.size() + static_cast<size_t>(categories));

  // One representative entry per run, in run order.
  std::vector<int32_t> representatives;
  // A positive break level marks the last entry of a run. For the sorted values NA, 3, 3, 7 the
  // breaks are at 0, 2 and 3, and the runs start at 0, 1 and 3.
  for (int32_t p = 0, start = 0; p < sort.entryCount(); ++p) {
    if (sort.breakLevel(p) > 0) {
      representatives.push_back(sort.entryAt(start));
      start = p + 1;
    }
  }
  // Category 0 is reserved for missing entries even when there are none. Then the runs start at
  // category 1 and label 0 is set by hand: 3, 3, 7 gives the labels NA, 3 and 7.
  const int32_t shift = firstIsEmpty ? 0 : 1;
  // This pointer is valid only because the resize is already done.
  CategoryLabel* out = labels_.data() + first;
  if (numeric) {
    const DblVector& v = *source.numbers;
    if (source.valueMap != nullptr) {
      if (shift == 1) out[0].setText("NA", 2);
      for (size_t r = 0; r < representatives.size(); ++r) {
        const vstring& text =
            valueText(v[representatives[r]], effectiveWord(source.displayFormat), false, source.valueMap);
        out[r + shift].setText(text.view().data(), text.length());
      }
    } else {
      bool formatted = source.displayFormat != -9 && isDateFormatWord(source.displayFormat);
      if (shift == 1) out[0].set(kLabelInteger, kNaN, 0.0, source.displayFormat);
      for (size_t r = 0; r < representatives.size(); ++r) {
        const double x = v[representatives[r]];
        // One fractional value switches the whole dimension to formatted labels, so that they all
        // look alike. NaN is left out of the test because it would count as fractional.
        if (!std::isnan(x) && !isWhole(x)) formatted = true;
        out[r + shift].set(kLabelInteger, x, 0.0, source.displayFormat);
      }
      if (formatted)
        for (int32_t k = 0; k < categories; ++k) out[k].kind = kLabelFormatted;
    }
  } else {
    const StrnVector& t = *source.texts;
    if (shift == 1) out[0].setText("", 0);
    for (size_t r = 0; r < representatives.size(); ++r) {
      const int32_t obs = representatives[r];
      if (source.valueMap != nullptr && !t.isEmptyAt(obs)) {
        const int32_t index = source.valueMap->labelIndexOfText(t.textAt(obs));
        // A text without an entry in the value map falls through and is shown as it stands.
        if (index >= 0) {
          const vstring& mapped = source.valueMap->labelAt(index);
          out[r + shift].setText(mapped.view().data(), mapped.length());
          continue;
        }
      }
      out[r + shift].setText(t.data + static_cast<ptrdiff_t>(obs) * t.width, t.width);
    }
  }
  return true;
}

bool TabulationMap::addBinnedDimension(const DblVector& values, int32_t targetBins, std::string_view name) {
  if (!mayBuild()) return false;
  if (values.length < size()) {
    threadErrorSet(kSortSizeMismatchError);
    return false;
  }
  std::vector<double> data(static_cast<size_t>(size()));
  for (int32_t i = 0; i < size(); ++i) data[static_cast<size_t>(i)] = values[i];
  double start = 0;
  int32_t step = 1, exponent = 0, binCount = 0;
  if (!addDimensionAutoBins(data, targetBins, start, step, exponent, binCount)) return false;
  names_.emplace_back(name);
  const int32_t categories = levels().back();
  const size_t first = labels_.size();
  labels_.resize(first + static_cast<size_t>(categories));
  labels_[first].set(kLabelFormatted, kNaN, 0.0, -9);
  // Category 0 holds the missing values, so interval k is category k + 1. With start 2, step 5 and
  // exponent 0 the first interval is [10, 15) and the next [15, 20).
  for (int32_t k = 0; k + 1 < categories; ++k)
    labels_[first + static_cast<size_t>(k) + 1].set(kLabelInterval, binBound(step, start + k, exponent),
                                                    binBound(step, start + k + 1, exponent), -9);
  return true;
}

bool TabulationMap::addGroupDimension(std::span<const int32_t> groupSizes, bool zeroBased,
                                      std::string_view name) {
  if (!mayBuild()) return false;
  if (!addDimensionFromGroupSizes(groupSizes, zeroBased ? 1 : 0)) return false;
  names_.emplace_back(name);
  const int32_t categories = levels().back();
  const size_t first = labels_.size();
  labels_.resize(first + static_cast<size_t>(categories));
  // The label equals the category number, except that category 0 stands for NA when the groups
  // count from 1.
  for (int32_t k = 0; k < categories; ++k)
    labels_[first + static_cast<size_t>(k)].set(kLabelInteger, (!zeroBased && k == 0) ? kNaN : k, 0.0, -9);
  return true;
}

void TabulationMap::removeLabelledDimension(int32_t d) {
  if (d < 0 || d >= dimensionCount()) return;
  // Position and count have to be read before removeDimension changes the levels they are computed
  // from.
  const int32_t first = firstLabelOf(d);
  const int32_t count = levels()[static_cast<size_t>(d)];
  removeDimension(d);
  labels_.erase(labels_.begin() + first, labels_.begin() + first + count);
  names_.erase(names_.begin() + d);
}

void TabulationMap::removeLabelledCategory(int32_t d, int32_t k) {
  if (d < 0 || d >= dimensionCount() || k < 0 || k >= levels()[static_cast<size_t>(d)]) return;
  // As above, the index is valid only for the levels before the removal.
  const int32_t index = firstLabelOf(d) + k;
  removeCategory(d, k);
  labels_.erase(labels_.begin() + index);
}

void TabulationMap::dropEmptyCategories() {
  for (int32_t d = 0; d < dimensionCount(); ++d) {
    std::vector<int32_t> counts(static_cast<size_t>(levels()[static_cast<size_t>(d)]));
    countsPerLevel(counts, d);
    // Runs downwards so that a removal does not shift the categories still to be tested. The
    // counts need no refresh, since only empty categories go.
    for (int32_t k = static_cast<int32_t>(counts.size()) - 1; k >= 0; --k)
      if (counts[static_cast<size_t>(k)] == 0) removeLabelledCategory(d, k);
  }
}

void TabulationMap::dropNACategories() {
  // The old level counts are copied because dropZeroLevels changes them, while labels_ is still
  // laid out by them. Levels 3 and 4 keep the labels 1, 2, 4, 5 and 6.
  std::vector<int32_t> sizes(levels().begin(), levels().end());
  dropZeroLevels();
  std::vector<CategoryLabel> kept;
  size_t first = 0;
  for (int32_t s : sizes) {
    for (int32_t k = 1; k < s; ++k) kept.push_back(std::move(labels_[first + static_cast<size_t>(k)]));
    first += static_cast<size_t>(s);
  }
  labels_ = std::move(kept);
}

bool TabulationMap::confirmCellCount(int32_t firstLimit, int32_t secondLimit, std::string_view subject) {
  const int32_t c = cells();
  if (c <= firstLimit) return true;
  // A running program is not asked; exceeding the first limit is an error there at once.
  if (commandProcessorState().programRunning) {
    threadErrorSet(kTooManyUniqueValuesError);
    return false;
  }
  const std::string question = std::string(subject) + " contains " + std::to_string(c) +
                               " unique observations. Do you wish to continue?";
  if (!ui::askYesNo(question)) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  // The second question comes only above the higher limit and after a yes to the first. A no to
  // either ends with the silent stop code.
  if (c > secondLimit &&
      !ui::askYesNo(
          "This procedure may take considerable time. Are your REALLY sure you wish to continue?")) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  return true;
}

bool confirmTabulationSize(TabulationMap& map, std::string_view subject, bool noLimit) {
  // noLimit takes effect only while a program runs; in interactive use the questions are still
  // asked.
  if (noLimit && commandProcessorState().programRunning) return true;
  return map.confirmCellCount(kCellCountFirstLimit, kCellCountSecondLimit, subject);
}

}  // namespace tamrix
