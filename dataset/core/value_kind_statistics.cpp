/*
 * Sorts cell values into kinds, holds variant arrays locked for reading, and judges a column from
 * its tallies. Cells enter singly or by block and raise the counters; texts also go to the
 * remembered slots and the date tally. judge() turns these into a kind, a date picture and a
 * frequent text, which the later queries report, so it has to run after the cells are added and
 * again when more follow. Byte texts and wide texts take separate paths but apply the same marker,
 * length and date rules.
 */
#include "dataset/core/value_kind_statistics.h"

#include <algorithm>
#include <cstring>

#include "dataset/core/text_utilities.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kNotAvailable = 2042;
// Texts shorter than this are shown to the date tally.
constexpr size_t kDateTextLimit = 64;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmedWide(std::u16string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::u16string widen(std::string_view cp1252) {
  platform::Bstr b = platform::bstrFromText(cp1252);
  // Copied before the Bstr is freed, so the result owns its characters.
  std::u16string out(platform::bstrView(b));
  platform::bstrFree(b);
  return out;
}

std::string narrow(std::u16string_view wide) {
  platform::Bstr b = platform::bstrAlloc(wide);
  std::string out = platform::bstrToText(b);
  platform::bstrFree(b);
  return out;
}

}  // namespace

int32_t variantValueKind(uint16_t variantType) {
  // The array flag is tested before the type, so an array of integers is 10, not 5. The mask drops
  // the by-reference flag, so a referenced integer is still 5. Kind 2, a text in bytes, is never
  // returned; it reaches addCell() only from its callers.
  if ((variantType & platform::kVtArray) != 0) return 10;
  switch (variantType & platform::kVtTypeMask) {
    case platform::kVtEmpty: return 0;
    case platform::kVtNull: return 1;
    case platform::kVtI2:
    case platform::kVtI4:
    case platform::kVtI1:
    case platform::kVtUi1:
    case platform::kVtUi2:
    case platform::kVtUi4:
    case platform::kVtI8:
    case platform::kVtUi8:
    case platform::kVtInt:
    case platform::kVtUint: return 5;
    case platform::kVtR4:
    case platform::kVtR8:
    case platform::kVtCy:
    case platform::kVtDecimal: return 6;
    case platform::kVtDate: return 7;
    case platform::kVtBstr: return 3;
    case platform::kVtDispatch:
    case platform::kVtUnknown: return 9;
    case platform::kVtBool: return 4;
    case platform::kVtVariant: return 11;
    default: return 8;
  }
}

VariantArrayBlock::~VariantArrayBlock() { release(); }

bool VariantArrayBlock::create(int32_t rows, int32_t columns) {
  // The old array goes first, so a failed create leaves the block empty.
  release();
  if (rows < 0) return false;
  std::vector<platform::SafeArrayBound> bounds{{static_cast<uint32_t>(rows), 0}};
  // A column count of 0 still makes a second dimension; only a negative one leaves it out.
  if (columns >= 0) bounds.push_back({static_cast<uint32_t>(columns), 0});
  platform::SafeArray* array = platform::safeArrayCreate(platform::kVtVariant, bounds);
  if (array == nullptr) return false;
  auto value = std::make_unique<platform::Variant>();
  value->type = platform::kVtArray | platform::kVtVariant;
  value->array = array;
  return attach(*value);
}

bool VariantArrayBlock::attach(platform::Variant& value) {
  release();
  // The contents move by a plain copy, and variantInit resets the source without freeing them.
  // From here held is the sole owner, so each failure path clears it, and the caller's variant is
  // empty even when the result is false.
  auto held = std::make_unique<platform::Variant>(value);
  platform::variantInit(value);
  if ((held->type & platform::kVtArray) == 0 || held->array == nullptr ||
      held->array->elementType != platform::kVtVariant) {
    // A single value becomes the one element of a new array.
    platform::SafeArray* array = platform::safeArrayCreate(platform::kVtVariant, {{1, 0}});
    if (array == nullptr) {
      (void)platform::variantClear(*held);
      return false;
    }
    // An array whose elements are not variants is wrapped whole in the same way, as one element.
    void* data = nullptr;
    (void)platform::safeArrayLock(array, &data);
    *static_cast<platform::Variant*>(data) = *held;
    (void)platform::safeArrayUnlock(array);
    // The element now owns the old contents, so held is overwritten, not cleared; clearing it
    // would free what the element refers to.
    held->type = platform::kVtArray | platform::kVtVariant;
    held->array = array;
  }
  const auto& bounds = held->array->bounds;
  // Up to four dimensions are accepted, but only the first two get extents, so element() reaches
  // just the first plane of a larger array.
  if (bounds.empty() || bounds.size() > 4) {
    (void)platform::variantClear(*held);
    return false;
  }
  void* data = nullptr;
  if (platform::safeArrayLock(held->array, &data) != platform::kComOk) {
    (void)platform::variantClear(*held);
    return false;
  }
  // The members are set only once the lock is held. A non-null value_ therefore means a locked
  // array, which release() relies on.
  data_ = static_cast<platform::Variant*>(data);
  extents_[0] = static_cast<int32_t>(bounds[0].count);
  extents_[1] = bounds.size() > 1 ? static_cast<int32_t>(bounds[1].count) : 1;
  value_ = std::move(held);
  return true;
}

void VariantArrayBlock::release() {
  // An empty block returns at once, so the destructor may follow an explicit release. The unlock
  // has to precede the clear, because a locked array cannot be destroyed. Pointers from element()
  // end here.
  if (value_ == nullptr) return;
  (void)platform::safeArrayUnlock(value_->array);
  (void)platform::variantClear(*value_);
  value_.reset();
  data_ = nullptr;
  extents_[0] = extents_[1] = 0;
}

platform::Variant* VariantArrayBlock::element(int32_t row, int32_t column) const {
  if (data_ == nullptr || row < 0 || column < 0 || row >= extents_[0] || column >= extents_[1]) return nullptr;
  // With 3 rows, element (1, 2) lies at 2 * 3 + 1 = 7. The factors are widened first so that the
  // product does not overflow 32 bits.
  return data_ + static_cast<size_t>(column) * static_cast<size_t>(extents_[0]) + static_cast<size_t>(row);
}

std::shared_ptr<const std::u16string> sharedWideText(std::u16string_view text) {
  return std::make_shared<const std::u16string>(text);
}

// Assigning a fresh object also drops the date tally, the remembered texts and the last verdict.
void ValueKindStatistics::reset() { *this = ValueKindStatistics(); }

void ValueKindStatistics::remember(std::u16string_view text) {
  for (int i = 0; i < remembered_; ++i) {
    if (*texts_[i] == text) {
      ++counts_[i];
      return;
    }
  }
  // The slots hold the first three distinct texts, not the three most frequent; later ones count
  // only in text_. Texts that start with a digit are not kept. front() needs a non-empty text,
  // which the callers ensure by counting empty ones apart.
  if (remembered_ >= kRemembered || (text.front() >= u'0' && text.front() <= u'9')) return;
  texts_[remembered_] = sharedWideText(text);
  counts_[remembered_] = 1;
  ++remembered_;
}

// Leaves total_ to the caller. The width is taken before the marker test, so a column of "NA"
// still has width 2.
void ValueKindStatistics::addWideText(std::u16string_view text, bool trim) {
  if (trim) text = trimmedWide(text);
  longest_ = std::max(longest_, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
  if (text.empty() || (text.size() < kDateTextLimit && isMissingValueMarkerText(narrow(text)))) {
    ++empty_;
    return;
  }
  ++text_;
  if (text.size() < kShortText) remember(text);
  if (text.size() < kDateTextLimit) {
    // The date tally reads code page bytes, so wide text is narrowed for it.
    const std::string narrowText = narrow(text);
    if (dateTally_.addText(narrowText.data(), static_cast<int32_t>(narrowText.size()))) ++dateTexts_;
  }
}

void ValueKindStatistics::addCell(int32_t kind, const void* bytes, int32_t length, bool naAsEmpty, bool trim) {
  // Every cell counts here, even kinds such as null (1) and variant (11) that raise no counter of
  // their own.
  ++total_;
  switch (kind) {
    case 0: ++empty_; break;
    case 2: {
      // Null bytes or a negative length read as an empty text, which counts as empty.
      std::string_view text(static_cast<const char*>(bytes), bytes == nullptr ? 0 : static_cast<size_t>(std::max(length, 0)));
      if (trim) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      }
      // The wide form serves the remembered texts; the date tally reads the
      // bytes as they are.
      longest_ = std::max(longest_, static_cast<int32_t>(text.size()));
      // "NaN", "-inf", "#N/A" and the like are missing numbers, not texts.
      if (text.empty() || isMissingValueMarkerText(text)) {
        ++empty_;
        break;
      }
      ++text_;
      if (text.size() < kShortText) remember(widen(text));
      if (dateTally_.addText(text.data(), static_cast<int32_t>(text.size()))) ++dateTexts_;
      break;
    }
    case 3:
      // For wide text the length counts 16-bit units, not bytes.
      addWideText(std::u16string_view(static_cast<const char16_t*>(bytes),
                                      bytes == nullptr ? 0 : static_cast<size_t>(std::max(length, 0))),
                  trim);
      break;
    case 4:
    // Booleans (4) are tallied as integers.
    case 5: ++integer_; break;
    case 6: ++number_; break;
    case 7: ++date_; break;
    case 8: {
      int32_t code = 0;
      // memcpy reads the code whatever the alignment of the bytes; without bytes the code stays 0
      // and counts as an error.
      if (bytes != nullptr) std::memcpy(&code, bytes, sizeof code);
      // Only the low 16 bits are compared, so both 2042 and the full code 0x800A07FA match, 0x07FA
      // being 2042.
      if (naAsEmpty && (code & 0xFFFF) == kNotAvailable) ++empty_;
      else ++error_;
      break;
    }
    case 9: ++object_; break;
    case 10: ++array_; break;
    default: break;
  }
}

void ValueKindStatistics::add(const platform::Variant& cell, bool naAsEmpty, bool trim) {
  const bool byRef = (cell.type & platform::kVtByRef) != 0 && cell.byref != nullptr;
  // A reference to another variant is followed one level, so the cell it points to is judged.
  const platform::Variant& v =
      byRef && (cell.type & platform::kVtTypeMask) == platform::kVtVariant ? *static_cast<const platform::Variant*>(cell.byref)
                                                                           : cell;
  const int32_t kind = variantValueKind(v.type);
  if (kind == 3) {
    // A string by reference holds the address of the string pointer, hence the extra step.
    const char16_t* text = (v.type & platform::kVtByRef) != 0 ? *static_cast<char16_t* const*>(v.byref) : v.bstr;
    // Counted here because addWideText() does not; the other branches are counted in addCell().
    ++total_;
    addWideText(platform::bstrView(text), trim);
    return;
  }
  if (kind == 8) {
    // Kind 8 also covers types that are not errors; they get code 0, which never matches "not
    // available".
    const int32_t code = (v.type & platform::kVtTypeMask) == platform::kVtError
                             ? ((v.type & platform::kVtByRef) != 0 ? *static_cast<const int32_t*>(v.byref) : v.error)
                             : 0;
    addCell(8, &code, 4, naAsEmpty, trim);
    return;
  }
  // The kinds left need only counting, so no bytes are passed.
  addCell(kind, nullptr, 0, naAsEmpty, trim);
}

void ValueKindStatistics::addVariantBlock(const VariantArrayBlock& block, int32_t first1, int32_t first2,
                                          int32_t last1, int32_t last2, bool naAsEmpty, bool keep) {
  if (!keep) reset();
  for (int32_t j = first2; j <= last2; ++j) {
    for (int32_t i = first1; i <= last1; ++i) {
      // Positions outside the block give null and are skipped without raising the total, so a
      // range may exceed the extents.
      const platform::Variant* cell = block.element(i, j);
      if (cell != nullptr) add(*cell, naAsEmpty, true);
    }
  }
}

void ValueKindStatistics::swapRemembered(int i, int j) {
  if (i < 0 || j < 0 || i >= kRemembered || j >= kRemembered) return;
  // A text and its count move together, since they are paired by index.
  std::swap(texts_[i], texts_[j]);
  std::swap(counts_[i], counts_[j]);
}

void ValueKindStatistics::judge(double share, const char16_t* missingText) {
  // Most frequent first; equal counts keep the order first seen.
  for (int i = 1; i < remembered_; ++i)
    for (int j = i; j > 0 && counts_[j] > counts_[j - 1]; --j) swapRemembered(j, j - 1);
  // Empty cells, errors, objects and arrays are left out, so they neither help nor hinder a kind.
  const int32_t others = integer_ + number_ + date_;
  int32_t setAside = 0;
  if (missingText != nullptr && missingText[0] != u'\0') {
    for (int i = 0; i < remembered_; ++i)
      if (*texts_[i] == missingText) setAside = counts_[i];
  } else if (remembered_ > 0 && others > 0) {
    // Relies on the sort above. A column with texts alone sets nothing aside, or it would lose its
    // commonest value.
    setAside = counts_[0];
  }
  const int32_t texts = std::max(text_ - setAside, 0);
  const int32_t values = texts + others;
  // For 8 integers and "none" twice at share 0.9, the two texts are set aside, leaving 8 values
  // and 7.2 needed: an integer column. Counted in, they would ask for 9 of 10 and make it text.
  const double needed = share * values;
  // Dates are tried before numbers. Date texts are capped at the texts left, as those set aside
  // may have read as dates. The date tally has to decide only when there are date texts; date
  // cells alone pass by their count.
  datePicture_ = 0;
  if (values == 0) {
    inferredKind_ = 6;
  } else if (date_ + dateTexts_ > 0 && date_ + std::min(dateTexts_, texts) >= needed &&
             (dateTexts_ == 0 || dateTally_.decide(share))) {
    inferredKind_ = 7;
    datePicture_ = dateTally_.pictureHints();
  } else if (integer_ + number_ >= needed && integer_ + number_ > 0) {
    // One floating value among integers makes the column 6. The test for more than none keeps a
    // share of 0 from making a text column numeric.
    inferredKind_ = number_ == 0 ? 5 : 6;
  } else {
    inferredKind_ = 3;
  }
  frequent_.clear();
  frequentCount_ = 0;
  // In a text column every text may be a real value, so no candidate is offered. The commonest
  // text is taken even when the caller named another missing text.
  if (inferredKind_ != 3 && remembered_ > 0 && texts_[0]->size() <= kShortText) {
    frequent_ = *texts_[0];
    frequentCount_ = counts_[0];
  }
}

const char16_t* ValueKindStatistics::mostFrequentText(int32_t& length, int32_t& count) const {
  length = static_cast<int32_t>(frequent_.size());
  count = frequentCount_;
  // The pointer leads into frequent_ and holds only until the next judge() or reset(). When it is
  // null, length and count are 0.
  return frequent_.empty() ? nullptr : frequent_.c_str();
}

int32_t ValueKindStatistics::kindAgreement(int32_t cellKind) const {
  const bool text = cellKind == 2 || cellKind == 3;
  const bool numeric = cellKind == 4 || cellKind == 5 || cellKind == 6;
  const bool date = cellKind == 7;
  // Integer and floating cells both fit either numeric kind. Text columns, and columns not yet
  // judged, answer 0 for every cell.
  if (inferredKind_ == 5 || inferredKind_ == 6) return text || date ? -1 : numeric ? 1 : 0;
  if (inferredKind_ == 7) return text || numeric ? -1 : date ? 1 : 0;
  return 0;
}

}  // namespace tamrix::dataset
