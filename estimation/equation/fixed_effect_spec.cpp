// Record 76, a key column: int16 isAlpha, int32 width; trailing part the
// rows, width bytes each (doubles, reversed in a big-endian file, or texts
// of at most width - 1 characters with their terminator).
// Record 77, an effects table, 26 + 36 k bytes: int16 isRandom, int16 k,
// int32 rowCount, then per key a reference to its name (a text record) and
// one to its column, then a reference to the effects vector.

#include "estimation/equation/fixed_effect_spec.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "estimation/equation/estimate_blocks.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/sample_observations.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {
namespace {

// Raised by applyToSeries and applyByName with a text that names the key series at fault.
constexpr int32_t kEffectError = 1737;
// Two bytes for isAlpha and four for the width. The row count is not stored; readRecord derives it
// from the length of the trailing part.
constexpr int32_t kKeyColumnBytes = 6;
using blockformat::kCentre, blockformat::kLeft;

// Keeps an error that is already pending, so the first cause is the one reported. The result is
// false in both cases, which lets a caller fail and return in one statement.
bool failFixedEffects(int32_t code) {
  if (!threadErrorPending()) threadErrorSet(code);
  return false;
}

// Reduces a text comparison to -1, 0 or 1, the same range compareNumbers returns.
int32_t sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// A total order in which NA equals NA and comes before every number. Plain < and > are both false
// for a NaN, which would make an NA key look equal to any number and let find stop at the wrong
// row.
int32_t compareNumbers(double a, double b) {
  const bool naA = std::isnan(a);
  const bool naB = std::isnan(b);
  if (naA || naB) return naA == naB ? 0 : naA ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// The text ends at its first zero byte or, without one, at the full width. The view points into
// the caller's cell and is valid only as long as that cell is.
std::string_view boundedText(const char* p, int32_t width) {
  if (p == nullptr || width <= 0) return {};
  const void* end = std::memchr(p, '\0', static_cast<size_t>(width));
  return {p, end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - p)
                            : static_cast<size_t>(width)};
}

// An observation outside the series reads as an empty text, so it can match a row whose key is
// empty.
std::string_view seriesText(const seriesAlpha& s, int32_t observation) {
  if (observation < 0 || observation >= s.obsCount()) return {};
  return boundedText(s.cellAddress(observation), s.cellWidth());
}

// Shifting the bits instead of copying the bytes gives the same file on a host of either byte
// order: 1.0 (hex 3FF0000000000000) is stored as six zero bytes, then F0, then 3F.
void storeDoubleLE(uint8_t* p, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(bits >> (8 * k));
}

// The inverse of storeDoubleLE, except that a big-endian file has its most significant byte first,
// so byte k of the value is taken from p[7 - k].
double loadDouble(const uint8_t* p, bool bigEndian) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= uint64_t{p[bigEndian ? 7 - k : k]} << (8 * k);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The observations of the range: the sample's included ones, else all of
// the series.
template <class Visit>
void forEachObservation(const series& target, SampleObservations* sample, Visit visit) {
  // Without a sample the range is the whole of the target series, not of the key series.
  if (sample == nullptr) {
    for (int32_t j = 0; j < target.obsCount(); ++j) visit(j);
    return;
  }
  const int32_t n = sample->includedCount();
  if (n <= 0) return;
  // A sample with an index may have gaps, so its observations are taken from the list and not from
  // the range between first and last.
  if (sample->hasObservationIndex()) {
    const int32_t* index = sample->observationIndex();
    if (index == nullptr) return;
    for (int32_t i = 0; i < n; ++i) visit(index[i]);
    return;
  }
  // With no index the included observations are one unbroken run, both ends included.
  for (int32_t j = sample->firstObservation(); j <= sample->lastObservation(); ++j) visit(j);
}

}  // namespace

// Key columns.

ANVector::ANVector(int32_t rowCount, const series& keys) : rowCount_(std::max(rowCount, 0)) {
  // The class of the series alone decides whether the column holds texts or numbers. The cell
  // width is fixed here from the longest text over all observations, whatever the sample: a
  // longest text of 7 characters gives cells of 8 bytes, and a series of empty texts gives cells
  // of 1.
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&keys)) {
    size_t longest = 0;
    for (int32_t j = 0; j < alpha->obsCount(); ++j) longest = std::max(longest, seriesText(*alpha, j).size());
    isAlpha_ = 1;
    width_ = static_cast<int32_t>(longest) + 1;
  }
  // The product is taken in 64 bits, since rows times width can exceed an int32. Zeroed text cells
  // already read as empty texts; number cells would read as 0, so the loop below marks them NA.
  if (rowCount_ > 0) (void)allocateZeroed(int64_t{rowCount_} * width_);
  if (!isAlpha()) {
    for (int32_t r = 0; r < rowCount_; ++r) setNumber(r, NA);
  }
}

// Null for a row outside the table or a column without a block. The accessors below rely on this
// for their range check.
uint8_t* ANVector::cell(int32_t row) const {
  if (block() == nullptr || row < 0 || row >= rowCount_) return nullptr;
  return reinterpret_cast<uint8_t*>(block()) + int64_t{row} * width_;
}

// The cells as one contiguous array for the sort, or null for a text column. The pointer belongs
// to this column.
const double* ANVector::numberView() const {
  return isAlpha() ? nullptr : reinterpret_cast<const double*>(block());
}

const char* ANVector::textView() const { return isAlpha() ? block() : nullptr; }

// Writes nothing to a number column. A text too long for the cell is cut to leave room for the
// terminator: in a width of 4, "abcde" is kept as "abc". The cell is cleared first so that no tail
// of a longer former text remains.
void ANVector::setText(int32_t row, std::string_view text) {
  uint8_t* p = cell(row);
  if (p == nullptr || !isAlpha()) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(width_ - 1));
  std::memset(p, 0, static_cast<size_t>(width_));
  if (n > 0) std::memcpy(p, text.data(), n);
}

void ANVector::setNumber(int32_t row, double value) {
  uint8_t* p = cell(row);
  if (p == nullptr || isAlpha()) return;
  std::memcpy(p, &value, sizeof value);
}

// Does not test the kind of column, so callers check isAlpha first; on a number column it would
// read the bytes of a double as text.
std::string_view ANVector::textAt(int32_t row) const {
  const uint8_t* p = cell(row);
  return p == nullptr ? std::string_view() : boundedText(reinterpret_cast<const char*>(p), width_);
}

// A text column gives NA here, as does a row out of range.
double ANVector::numberAt(int32_t row) const {
  const uint8_t* p = cell(row);
  if (p == nullptr || isAlpha()) return NA;
  double v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The kind of series must match the kind of column. With the wrong kind, setText or setNumber
// leaves the cell as it was.
void ANVector::setFromSeries(int32_t row, const series& keys, int32_t observation) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&keys)) {
    setText(row, seriesText(*alpha, observation));
  } else {
    setNumber(row, keys.valueAt(observation));
  }
}

// Negative when the observation's key comes before the row's, positive when it comes after. find
// bisects on this sign, so the order used here has to be the order the rows are sorted in. A text
// column compared with a series that is not text treats the observation as an empty text.
int32_t ANVector::compareWithSeries(const series& keys, int32_t observation, int32_t row) const {
  if (isAlpha()) {
    const auto* alpha = dynamic_cast<const seriesAlpha*>(&keys);
    return sign(platform::compareUserText(
        alpha != nullptr ? seriesText(*alpha, observation) : std::string_view(), textAt(row)));
  }
  return compareNumbers(keys.valueAt(observation), numberAt(row));
}

// A deep copy: the new column has its own block. With no rows there is no block to copy.
std::unique_ptr<ANVector> ANVector::copy() const {
  std::unique_ptr<ANVector> out(new ANVector());
  out->isAlpha_ = isAlpha_;
  out->width_ = width_;
  out->rowCount_ = rowCount_;
  if (rowCount_ > 0 && out->allocateZeroed(int64_t{rowCount_} * width_) != nullptr)
    std::memcpy(out->block(), block(), static_cast<size_t>(rowCount_) * width_);
  return out;
}

// Texts go out as the raw cells, terminators included. Numbers are converted one by one so that
// the file does not depend on the byte order of the host. ref stays cleared when an error is
// already pending.
void ANVector::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  diskBuffer record(file, tscxrecord::kKeyColumn, kKeyColumnBytes);
  record.writeInt16(isAlpha_);
  record.writeInt32(width_);
  std::vector<uint8_t> bytes(static_cast<size_t>(rowCount_) * width_);
  if (isAlpha()) {
    if (!bytes.empty()) std::memcpy(bytes.data(), block(), bytes.size());
  } else {
    for (int32_t r = 0; r < rowCount_; ++r) storeDoubleLE(bytes.data() + size_t(r) * 8, numberAt(r));
  }
  (void)record.finish(ref, bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::unique_ptr<ANVector> ANVector::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  const int16_t alpha = record.readInt16();
  const int32_t width = record.readInt32();
  if (threadErrorPending()) return nullptr;
  const ObjRef& ref = record.reference();
  // The trailing length is the only source of the row count: 24 bytes at a width of 8 are 3 rows.
  const int64_t length = ref.trailingSize;
  workIOFile& file = record.file();
  // The block must hold whole rows of a sensible width and lie in the file
  // before anything is taken for it.
  if ((alpha != 0 && alpha != 1) || width < 1 || (alpha == 0 && width != 8) || length < 0 ||
      length % width != 0 || !file.holds(ref.trailingPosition(), length)) {
    failFixedEffects(errorcode::kNotAWorkfile);
    return nullptr;
  }
  std::unique_ptr<ANVector> out(new ANVector());
  out->isAlpha_ = alpha;
  out->width_ = width;
  out->rowCount_ = static_cast<int32_t>(length / width);
  // A column without rows is valid and has no block, so nothing is read or allocated for it.
  if (length == 0) return out;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!file.readAt(ref.trailingPosition(), static_cast<int32_t>(length), bytes.data())) return nullptr;
  if (out->allocateZeroed(length) == nullptr) return nullptr;
  if (alpha != 0) {
    std::memcpy(out->block(), bytes.data(), bytes.size());
    // A text runs at most to the end of its cell.
    for (int32_t r = 0; r < out->rowCount_; ++r) out->cell(r)[width - 1] = 0;
  } else {
    // setNumber stores in the host's byte order, so only the order of the file matters here.
    const bool big = file.isBigEndian();
    for (int32_t r = 0; r < out->rowCount_; ++r)
      out->setNumber(r, loadDouble(bytes.data() + size_t(r) * 8, big));
  }
  return out;
}

// Effects tables.

FixedEffectSpec::FixedEffectSpec(bool isRandom, std::span<const series* const> keys, int32_t rowCount)
    : rowCount_(std::max(rowCount, 0)), isRandom_(isRandom ? 1 : 0) {
  // The assert is gone in a release build, so the count is also limited below and surplus keys are
  // dropped. The pointers in the span must not be null.
  assert(!keys.empty() && keys.size() <= size_t(tscxrecord::kMaxKeys) && "one to eight keys");
  keyCount_ = static_cast<int32_t>(std::min(keys.size(), size_t(tscxrecord::kMaxKeys)));
  for (int32_t k = 0; k < keyCount_; ++k) {
    keys_[size_t(k)] = std::make_unique<ANVector>(rowCount_, *keys[size_t(k)]);
    // The name is kept, not the series. applyByName and effectsTable look it up again on the
    // current page.
    keyNames_[size_t(k)] = keys[size_t(k)]->name();
  }
  effects_ = std::make_unique<Vector>(rowCount_, true, true);
  // A row counts as having no effect until setRow fills it.
  for (int32_t r = 0; r < rowCount_; ++r) setEffect(r, NA);
}

FixedEffectSpec::~FixedEffectSpec() = default;

// NA stands both for a row outside the table and for an effect that was not set.
double FixedEffectSpec::effect(int32_t row) const {
  if (effects_ == nullptr || row < 0 || row >= effects_->elementCount()) return NA;
  return *effects_->elementAddress(0, row);
}

void FixedEffectSpec::setEffect(int32_t row, double value) {
  if (effects_ == nullptr || row < 0 || row >= effects_->elementCount()) return;
  *effects_->elementAddress(0, row) = value;
}

// keys must come in the order given to the constructor. If the span is shorter than the key count,
// the remaining key cells of the row keep their values.
void FixedEffectSpec::setRow(int32_t row, std::span<const series* const> keys, int32_t observation,
                             double value) {
  if (threadErrorPending() || row < 0 || row >= rowCount_) return;
  for (int32_t k = 0; k < keyCount_ && size_t(k) < keys.size(); ++k)
    keys_[size_t(k)]->setFromSeries(row, *keys[size_t(k)], observation);
  setEffect(row, value);
}

// Lexicographic, with the first key weighing most: an observation with keys (2, 1) against a row
// with (2, 3) ties on the first key and gives -1 on the second. The span must hold at least
// keyCount_ series, which is not tested here.
int32_t FixedEffectSpec::compareRow(std::span<const series* const> keys, int32_t observation,
                                    int32_t row) const {
  for (int32_t k = 0; k < keyCount_; ++k) {
    const int32_t c = keys_[size_t(k)]->compareWithSeries(*keys[size_t(k)], observation, row);
    if (c != 0) return c;
  }
  return 0;
}

// Keys are added first to last, the order in which compareRow weighs them. An empty table adds
// none, as its columns have no data to point to. The index describes the rows as they are now, so
// a later setRow calls for a new one.
MultiKeySort FixedEffectSpec::sortIndex() const {
  MultiKeySort sort = MultiKeySort::fromCount(rowCount_, false);
  for (int32_t k = 0; k < keyCount_ && rowCount_ > 0; ++k) {
    const ANVector& column = *keys_[size_t(k)];
    if (column.isAlpha()) {
      sort.addTextKey(column.textView(), column.width(), false, kTiesAsSorted);
    } else {
      sort.addKeyArray(column.numberView(), false, kTiesAsSorted);
    }
  }
  return sort;
}

// Bisection over the sorted rows. Without an index the rows themselves must already be in key
// order. With keys 10, 20, 30, a search for 25 looks at 20, then at 30, and ends with low above
// high: the result is false and value stays NA.
bool FixedEffectSpec::find(std::span<const series* const> keys, int32_t observation,
                           const MultiKeySort* sortIndex, double& value) const {
  value = NA;
  if (threadErrorPending() || keys.size() < size_t(keyCount_)) return false;
  int32_t low = 0;
  int32_t high = rowCount_ - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t row = sortIndex != nullptr ? sortIndex->entryAt(mid) : mid;
    const int32_t c = compareRow(keys, observation, row);
    if (c == 0) {
      // A matching row returns true even when its effect is NA, so a caller can tell it from a key
      // that is not in the table.
      value = effect(row);
      return true;
    }
    if (c < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return false;
}

// Sets each observation to b times its effect plus c times its former value, with a in place of
// the effect where no row matches. With a = 0, b = -1 and c = 1 the effects are subtracted and
// unmatched observations keep their value.
bool FixedEffectSpec::applyToSeries(series& target, std::span<const series* const> keys,
                                    SampleObservations* sample, double a, double b, double c) const {
  if (threadErrorPending()) return false;
  if (keys.size() < size_t(keyCount_)) return failFixedEffects(errorcode::kInternal);
  // All the keys are checked before the first value is written, so a key of the wrong type leaves
  // the target unchanged.
  for (int32_t k = 0; k < keyCount_; ++k) {
    const bool alpha = dynamic_cast<const seriesAlpha*>(keys[size_t(k)]) != nullptr;
    if (alpha != keys_[size_t(k)]->isAlpha()) {
      threadErrorSetWithTexts(kEffectError, vstring(),
                              vstring((keyNames_[size_t(k)] + " is of the wrong type").c_str()));
      return false;
    }
  }
  // Sorted once for the whole run, so each observation costs only a bisection.
  const MultiKeySort index = sortIndex();
  forEachObservation(target, sample, [&](int32_t j) {
    double v = NA;
    // Only a missing row takes a. A row found with an NA effect passes its NA on to the target.
    if (!find(keys, j, &index, v)) v = a;
    v *= b;
    // The test matters for missing data: 0 times NA is NA, so with c at 0 the former value must be
    // left out for an NA observation to receive its effect.
    if (c != 0.0) v += c * target.valueAt(j);
    (void)target.setValueAt(j, v);
  });
  if (threadErrorPending()) return false;
  // Dependents are told once, after the whole range is written, and not at all when an error is
  // pending.
  target.notifyDependents(kUpdateValuesChanged, true);
  return !threadErrorPending();
}

// Resolves the stored key names to series on the current page, then hands over to applyToSeries,
// which checks their types.
bool FixedEffectSpec::applyByName(series& target, SampleObservations* sample, double a, double b,
                                  double c) const {
  if (threadErrorPending()) return false;
  const Page* page = currentPage();
  std::array<const series*, tscxrecord::kMaxKeys> keys{};
  for (int32_t k = 0; k < keyCount_; ++k) {
    const std::string& name = keyNames_[size_t(k)];
    nobject* found = page != nullptr ? page->findObject(vstring(name.c_str()), 0, false) : nullptr;
    // The lookup's own error is dropped so that the message naming the key can take its place. An
    // object of that name that is not a series counts as not found.
    threadErrorClear();
    keys[size_t(k)] = dynamic_cast<const series*>(found);
    if (keys[size_t(k)] == nullptr) {
      threadErrorSetWithTexts(kEffectError, vstring(), vstring((name + " not found").c_str()));
      return false;
    }
  }
  return applyToSeries(target, std::span<const series* const>(keys.data(), size_t(keyCount_)), sample, a, b,
                       c);
}

std::unique_ptr<DenseTable> FixedEffectSpec::effectsTable(bool period) const {
  if (threadErrorPending()) return nullptr;
  auto table = std::make_unique<DenseTable>();
  // Columns are the row number, the keys and the effect. Row 0 holds the headings and effect r
  // stands on row r + 1. With 10 effects 15 rows are made, the effects fill rows 1 to 10, and rows
  // from 12 on are hidden.
  table->constructSized(keyCount_ + 2, rowCount_ + 5, 0, false);
  if (threadErrorPending()) return nullptr;
  const std::string title =
      std::string(period ? "Period " : "Cross-section ") + (isRandom() ? "Random Effects" : "Fixed Effects");
  table->setTitle(vstring(title.c_str()));
  table->setColumnWidth(0, 60);
  const Page* page = currentPage();
  std::array<const series*, tscxrecord::kMaxKeys> keySeries{};
  for (int32_t k = 0; k < keyCount_; ++k) {
    table->setTextCharsJustified(k + 1, 0, keyNames_[size_t(k)].c_str(), kCentre);
    nobject* found =
        page != nullptr ? page->findObject(vstring(keyNames_[size_t(k)].c_str()), 0, false) : nullptr;
    threadErrorClear();
    const auto* s = dynamic_cast<const series*>(found);
    const bool alpha = dynamic_cast<const seriesAlpha*>(s) != nullptr;
    // The series only lends its value labels and number format. If it is gone, or is now of the
    // other type, the pointer is null and the stored keys are shown plainly.
    keySeries[size_t(k)] = s != nullptr && alpha == keys_[size_t(k)]->isAlpha() ? s : nullptr;
  }
  table->setTextCharsJustified(keyCount_ + 1, 0, "Effect", kCentre);
  for (int32_t r = 0; r < rowCount_; ++r) {
    table->setTextCharsJustified(0, r + 1, std::to_string(r + 1).c_str(), kCentre);
    for (int32_t k = 0; k < keyCount_; ++k) {
      const ANVector& column = *keys_[size_t(k)];
      const series* s = keySeries[size_t(k)];
      const ValueLabelLookup* map = s != nullptr ? s->valMap() : nullptr;
      // -1 means no label. A label is preferred; otherwise the stored text or number is shown.
      int32_t label = -1;
      if (map != nullptr) {
        label = column.isAlpha() ? map->labelIndexOfText(column.textAt(r))
                                 : map->labelIndexOf(column.numberAt(r));
      }
      if (label >= 0) {
        table->setText(k + 1, r + 1, map->labelAt(label), kLeft);
      } else if (column.isAlpha()) {
        table->setTextCharsJustified(k + 1, r + 1, std::string(column.textAt(r)).c_str(), kLeft);
      } else {
        const int16_t word = s != nullptr ? s->displayFormat().numberWord : DisplayFormat().numberWord;
        table->setNumberWithDisplayWord(k + 1, r + 1, column.numberAt(r), static_cast<uint16_t>(word),
                                        kCentre);
      }
    }
    table->setNumberJustified(keyCount_ + 1, r + 1, effect(r), -9.0, kCentre);
  }
  table->hideRowsFrom(rowCount_ + 2);
  return table;
}

// Columns and effects are duplicated, so later changes to either table do not reach the other.
std::unique_ptr<FixedEffectSpec> FixedEffectSpec::copy() const {
  std::unique_ptr<FixedEffectSpec> out(new FixedEffectSpec());
  out->rowCount_ = rowCount_;
  out->keyCount_ = keyCount_;
  out->isRandom_ = isRandom_;
  for (int32_t k = 0; k < keyCount_; ++k) {
    out->keys_[size_t(k)] = keys_[size_t(k)]->copy();
    out->keyNames_[size_t(k)] = keyNames_[size_t(k)];
  }
  out->effects_ = std::make_unique<Vector>(rowCount_, true, true);
  for (int32_t r = 0; r < rowCount_; ++r) out->setEffect(r, effect(r));
  return out;
}

void FixedEffectSpec::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  // The fixed part is 8 bytes of counts and an 18-byte reference to the effects; each key adds two
  // such references, 36 bytes. A table with 2 keys takes 98 bytes. The nested writes must keep the
  // order readRecord reads them in.
  diskBuffer record(file, tscxrecord::kEffectsTable, 26 + 36 * keyCount_);
  record.writeInt16(isRandom_);
  record.writeInt16(static_cast<int16_t>(keyCount_));
  record.writeInt32(rowCount_);
  ObjRef nested;
  for (int32_t k = 0; k < keyCount_; ++k) {
    record.writeNestedString(nested, vstring(keyNames_[size_t(k)].c_str()), recordtype::kString);
    record.writeNestedObject(nested, keys_[size_t(k)].get(), false);
  }
  record.writeNestedObject(nested, effects_.get(), false);
  (void)record.finish(ref, nullptr, 0);
}

std::unique_ptr<FixedEffectSpec> FixedEffectSpec::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<FixedEffectSpec> out(new FixedEffectSpec());
  out->isRandom_ = record.readInt16() != 0 ? 1 : 0;
  const int16_t keyCount = record.readInt16();
  const int32_t rowCount = record.readInt32();
  if (threadErrorPending()) return nullptr;
  // The key count is checked before it is used to index the arrays, and the declared size must
  // agree with it, so that the loop reads exactly the references the record holds.
  if (keyCount < 1 || keyCount > tscxrecord::kMaxKeys || rowCount < 0 ||
      record.declaredSize() != 26 + 36 * keyCount) {
    failFixedEffects(errorcode::kNotAWorkfile);
    return nullptr;
  }
  out->keyCount_ = keyCount;
  out->rowCount_ = rowCount;
  for (int32_t k = 0; k < keyCount; ++k) {
    out->keyNames_[size_t(k)] = std::string(record.readString().view());
    // The object can be of any record type, so it stays in this pointer, which deletes it on an
    // early return, until its type and row count are confirmed.
    std::unique_ptr<object> column(record.readNestedObject());
    if (threadErrorPending()) return nullptr;
    auto* typed = dynamic_cast<ANVector*>(column.get());
    // Every column holds exactly the table's rows.
    if (typed == nullptr || typed->rowCount() != rowCount) {
      failFixedEffects(errorcode::kNotAWorkfile);
      return nullptr;
    }
    (void)column.release();
    // Takes over the object released just above; it must have one owner only, or it would be
    // deleted twice.
    out->keys_[size_t(k)].reset(typed);
  }
  std::unique_ptr<object> effects(record.readNestedObject());
  if (threadErrorPending()) return nullptr;
  out->effects_ = std::make_unique<Vector>(rowCount, true, true);
  const auto* stored = dynamic_cast<const Vector*>(effects.get());
  // Effects of another length than the rows are not these rows' effects.
  const bool usable = stored != nullptr && stored->elementCount() == rowCount;
  // Unusable effects do not fail the read: the keys are kept and every effect becomes NA.
  for (int32_t r = 0; r < rowCount; ++r) out->setEffect(r, usable ? *stored->elementAddress(0, r) : NA);
  return out;
}

void registerEffectsTableRecordReaders() {
  (void)recordtype::registerRecordReader(tscxrecord::kKeyColumn, [](diskBuffer& record, int32_t) -> object* {
    // The raw pointer passes ownership to the caller; it is null when the record could not be
    // read.
    return ANVector::readRecord(record).release();
  });
  (void)recordtype::registerRecordReader(
      tscxrecord::kEffectsTable,
      [](diskBuffer& record, int32_t) -> object* { return FixedEffectSpec::readRecord(record).release(); });
}

}  // namespace tamrix
