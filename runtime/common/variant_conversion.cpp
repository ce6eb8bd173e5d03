/*
 * Converts COM variants, scalars and safe arrays alike, to numbers, dates and fixed-width text,
 * and works out which kind of value a column of variants holds. The number and date conversions
 * read through Elements, which leaves the caller's variant as it was. The text and width functions
 * instead move the variant into a safe_array_view and hand it back with detach, so a scalar string
 * returns as a one-element array. A view keeps its array locked from make or attach until release
 * or detach. Column statistics run as a reset, one add per value, then a decide.
 */
#include "runtime/common/variant_conversion.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/com/bstr.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

using platform::ComError;
using platform::SafeArray;
using platform::Variant;
using namespace platform;  // the variant type codes

constexpr int32_t kSpreadsheetNotAvailable = 2042;
constexpr int32_t kMaxDateTextLength = 9999;
constexpr int32_t kMixedColumnMinWidth = 20;
// Picture flags that name a frequency; a calendar given by the caller sets these.
constexpr int32_t kFrequencyPictureBits = 0x7c0;

void check(ComResult result) {
  if (comFailed(result)) throw ComError(result);
}

// Only the by-reference flag goes; kVtArray stays, so an array type does not match the scalar
// codes it is compared with.
uint16_t baseType(uint16_t type) { return static_cast<uint16_t>(type & ~kVtByRef); }

// The array a variant holds, directly or by reference; null for scalars.
SafeArray* arrayOf(const Variant& v) {
  if ((v.type & kVtArray) == 0) return nullptr;
  if ((v.type & kVtByRef) != 0)
    return v.byref == nullptr ? nullptr : *static_cast<SafeArray* const*>(v.byref);
  return v.array;
}

// A variant's elements for reading: an array's locked data, or the scalar.
class Elements {
 public:
  // For an array, type_ is the element type, and a null array pointer leaves the count at 0. For a
  // scalar, one reference to a variant is followed first; a value that is still by reference is
  // then converted into owned_, strings to kVtBstr and everything else to kVtR8.
  explicit Elements(const Variant& v) : array_(arrayOf(v)) {
    if ((v.type & kVtArray) != 0) {
      type_ = static_cast<uint16_t>(v.type & kVtTypeMask);
      if (array_ != nullptr) {
        check(safeArrayLock(array_, &data_));
        locked_ = true;
        count_ = static_cast<int64_t>(safeArrayElementCount(array_));
        size_ = array_->elementSize;
      }
    } else {
      scalar_ = (v.type & kVtByRef) != 0 && baseType(v.type) == kVtVariant && v.byref != nullptr
                    ? *static_cast<const Variant*>(v.byref)
                    : v;
      if ((scalar_.type & kVtByRef) != 0) {
        Variant plain;
        check(variantChangeType(plain, scalar_, baseType(scalar_.type) == kVtBstr ? kVtBstr : kVtR8));
        owned_ = plain;
        scalar_ = owned_;
      }
      type_ = scalar_.type;
      count_ = 1;
    }
  }
  ~Elements() {
    // An empty array is locked too, though its data is null.
    if (locked_) safeArrayUnlock(array_);
    // Only the converted copy is cleared. scalar_ shares what the caller's variant or owned_
    // holds, and clearing it too would free a string twice.
    variantClear(owned_);
  }
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;

  uint16_t type() const { return type_; }
  int64_t count() const { return count_; }
  bool isArray() const { return array_ != nullptr || data_ != nullptr; }
  // Element i as a variant that does not own what it holds.
  Variant at(int64_t i) const {
    if (data_ == nullptr) return scalar_;
    const auto* p = static_cast<const unsigned char*>(data_) + i * size_;
    if (type_ == kVtVariant) return *reinterpret_cast<const Variant*>(p);
    Variant v;
    v.type = type_;
    // The element's raw bytes become the variant's value, so a string or object pointer in it
    // still belongs to the array.
    std::memcpy(&v.u8, p, size_);
    return v;
  }

 private:
  SafeArray* array_ = nullptr;
  bool locked_ = false;
  void* data_ = nullptr;
  uint32_t size_ = 0;
  uint16_t type_ = kVtEmpty;
  int64_t count_ = 0;
  Variant scalar_;
  Variant owned_;
};

bool isNumericKind(int32_t kind) {
  return kind == kVariantKindBoolean || kind == kVariantKindInteger || kind == kVariantKindReal;
}

double dateValueOfOle(double ole) {
  DatePair date;
  if (!dateFromComponents(date.day, date.ms, datecode::kDaysSince18991230, ole, 0, 0)) return NA;
  return datePairToNumber(date);
}

const NumberSpec& thousandsFormat() {
  static const NumberSpec spec = number_format_from_text("t");
  return spec;
}

double numberOfText(const char16_t* text) {
  const std::string cp1252 = bstrToText(text);
  double value = NA;
  const int32_t status = scanNumberBySpec(thousandsFormat(), cp1252.c_str(),
                                          static_cast<int32_t>(cp1252.size()), nullptr, &value, nullptr);
  return status == kScanNumber ? value : NA;
}

double dateOfText(const char16_t* text, const FrequencyCalendar* calendar, int32_t hints) {
  const std::string cp1252 = bstrToText(text);
  DatePair date;
  // Cuts overlong text while the length is still a size_t, so that the cast cannot wrap.
  const auto length = static_cast<int32_t>(std::min<size_t>(cp1252.size(), kMaxDateTextLength));
  if (!parseDateText(date.day, date.ms, cp1252.c_str(), length, nullptr, true, false, calendar, hints))
    return NA;
  return datePairToNumber(date);
}

// Strips blanks only, not tabs or line ends. A text of blanks becomes empty, which
// column_stats_add then leaves out of the kept texts and the date guess.
std::u16string trimmed(std::u16string_view text, bool trim) {
  if (trim) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  }
  return std::u16string(text);
}

// True for a lone hyphen, en dash or em dash, for a text that starts with a period, for NA in
// either case, and for a text seen at least twice: repetition alone is enough to make it a
// candidate for the missing value.
bool isMissingMarker(const variant_column_stats::kept_string& kept) {
  const std::u16string& t = kept.text;
  if (t.size() == 1 && (t[0] == u'-' || t[0] == u'\u2013' || t[0] == u'\u2014')) return true;
  if (!t.empty() && t[0] == u'.') return true;
  if (t.size() == 2 && (t[0] == u'n' || t[0] == u'N') && (t[1] == u'a' || t[1] == u'A')) return true;
  return kept.count > 1;
}

std::string textOfElement(const Variant& element) {
  if (baseType(element.type) == kVtBstr && (element.type & kVtByRef) == 0) return bstrToText(element.bstr);
  Variant text;
  // Everything but a directly held string gets a converted string of its own, which has to be
  // cleared here.
  check(variantChangeType(text, element, kVtBstr));
  std::string result = bstrToText(text.bstr);
  variantClear(text);
  return result;
}

}  // namespace

safe_array_view::safe_array_view(safe_array_view&& other) noexcept { *this = std::move(other); }

safe_array_view& safe_array_view::operator=(safe_array_view&& other) noexcept {
  if (this != &other) {
    try {
      release();
    } catch (const ComError&) {
    }
    variant = other.variant;
    owns = other.owns;
    data = other.data;
    locked_ = other.locked_;
    element_size = other.element_size;
    element_total = other.element_total;
    dimensions = other.dimensions;
    std::copy(other.extents, other.extents + 4, extents);
    // The lock belongs to the array and passes over with the data pointer. Emptying the source
    // keeps its destructor from unlocking or freeing the same array again.
    variantInit(other.variant);
    other.data = nullptr;
    other.locked_ = false;
    other.owns = 0;
    other.element_total = 0;
    other.dimensions = 0;
  }
  return *this;
}

safe_array_view::~safe_array_view() {
  try {
    release();
  } catch (const ComError&) {
  }
}

// Negative rows count as 0, while a negative cols asks for a one-dimensional array: (5, -1) gives
// one bound of 5, (5, 0) gives two bounds and no elements.
void safe_array_view::make(uint16_t element_type, int32_t rows, int32_t cols) {
  std::vector<SafeArrayBound> bounds;
  bounds.push_back({static_cast<uint32_t>(std::max(rows, 0)), 0});
  if (cols >= 0) bounds.push_back({static_cast<uint32_t>(cols), 0});
  SafeArray* array = safeArrayCreate(element_type, bounds);
  if (array == nullptr) throw ComError(kComOutOfMemory);
  variant.type = static_cast<uint16_t>(kVtArray | element_type);
  variant.array = array;
  // Ownership is set before the lock, so that the view's destructor still frees the array if lock
  // throws.
  owns = 1;
  lock();
}

safe_array_view safe_array_view::create_bstr_array(int32_t n) {
  safe_array_view view;
  view.make(kVtBstr, n, -1);
  return view;
}
safe_array_view safe_array_view::create_bstr_matrix(int32_t rows, int32_t cols) {
  safe_array_view view;
  view.make(kVtBstr, rows, cols);
  return view;
}
safe_array_view safe_array_view::create_double_matrix(int32_t rows, int32_t cols) {
  safe_array_view view;
  view.make(kVtR8, rows, cols);
  return view;
}
safe_array_view safe_array_view::create_int_array(int32_t n) {
  safe_array_view view;
  view.make(kVtI4, n, -1);
  return view;
}
safe_array_view safe_array_view::create_date_array(int32_t n) {
  safe_array_view view;
  view.make(kVtDate, n, -1);
  return view;
}
safe_array_view safe_array_view::create_date_matrix(int32_t rows, int32_t cols) {
  safe_array_view view;
  view.make(kVtDate, rows, cols);
  return view;
}
safe_array_view safe_array_view::create_variant_array(int32_t n) {
  safe_array_view view;
  view.make(kVtVariant, n, -1);
  return view;
}
safe_array_view safe_array_view::create_variant_matrix(int32_t rows, int32_t cols) {
  safe_array_view view;
  view.make(kVtVariant, rows, cols);
  return view;
}

// Fills the shape fields from the array. Dimensions past the fourth are folded into the fourth
// extent: bounds 2, 3, 4, 5, 6 give extents 2, 3, 4, 30 and dimensions 4, so the product of the
// extents still matches the element count. Unused extents are 1.
void safe_array_view::lock() {
  SafeArray* array = arrayOf(variant);
  if (array == nullptr) throw ComError(kComInvalidArgument);
  check(safeArrayLock(array, &data));
  locked_ = true;
  element_size = static_cast<int32_t>(array->elementSize);
  element_total = static_cast<int64_t>(safeArrayElementCount(array));
  dimensions = static_cast<int32_t>(std::min<size_t>(array->bounds.size(), 4));
  for (int32_t i = 0; i < 4; ++i) extents[i] = 1;
  for (size_t i = 0; i < array->bounds.size(); ++i) {
    const size_t slot = std::min<size_t>(i, 3);
    extents[slot] = static_cast<int32_t>(extents[slot] * static_cast<int64_t>(array->bounds[i].count));
  }
}

// Takes v over: on return v is empty and the view holds a locked array. An array must already have
// exactly the element type, as its elements are not converted. A type that does not fit raises
// ComError while v is still untouched.
void safe_array_view::attach(Variant& v, uint16_t element_type) {
  release();
  if ((v.type & kVtArray) != 0) {
    if ((v.type & kVtTypeMask) != element_type) throw ComError(kComTypeMismatch);
    variant = v;
    // An array by reference belongs to someone else, so release only forgets it instead of freeing
    // it.
    owns = (v.type & kVtByRef) != 0 ? 0 : 1;
    variantInit(v);
    lock();
    return;
  }
  // A scalar becomes a one-element array of the element type.
  Variant element;
  bool converted = false;
  if (element_type == kVtVariant || v.type == element_type) {
    element = v;
  } else if (element_type == kVtDate && v.type == kVtR8) {
    element.type = kVtDate;
    element.date = v.r8;
  } else if (element_type == kVtR8 || element_type == kVtBstr) {
    // The result goes to element and v stays as it is, so that a failed array creation below can
    // drop the copy and leave the caller an unchanged v.
    check(variantChangeType(element, v, element_type));
    converted = true;
  } else {
    throw ComError(kComTypeMismatch);
  }
  SafeArray* array = safeArrayCreate(element_type, {{1, 0}});
  if (array == nullptr) {
    if (converted) variantClear(element);
    throw ComError(kComOutOfMemory);
  }
  // A converted value is a new one, so the old one goes. An unconverted value moves into the array
  // bit for bit, and clearing v would free what the array now holds.
  if (converted) variantClear(v);
  if (element_type == kVtVariant) {
    *static_cast<Variant*>(array->data) = element;
  } else {
    std::memcpy(array->data, &element.u8, array->elementSize);
  }
  variantInit(v);
  variant.type = static_cast<uint16_t>(kVtArray | element_type);
  variant.array = array;
  owns = 1;
  lock();
}

void safe_array_view::attach_bstr(Variant& v) { attach(v, kVtBstr); }
void safe_array_view::attach_double(Variant& v) { attach(v, kVtR8); }
void safe_array_view::attach_date(Variant& v) { attach(v, kVtDate); }
void safe_array_view::attach_unknown(Variant& v) { attach(v, kVtUnknown); }
void safe_array_view::attach_variant(Variant& v) { attach(v, kVtVariant); }

void safe_array_view::assign_bstr(Variant& v) {
  release();
  attach_bstr(v);
}

void safe_array_view::release() {
  SafeArray* array = arrayOf(variant);
  // An empty array is locked too, though its data is null.
  if (array != nullptr && locked_) {
    data = nullptr;
    // Cleared before the unlock is checked: if that throws, a second release does not unlock again
    // and goes on to free an owned array.
    locked_ = false;
    check(safeArrayUnlock(array));
  }
  data = nullptr;
  locked_ = false;
  if (owns != 0) {
    variantClear(variant);
  } else {
    variantInit(variant);
  }
  owns = 0;
  element_total = 0;
  dimensions = 0;
  element_size = 0;
}

Variant safe_array_view::detach() {
  SafeArray* array = arrayOf(variant);
  if (array != nullptr && locked_) {
    locked_ = false;
    check(safeArrayUnlock(array));
  }
  Variant out = variant;
  variantInit(variant);
  data = nullptr;
  owns = 0;
  element_total = 0;
  dimensions = 0;
  element_size = 0;
  return out;
}

int32_t safe_array_view::max_string_length() const {
  if (data == nullptr || (variant.type & kVtTypeMask) != kVtBstr) return 0;
  uint32_t longest = 0;
  for (int64_t i = 0; i < element_total; ++i) longest = std::max(longest, bstrLength(elements<Bstr>()[i]));
  return static_cast<int32_t>(longest);
}

// Numbers and dates are not formatted here; the caller says how wide each kind will be. Kinds
// without a case, such as empties, nulls and errors, count as 0.
int32_t safe_array_view::max_text_width(int32_t int_width, int32_t real_width, int32_t date_width) const {
  if (data == nullptr || (variant.type & kVtTypeMask) != kVtVariant) return 0;
  int32_t widest = 0;
  for (int64_t i = 0; i < element_total; ++i) {
    const Variant& element = elements<Variant>()[i];
    int32_t width = 0;
    switch (variant_kind_of(element.type)) {
      case kVariantKindString:
        width = (element.type & kVtByRef) != 0
                    ? static_cast<int32_t>(bstrLength(*static_cast<Bstr*>(element.byref)))
                    : static_cast<int32_t>(bstrLength(element.bstr));
        break;
      case kVariantKindBoolean: width = 5; break;
      case kVariantKindInteger: width = int_width; break;
      case kVariantKindReal: width = real_width; break;
      case kVariantKindDate: width = date_width; break;
      default: break;
    }
    widest = std::max(widest, width);
  }
  return widest;
}

// The array flag is tested first, so an array of strings is kVariantKindArray, not
// kVariantKindString. The by-reference flag makes no difference to the kind, so callers that go on
// to read the value must test it themselves.
int32_t variant_kind_of(uint16_t type) {
  if ((type & kVtArray) != 0) return kVariantKindArray;
  switch (baseType(type)) {
    case kVtEmpty: return kVariantKindEmpty;
    case kVtNull: return kVariantKindNull;
    case kVtBstr: return kVariantKindString;
    case kVtBool: return kVariantKindBoolean;
    case kVtI2:
    case kVtI4:
    case kVtI1:
    case kVtUi1:
    case kVtUi2:
    case kVtUi4:
    case kVtI8:
    case kVtUi8:
    case kVtInt:
    case kVtUint: return kVariantKindInteger;
    case kVtR4:
    case kVtR8:
    case kVtCy:
    case kVtDecimal: return kVariantKindReal;
    case kVtDate: return kVariantKindDate;
    case kVtDispatch:
    case kVtUnknown: return kVariantKindObject;
    case kVtVariant: return kVariantKindVariant;
    default: return kVariantKindOther;
  }
}

// A scalar and a null array both report 0 dimensions with total 1 and first extent 1. A 3 by 4
// array gives 2 dimensions, total 12 and first extent 3.
int32_t variant_array_shape(const Variant& v, int64_t& total, int32_t& first_extent) {
  total = 1;
  first_extent = 1;
  const SafeArray* array = arrayOf(v);
  if (array == nullptr) return 0;
  total = static_cast<int64_t>(safeArrayElementCount(array));
  first_extent = array->bounds.empty() ? 1 : static_cast<int32_t>(array->bounds[0].count);
  return static_cast<int32_t>(array->bounds.size());
}

double variant_to_double(const Variant& v) {
  if (v.type == kVtR8) return v.r8;
  Variant converted;
  check(variantChangeType(converted, v, kVtR8));
  return converted.r8;
}

int32_t variant_max_text_width(Variant& v, int32_t int_width, int32_t real_width, int32_t date_width) {
  const uint16_t element = static_cast<uint16_t>(v.type & kVtTypeMask);
  if (element == kVtBstr || element == kVtVariant) {
    safe_array_view view;
    int32_t width = 0;
    if (element == kVtBstr) {
      view.attach_bstr(v);
      width = view.max_string_length();
    } else {
      view.attach_variant(v);
      width = view.max_text_width(int_width, real_width, date_width);
    }
    // The view took v over, so the data must go back, or the view's destructor would free what the
    // caller still needs.
    v = view.detach();
    return width;
  }
  switch (variant_kind_of(v.type)) {
    case kVariantKindBoolean: return 5;
    case kVariantKindInteger: return int_width;
    case kVariantKindReal: return real_width;
    case kVariantKindDate: return date_width;
    default: return 0;
  }
}

bool variant_to_doubles(int32_t count, double* out, Variant& v, double missing_value, bool* was_date) {
  if (was_date != nullptr) *was_date = false;
  const uint16_t element = static_cast<uint16_t>(v.type & kVtTypeMask);
  const bool array = (v.type & kVtArray) != 0;
  const bool byRef = (v.type & kVtByRef) != 0;
  const bool scalarVariant = !array && byRef && element == kVtVariant;
  // A reference to a variant is resolved into a copy, and the call repeats with the type of the
  // value behind it, so that a string or date found there gets its own case below.
  if (scalarVariant) {
    Variant inner = *static_cast<const Variant*>(v.byref);
    Variant copy;
    check(variantCopy(copy, inner));
    const bool done = variant_to_doubles(count, out, copy, missing_value, was_date);
    variantClear(copy);
    return done;
  }
  // What may go on: kVtR8, dates and strings, alone or in arrays, arrays of variants, and other
  // numeric arrays when held directly. Anything else, a lone kVtI4 included, returns false with
  // out untouched.
  const bool convertible = element == kVtR8 || element == kVtDate || element == kVtBstr ||
                           (array && element == kVtVariant) ||
                           (array && !byRef && isNumericKind(variant_kind_of(element)));
  if (!convertible || count < 0) return false;
  Elements elements(v);
  const int64_t n = std::min<int64_t>(count, elements.count());
  for (int64_t i = 0; i < n; ++i) {
    const Variant value = elements.at(i);
    double x = NA;
    switch (element) {
      case kVtR8: x = value.r8; break;
      case kVtDate: x = dateValueOfOle(value.date); break;
      case kVtBstr: x = numberOfText(value.bstr); break;
      case kVtVariant: {
        const uint16_t type = baseType(value.type);
        if (type == kVtDate) {
          x = dateValueOfOle((value.type & kVtByRef) != 0 ? *static_cast<const double*>(value.byref)
                                                          : value.date);
        } else if (type == kVtBstr && (value.type & kVtArray) == 0) {
          x = numberOfText((value.type & kVtByRef) != 0 ? *static_cast<Bstr*>(value.byref) : value.bstr);
        } else {
          // One bad element in a mixed array becomes NA instead of failing the whole conversion.
          try {
            x = variant_to_double(value);
          } catch (const ComError&) {
            x = NA;
          }
        }
        break;
      }
      default: x = variant_to_double(value);
    }
    out[i] = x;
  }
  // With count 3, the scalar 5.0 and missing_value -1, n is 1: out[0] is 5, the other two become
  // NA here and then -1 below. The replacement also covers NAs that came from the elements
  // themselves.
  for (int64_t i = n; i < count; ++i) out[i] = NA;
  // Tells of typed date data only; dates inside an array of variants do not set it.
  if (element == kVtDate && was_date != nullptr) *was_date = true;
  if (!isNA(missing_value)) {
    for (int32_t i = 0; i < count; ++i) {
      if (isNA(out[i])) out[i] = missing_value;
    }
  }
  return true;
}

bool variant_to_dates(int32_t count, double* out, Variant& v, const FrequencyCalendar* date_hint) {
  const uint16_t element = static_cast<uint16_t>(v.type & kVtTypeMask);
  const bool array = (v.type & kVtArray) != 0;
  // Unlike in variant_to_doubles, numeric arrays by reference are accepted here as well, while a
  // reference to a single variant is refused.
  const bool numeric = element == kVtR8 || (array && isNumericKind(variant_kind_of(element)));
  if ((!numeric && element != kVtDate && element != kVtBstr && !(array && element == kVtVariant)) ||
      count < 0) {
    return false;
  }
  Elements elements(v);
  const int64_t n = std::min<int64_t>(count, elements.count());
  for (int64_t i = n; i < count; ++i) out[i] = NA;
  if (element == kVtDate) {
    for (int64_t i = 0; i < n; ++i) out[i] = dateValueOfOle(elements.at(i).date);
    return true;
  }
  DateGuesser guesser;
  if (numeric) {
    // What the numbers mean as dates is decided from all of them together, so none can be
    // converted until the guesser has seen the last.
    std::vector<double> values(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      values[i] = variant_to_double(elements.at(i));
      guesser.addNumber(values[i]);
    }
    guesser.decide(0.9);
    for (int64_t i = 0; i < n; ++i) out[i] = datePairToNumber(guesser.convert(values[i]));
    return true;
  }
  int32_t hints = 0;
  if (element == kVtBstr) {
    for (int64_t i = 0; i < n; ++i) {
      const std::string text = bstrToText(elements.at(i).bstr);
      guesser.addText(text.c_str(), static_cast<int32_t>(text.size()));
    }
    guesser.decide(0.9);
    hints = guesser.pictureHints();
  } else {
    // Mixed elements go through the column statistics, whose guesser is fed the strings alone. Its
    // hints count only when it accepts; otherwise each text is read with hints 0.
    variant_column_stats stats;
    for (int64_t i = 0; i < n; ++i) column_stats_add(stats, elements.at(i), false, true);
    column_stats_decide(stats, 0.9, true, nullptr);
    hints = stats.guesser.decide(0.9) ? stats.guesser.pictureHints() : 0;
  }
  // A calendar given by the caller outranks a guessed frequency: hints 0x7c1 become 0x001.
  if (date_hint != nullptr) hints &= ~kFrequencyPictureBits;
  for (int64_t i = 0; i < n; ++i) {
    const Variant value = elements.at(i);
    const uint16_t type = element == kVtBstr ? kVtBstr : baseType(value.type);
    if (type == kVtDate) {
      out[i] = dateValueOfOle((value.type & kVtByRef) != 0 ? *static_cast<const double*>(value.byref)
                                                           : value.date);
    } else if (type == kVtBstr && (value.type & kVtArray) == 0) {
      out[i] = dateOfText((value.type & kVtByRef) != 0 ? *static_cast<Bstr*>(value.byref) : value.bstr,
                          date_hint, hints);
    } else {
      try {
        DatePair date;
        out[i] =
            dateFromComponents(date.day, date.ms, datecode::kTimeWithoutDay, variant_to_double(value), 0, 0)
                ? datePairToNumber(date)
                : NA;
      } catch (const ComError&) {
        out[i] = NA;
      }
    }
  }
  return true;
}

// Fills slots of width bytes, one per element, up to count. False with width 0 means that the type
// or the count cannot be used. False with a larger width asks the caller to come again with slots
// of that width; v stays usable for this, and the slots written so far no longer match.
bool variant_to_text_buffer(int32_t count, char* buffer, int32_t& width, Variant& v) {
  const uint16_t element = static_cast<uint16_t>(v.type & kVtTypeMask);
  if ((element != kVtBstr && element != kVtVariant) || count < 0) {
    width = 0;
    return false;
  }
  safe_array_view view;
  if (element == kVtBstr) {
    view.attach_bstr(v);
  } else {
    view.attach_variant(v);
  }
  const int64_t n = std::min<int64_t>(count, view.element_total);
  auto textAt = [&view, element](int64_t i) {
    return element == kVtBstr ? bstrToText(view.elements<Bstr>()[i])
                              : textOfElement(view.elements<Variant>()[i]);
  };
  bool fits = true;
  try {
    for (int64_t i = 0; i < n && fits; ++i) {
      const std::string text = textAt(i);
      if (static_cast<int64_t>(text.size()) > width) {
        // The earlier texts all fit the old width, so the rest alone decide: width 3 with ab,
        // abcde, abcd stops at the second text, takes the larger of 5 and 4 and reports width 5.
        int64_t longest = static_cast<int64_t>(text.size());
        for (int64_t k = i + 1; k < n; ++k)
          longest = std::max<int64_t>(longest, static_cast<int64_t>(textAt(k).size()));
        width = static_cast<int32_t>(longest);
        fits = false;
        break;
      }
      char* slot = buffer + i * width;
      std::memcpy(slot, text.data(), text.size());
      // A text that fills its slot gets no terminator, so readers must stop at width.
      if (static_cast<int32_t>(text.size()) < width) slot[text.size()] = '\0';
    }
  } catch (...) {
    // Without this the view would free the caller's array while the exception passes.
    v = view.detach();
    throw;
  }
  v = view.detach();
  return fits;
}

void column_stats_init(variant_column_stats& stats) { column_stats_reset(stats); }

void column_stats_reset(variant_column_stats& stats) {
  stats.empties = stats.strings = stats.integers = stats.reals = stats.dates = 0;
  stats.objects = stats.others = stats.arrays = stats.total = stats.longest = 0;
  for (auto& kept : stats.kept) {
    kept.text.clear();
    kept.count = 0;
  }
  stats.guesser.reset();
  stats.decided_kind = 0;
  stats.text_width = 0;
  stats.missing_text[0] = '\0';
  stats.missing_count = 0;
}

// A string that is empty after trimming still counts in strings, not in empties, and booleans
// count as integers. Only as many distinct texts are kept as there are slots; later ones still
// count in strings, in longest and in the date guess.
void column_stats_add(variant_column_stats& stats, const Variant& value, bool na_error_is_empty, bool trim) {
  ++stats.total;
  switch (variant_kind_of(value.type)) {
    case kVariantKindString: {
      ++stats.strings;
      const char16_t* raw = (value.type & kVtByRef) != 0 ? *static_cast<Bstr*>(value.byref) : value.bstr;
      const std::u16string text = trimmed(bstrView(raw), trim);
      stats.longest = std::max(stats.longest, static_cast<int32_t>(text.size()));
      if (text.empty()) break;
      const Bstr copy = bstrAlloc(text);
      const std::string cp1252 = bstrToText(copy);
      bstrFree(copy);
      stats.guesser.addText(cp1252.c_str(), static_cast<int32_t>(cp1252.size()));
      for (auto& kept : stats.kept) {
        if (kept.count > 0 && kept.text == text) {
          ++kept.count;
          return;
        }
      }
      for (auto& kept : stats.kept) {
        if (kept.count == 0) {
          kept.text = text;
          kept.count = 1;
          return;
        }
      }
      break;
    }
    case kVariantKindBoolean:
    case kVariantKindInteger: ++stats.integers; break;
    case kVariantKindReal: ++stats.reals; break;
    case kVariantKindDate: ++stats.dates; break;
    case kVariantKindObject: ++stats.objects; break;
    case kVariantKindArray: ++stats.arrays; break;
    case kVariantKindEmpty: ++stats.empties; break;
    case kVariantKindOther: {
      const int32_t code =
          (value.type & kVtByRef) != 0 ? *static_cast<const int32_t*>(value.byref) : value.error;
      // Only the low 16 bits are compared, so the code matches with or without a facility above
      // them: 0x800A07FA and 0x7FA both give 2042.
      if (na_error_is_empty && baseType(value.type) == kVtError &&
          (code & 0xFFFF) == kSpreadsheetNotAvailable) {
        ++stats.empties;
      } else {
        ++stats.others;
      }
      break;
    }
    default: break;  // nulls and variants count only in the total
  }
}

// Returns false only for a mixed column or one with nothing to judge; both become text. Take 8
// integers and "-" twice, with try_integer, no na_text and threshold 0.9: a and b are 2 and u is
// 10. As 0 < 8 and (8 + 0 + 2) / 10 is 1, the kind is integer, with missing text "-" and missing
// count 2.
bool column_stats_decide(variant_column_stats& stats, double threshold, bool try_integer,
                         const char* na_text) {
  // Free slots sort last and ties keep their order, so kept[0] is the most frequent text and more
  // values may still be added afterwards.
  std::stable_sort(std::begin(stats.kept), std::end(stats.kept),
                   [](const auto& a, const auto& b) { return a.count > b.count; });
  int32_t a = 0;
  for (const auto& kept : stats.kept) {
    if (kept.count > 0 && isMissingMarker(kept)) a += kept.count;
  }
  int32_t b = 0;
  // A given na_text is looked up among the kept texts, and b stays 0 when it is not there. Without
  // one, the most frequent text is taken, provided that some text looks like a marker.
  if (na_text != nullptr) {
    const Bstr wanted = bstrFromText(na_text);
    for (const auto& kept : stats.kept) {
      if (kept.count > 0 && kept.text == bstrView(wanted)) b = kept.count;
    }
    bstrFree(wanted);
  } else if (a > 0) {
    b = stats.kept[0].count;
  }
  const bool datesAccepted = stats.guesser.decide(0.9) && stats.guesser.failures() == 0;

  const int32_t e = stats.empties, n = stats.integers, r = stats.reals, d = stats.dates, s = stats.strings;
  // Values counted as others leave the base of the shares; nulls stay in it through the total.
  const int32_t u = stats.total - stats.others;
  auto share = [](int32_t part, int32_t whole) {
    return whole > 0 ? static_cast<double>(part) / whole : 0.0;
  };
  bool unmixed = true;
  stats.text_width = 0;
  // Marker texts other than the accepted one must be fewer than the values. With 3 integers, "-" 5
  // times and "na" 4 times, a - b is 4, which is not below 3, so at threshold 0.9 the column ends
  // as text of width 20.
  if (try_integer && a - b < n && share(n + e + a, u) >= threshold) {
    stats.decided_kind = kVariantKindInteger;
  } else if (a - b < n + r && share(n + r + e + a, u) >= threshold) {
    stats.decided_kind = kVariantKindReal;
  } else if (a - b < d && share(d + e + a, u) >= threshold) {
    stats.decided_kind = kVariantKindDate;
  } else if (u > 0 && s + e == u && b == s) {
    // A column of empties alone also lands here, as b and s are then both 0.
    stats.decided_kind = kVariantKindReal;  // only empties and one missing-value text
  } else if (u - b <= 0 || share(s + e - b, u - b) < threshold) {
    stats.decided_kind = kVariantKindString;
    stats.text_width = std::max(stats.longest, kMixedColumnMinWidth);
    unmixed = false;
  } else if (!datesAccepted) {
    // Texts prevail, but a single failure in the date guess keeps them all as strings.
    stats.decided_kind = kVariantKindString;
    stats.text_width = stats.longest;
  } else {
    stats.decided_kind = kVariantKindDate;
  }
  stats.missing_text[0] = '\0';
  stats.missing_count = 0;
  const bool valued = stats.decided_kind >= kVariantKindInteger && stats.decided_kind <= kVariantKindDate;
  // The most frequent text is reported only when numbers or dates stand beside it and it came at
  // least twice; a long one is cut to leave room for the NUL.
  if (valued && n + r + d > 0 && stats.kept[0].count >= 2) {
    const Bstr text = bstrAlloc(stats.kept[0].text);
    const std::string cp1252 = bstrToText(text);
    bstrFree(text);
    const size_t length = std::min<size_t>(cp1252.size(), sizeof stats.missing_text - 1);
    std::memcpy(stats.missing_text, cp1252.data(), length);
    stats.missing_text[length] = '\0';
    stats.missing_count = stats.kept[0].count;
  }
  return unmixed;
}

}  // namespace tamrix
