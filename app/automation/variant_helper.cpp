/*
 * Carries values across the automation boundary in two halves. VariantHelper reads a client's
 * variant: Examine follows references and objects to a plain value or an array, checks and locks
 * the array, and the GetAs methods convert single elements by zero-based row and column.
 * GetVariantValue goes the other way and fills variants from a named object, using ArrayFill for
 * arrays and ValueRules for missing values and dates. The reading half fails by exceptions, the
 * writing half mostly by a ComResult whose error is already reported. Bind comes before reading
 * for a target, since it supplies the display format and value map.
 */
#include "app/automation/variant_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/call_guards.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "data/valmap/value_map.h"
#include "objects/nobject.h"
#include "objects/nv_matrix.h"
#include "objects/page.h"
#include "output/table/cells.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "runtime/common/variant_conversion.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/ole_dates.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/case_rules.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

// Followed references and automation objects nest at most this deep, so that
// an object whose "Value" is itself cannot hold the call forever.
constexpr int32_t kMaxFollowDepth = 8;
// The elements that the type predicates of an array of values look at.
constexpr int32_t kPredicateElements = 100;
constexpr uint32_t kLocaleSystemDefault = 0x0800;
constexpr uint16_t kDispatchPropertyGet = 2;
constexpr platform::Guid kNullIid{};

// Booleans count as numbers, so a column of booleans satisfies IsNumeric.
bool isNumericType(uint16_t type) {
  const int32_t kind = variant_kind_of(type);
  return kind == kVariantKindInteger || kind == kVariantKindReal || kind == kVariantKindBoolean;
}
bool isStringType(uint16_t type) { return type == platform::kVtBstr; }
bool isDateType(uint16_t type) { return type == platform::kVtDate; }
// An error variant is missing whatever its code, so the error that SetMissingValue writes for
// kAsExcelNA reads back as NA.
bool isMissingType(uint16_t type) {
  return type == platform::kVtEmpty || type == platform::kVtNull || type == platform::kVtError;
}

// Brings whatever isNA accepts to the one constant NA.
double normalised(double x) { return isNA(x) ? NA : x; }

// Throws ComError when the value does not convert. The temporary needs no clearing, as a double
// owns nothing.
double toDouble(const platform::Variant& v) {
  platform::Variant r8;
  platform::variantInit(r8);
  const platform::ComResult hr = variantChangeType(r8, v, platform::kVtR8);
  if (platform::comFailed(hr)) throw platform::ComError(hr);
  return normalised(r8.r8);
}

// The format that applies until a target supplies its own.
int16_t defaultDisplayFormat() {
  int16_t word = 0;
  packSignedNibble(word, -9);
  return word;
}

// The value a variant holds by reference, as a value of its own (the caller
// clears it); false for a reference to a type it cannot follow.
bool dereferencedCopy(const platform::Variant& v, platform::Variant& out) {
  platform::variantInit(out);
  const platform::Variant value = variantDereferenced(v);
  // A reference flag that is still set means that the target type could not be followed; the
  // caller turns this into its own error.
  if ((value.type & platform::kVtByRef) != 0) return false;
  // The copy owns its string and its reference.
  const platform::ComResult hr = variantCopy(out, value);
  if (platform::comFailed(hr)) throw platform::ComError(hr);
  return true;
}

}  // namespace

// ---- SafeArrayLock -----------------------------------------------------------

SafeArrayLock::SafeArrayLock(platform::SafeArray* array) : array_(array) {
  // Throws for a null array as well as for a failed lock, so an object that exists has held a lock
  // from the start.
  if (array == nullptr || platform::comFailed(safeArrayLock(array, &data_))) {
    unlocked_ = true;
    throw UnexpectedException("Could not data elements in safe array.");
  }
}

// May be called more than once; only the first call releases the lock. data() must not be used
// afterwards, because the pointer is dropped here.
void SafeArrayLock::unlock() {
  if (unlocked_) return;
  unlocked_ = true;
  (void)safeArrayUnlock(array_);
  data_ = nullptr;
}

// ---- VariantHelper -----------------------------------------------------------

VariantHelper::VariantHelper(const platform::Variant* variant)
    : variant_(variant), givenVariant_(variant), displayFormat_(defaultDisplayFormat()) {
  // owned_ is made valid first, since Examine may put a followed copy into it. Otherwise the
  // caller's variant is read in place, so it has to outlive the helper.
  variantInit(owned_);
  Examine();
}

// The lock goes first: the locked array may be the one that owned_ holds, and clearing that would
// pull it away under the lock.
VariantHelper::~VariantHelper() {
  delete arrayLock_;
  releaseOwned();
}

// Leaves a variant that belongs to the caller alone; only a copy made by following a reference or
// an object is cleared.
void VariantHelper::releaseOwned() {
  if (ownsVariant_) (void)variantClear(owned_);
  ownsVariant_ = false;
}

// Takes over what `value` holds. Examine does not clear the value after this call, as releaseOwned
// does so later through owned_.
void VariantHelper::takeOwnedCopy(const platform::Variant& value) {
  // `value` may live inside the copy held now: take it first.
  platform::Variant next = value;
  if (ownsVariant_ && variant_ == &owned_) {
    owned_ = next;
  } else {
    releaseOwned();
    owned_ = next;
  }
  ownsVariant_ = true;
  variant_ = &owned_;
}

// The second Examine starts from variant_, which is already the followed copy if there was one, so
// an object is not asked for its "Value" again. The target's format and value map are picked up in
// that run.
void VariantHelper::Bind(Page* page, nobject* target) {
  page_ = page;
  target_ = target;
  Examine();
}

// Works in three stages: follow references and objects, check and lock an array, then choose the
// display format for the target. The old lock is dropped and the fields are set anew, so it may
// run repeatedly. It throws for a value it cannot read, and the GetAs methods depend on the fields
// it leaves.
void VariantHelper::Examine() {
  delete arrayLock_;
  arrayLock_ = nullptr;
  array_ = nullptr;
  // A reference or an automation object is followed into a copy of its value.
  for (int32_t depth = 0;; ++depth) {
    if (variant_ == nullptr) throw InvalidArgument("This data object is not recognized.");
    const uint16_t type = variant_->type;
    isArray_ = (type & platform::kVtArray) != 0;
    isByRef_ = (type & platform::kVtByRef) != 0;
    elementType_ = type & platform::kVtTypeMask;
    isVariantArray_ = elementType_ == platform::kVtVariant;
    isMissing_ = isMissingType(elementType_);
    // An array ends the walk even when it is held by reference. References among its elements are
    // followed later, when the GetAs methods wrap an element in a helper of its own.
    if (isArray_) break;
    // depth counts the steps already taken. As arrays have left the loop above, an array may still
    // be accepted at depth 8, where any other value is refused.
    if (depth >= kMaxFollowDepth) throw InvalidArgument("This data object is not recognized.");
    if (elementType_ == platform::kVtDispatch) {
      platform::ObjectRef* object = nullptr;
      // A reference holds the address of the object pointer, not the object itself, so one more
      // step is needed.
      if (isByRef_) {
        if (variant_->byref != nullptr) object = *static_cast<platform::ObjectRef* const*>(variant_->byref);
      } else {
        object = variant_->object;
      }
      if (object == nullptr) throw UnexpectedException("Could not find the IDispatch interface for the passed in object.");
      platform::Dispatch* dispatch = nullptr;
      if (platform::comFailed(
              object->queryInterface(platform::kIidDispatch, reinterpret_cast<void**>(&dispatch))) ||
          dispatch == nullptr) {
        throw UnexpectedException("Could not find the IDispatch interface for the passed in object.");
      }
      // queryInterface returned a reference that belongs to this code; adopt takes it over without
      // adding one and releases it when this pass ends.
      platform::ObjectPtr<platform::Dispatch> held = platform::ObjectPtr<platform::Dispatch>::adopt(dispatch);
      const char16_t* name = u"Value";
      int32_t id = -1;
      // An object takes part only through a property called "Value"; one without it is refused
      // here.
      if (platform::comFailed(held->getIdsOfNames(kNullIid, &name, 1, kLocaleSystemDefault, &id))) {
        throw InvalidArgument("This data object is not recognized.");
      }
      platform::DispatchArguments none{nullptr, 0};
      platform::Variant value;
      platform::variantInit(value);
      if (platform::comFailed(
              held->invoke(id, kNullIid, kLocaleSystemDefault, kDispatchPropertyGet, none, &value))) {
        (void)platform::variantClear(value);
        throw InvalidArgument("This data object is not recognized.");
      }
      takeOwnedCopy(value);
      // The value of an object may itself be a reference or another object, so it is examined from
      // the top again.
      continue;
    }
    if (isByRef_) {
      platform::Variant value;
      if (!dereferencedCopy(*variant_, value)) throw InvalidArgument("This data object is not recognized.");
      takeOwnedCopy(value);
      continue;
    }
    break;
  }

  isScalar_ = !isArray_;
  isVector_ = false;
  is2D_ = false;
  dimensionCount_ = 0;
  // The counts start at 1 rather than 0, so a one-dimensional array of 5 reads as 5 by 1 and loops
  // over ArraySize(2) run once for it.
  for (int32_t d = 0; d < 4; ++d) {
    lowerBounds_[d] = upperBounds_[d] = 0;
    elementCounts_[d] = 1;
  }
  if (isArray_) {
    if (isByRef_) {
      // With the reference flag the variant holds the address of the array pointer, without it the
      // pointer itself.
      array_ =
          variant_->byref != nullptr ? *static_cast<platform::SafeArray* const*>(variant_->byref) : nullptr;
    } else {
      array_ = variant_->array;
    }
    const int32_t dimensions = array_ != nullptr ? static_cast<int32_t>(array_->bounds.size()) : 0;
    if (dimensions != 1 && dimensions != 2) throw InvalidArgument("The data object cannot be more than 2 dimensions.");
    // An array from outside is trusted for nothing: its type must be the one
    // the value says, its element size that of the type, its bounds must not
    // wrap and its data must be there for every element it counts.
    if (array_->elementType != elementType_ ||
        array_->elementSize != platform::safeArrayElementSizeOf(elementType_) || array_->elementSize == 0) {
      throw InvalidArgument("This data object is not recognized.");
    }
    uint64_t total = 1;
    for (int32_t d = 0; d < dimensions; ++d) {
      const platform::SafeArrayBound& bound = array_->bounds[static_cast<size_t>(d)];
      // Computed in 64 bits, so that a large lower bound cannot wrap. Lower 1 and count 5 give
      // upper 5; lower 0 and count 0 give upper -1, the mark of an empty dimension.
      const int64_t upper = static_cast<int64_t>(bound.lower) + static_cast<int64_t>(bound.count) - 1;
      if (bound.count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
          upper > std::numeric_limits<int32_t>::max()) {
        throw InvalidArgument("This data object is not recognized.");
      }
      // Both factors are at most 2^31 - 1, so the product fits in 64 bits and can be tested after
      // the multiplication. The limit also lets element counts be held as int32_t.
      total *= bound.count;
      if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw InvalidArgument("This data object is not recognized.");
      }
      lowerBounds_[d] = bound.lower;
      upperBounds_[d] = static_cast<int32_t>(upper);
      elementCounts_[d] = static_cast<int32_t>(bound.count);
    }
    // An array that counts no elements may come without data.
    if (total > 0 && array_->data == nullptr) throw InvalidArgument("This data object is not recognized.");
    dimensionCount_ = dimensions;
    // A 5 by 1 array counts as a vector, a 1 by 5 array does not.
    isVector_ = dimensions == 1 || elementCounts_[1] == 1;
    is2D_ = dimensions == 2;
    // The lock stays until the next Examine or the destructor, which keeps the addresses from
    // elementAddress valid in between.
    arrayLock_ = new SafeArrayLock(array_);
  }

  displayFormat_ = defaultDisplayFormat();
  valueMap_ = nullptr;
  if (target_ != nullptr) {
    // Text, string and scalar targets keep the default format and have no value map. A series
    // contributes its value map and then falls through to give its display format as matrices and
    // vectors do. A target of another kind throws.
    switch (target_->typeCode()) {
      case typecode::kText:
      case typecode::kString:
      case typecode::kScalar: break;
      case typecode::kAlpha:
      case typecode::kSeries:
        if (const auto* s = dynamic_cast<const series*>(target_)) valueMap_ = s->valMap();
        [[fallthrough]];
      case typecode::kStringVector:
      case typecode::kSymmetricMatrix:
      case typecode::kMatrix:
      case typecode::kVector:
      case typecode::kCoefficientVector:
        if (const auto* m = dynamic_cast<const nvMatrix*>(target_)) displayFormat_ = m->displayFormat().numberWord;
        break;
      default: throw UnexpectedException("An unknown named object was passed to VariantHelper");
    }
  }
}

// Dimensions count from 1, unlike the indices i and j. A dimension that the array lacks has size
// 1, as does every dimension of a scalar.
int32_t VariantHelper::ArraySize(int32_t dimension) const {
  if (dimension < 1) throw InvalidArgument("Invalid dimension passed to ArraySize.");
  if (isScalar_ || dimension > dimensionCount_ || dimension > 4) return 1;
  return elementCounts_[dimension - 1];
}

// One dimension of size 0 is enough: 0 rows by 3 columns is empty. A scalar is not an empty array
// even when its value is missing.
bool VariantHelper::IsEmptyArray() const {
  if (isScalar_) return false;
  int64_t total = 1;
  for (int32_t d = 0; d < dimensionCount_; ++d) total *= elementCounts_[d];
  return total == 0;
}

// Indices are zero-based whatever the lower bounds of the array: with bounds 1 to 5, index 0 is
// the element the client knows as 1. A scalar has only the position 0, 0.
bool VariantHelper::inRange(int32_t i, int32_t j) const {
  if (i < 0 || j < 0) return false;
  if (isScalar_) return i == 0 && j == 0;
  return i < ArraySize(1) && j < ArraySize(2);
}

// Columns lie one after another. In a 3 by 2 array of doubles, row 1 of column 1 has index 1 + 1 *
// 3 = 4 and starts at byte 32. Null for a scalar or a position outside the array.
const void* VariantHelper::elementAddress(int32_t i, int32_t j) const {
  if (isScalar_ || arrayLock_ == nullptr || !inRange(i, j)) return nullptr;
  const size_t index = static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(elementCounts_[0]);
  return static_cast<const char*>(arrayLock_->data()) + index * array_->elementSize;
}

// Takes the element by plain assignment, where GetAsVariant uses variantCopy. Without an element
// at that place, or for an array of a typed kind, the result is an empty variant.
platform::Variant VariantHelper::ElementAt(int32_t i, int32_t j) const {
  const platform::Variant* p = ElementPointer(i, j);
  if (p != nullptr) return *p;
  platform::Variant empty;
  platform::variantInit(empty);
  return empty;
}

// Null unless the value is an array of variants; the pointer leads into the locked array and is
// good only as long as the lock.
const platform::Variant* VariantHelper::ElementPointer(int32_t i, int32_t j) const {
  if (!isVariantArray_ || !isArray_) return nullptr;
  return static_cast<const platform::Variant*>(elementAddress(i, j));
}

// Gives one element as a variant that the caller clears. `out` is initialised without being
// cleared, so it must own nothing on entry. A position outside the value leaves it empty instead
// of failing.
void VariantHelper::GetAsVariant(int32_t i, int32_t j, platform::Variant& out) const {
  variantInit(out);
  if (isScalar_) {
    if (i != 0 || j != 0) return;
    const platform::ComResult hr = variantCopy(out, *variant_);
    if (platform::comFailed(hr)) throw platform::ComError(hr);
    return;
  }
  const void* p = elementAddress(i, j);
  if (p == nullptr) return;
  switch (elementType_) {
    case platform::kVtI2:
    case platform::kVtI4:
    case platform::kVtR4:
    case platform::kVtCy:
    case platform::kVtI1:
    case platform::kVtUi1:
    case platform::kVtUi2:
    case platform::kVtUi4:
    case platform::kVtI8:
    case platform::kVtUi8:
    case platform::kVtInt:
    case platform::kVtUint:
    case platform::kVtError:
      // These types own nothing and share the same storage in the variant, so their bytes can be
      // copied by element size and the type set afterwards.
      std::memcpy(&out.u8, p, array_->elementSize);
      out.type = elementType_;
      return;
    case platform::kVtDecimal:
      // A decimal fills the whole variant, including the bytes of the type field, so the type has
      // to be written after the copy.
      std::memcpy(&out, p, sizeof(platform::Variant));
      out.type = platform::kVtDecimal;
      return;
    case platform::kVtR8:
    case platform::kVtDate:
      std::memcpy(&out.r8, p, sizeof(double));
      out.type = platform::kVtR8;
      return;
    case platform::kVtBool: {
      int16_t b = 0;
      std::memcpy(&b, p, sizeof(b));
      out.type = platform::kVtInt;
      out.i4 = b != 0 ? 1 : 0;
      return;
    }
    case platform::kVtBstr: {
      platform::Bstr text = nullptr;
      std::memcpy(&text, p, sizeof(text));
      out.type = platform::kVtBstr;
      // The string is allocated anew, as the one in the array still belongs to the array.
      out.bstr = platform::bstrAlloc(platform::bstrView(text));
      if (out.bstr == nullptr) {
        // Without this the variant would claim a string that it does not have when the exception
        // leaves the caller to clear it.
        out.type = platform::kVtEmpty;
        throw platform::ComError(platform::kComOutOfMemory);
      }
      return;
    }
    case platform::kVtVariant: {
      const platform::ComResult hr = variantCopy(out, *static_cast<const platform::Variant*>(p));
      if (platform::comFailed(hr)) throw platform::ComError(hr);
      return;
    }
    // An array of another type passes Examine and fails only here, when an element is read.
    default: {
      char text[96];
      std::snprintf(text, sizeof text, "An invalid data type was encountered (type=%i). [GetAsVariant]",
                    static_cast<int>(elementType_));
      throw InvalidArgument(text);
    }
  }
}

// Sets the fields directly instead of calling Bind, so the element is not examined a second time.
// This has to follow the element's construction, where Examine resets the format and map.
void VariantHelper::bindLike(VariantHelper& other) const {
  other.page_ = page_;
  other.target_ = target_;
  other.displayFormat_ = displayFormat_;
  other.valueMap_ = valueMap_;
}

// OLE dates are moved to the program's date numbers, and text is parsed under the target's format.
// A type outside these groups throws, while a missing value is NA.
double VariantHelper::numberOfElement(const platform::Variant& element) const {
  const uint16_t type = element.type;
  if (isNumericType(type)) return toDouble(element);
  if (isMissingType(type)) return NA;
  if (type == platform::kVtDate) return oleDateToDateNumber(element.date);
  if (type == platform::kVtBstr) return numberOfText(element.bstr);
  throw ConversionException("Cannot convert this data type to double.");
}

// The value map of the target takes part, so a label can stand for its number when data is written
// to a mapped series.
double VariantHelper::numberOfText(const char16_t* text) const {
  const std::string narrow = platform::bstrToText(text);
  return normalised(
      textToNumberWithValueMap(narrow.c_str(), static_cast<int32_t>(narrow.size()), displayFormat_, valueMap_));
}

// A position outside the value reads as NA. Doubles are read in place, which spares the general
// path a variant for each element of a large array.
double VariantHelper::GetAsDouble(int32_t i, int32_t j) const {
  if (!inRange(i, j)) return NA;
  if (isScalar_ && elementType_ == platform::kVtR8) return normalised(variant_->r8);
  if (isArray_ && elementType_ == platform::kVtR8) {
    double x = 0;
    std::memcpy(&x, elementAddress(i, j), sizeof x);
    return normalised(x);
  }
  if (isVariantArray_) {
    // The element gets a helper of its own, so it may be a reference, an object or even an array,
    // of which the first element is then read.
    VariantHelper element(ElementPointer(i, j));
    bindLike(element);
    return element.GetAsDouble(0, 0);
  }
  // A scalar number reads as its conversion: a boolean true is -1.
  if (isScalar_ && isNumericType(elementType_)) return toDouble(*variant_);
  platform::OwnedVariant element;
  GetAsVariant(i, j, element.v);
  return numberOfElement(element.v);
}

// Plain numbers are taken as OLE dates here, in contrast to GetAsDouble, which returns them
// unchanged. Text is not taken that way; it is parsed under the target's format.
double VariantHelper::GetAsDate(int32_t i, int32_t j) const {
  if (!inRange(i, j)) return NA;
  if (elementType_ == platform::kVtDate || elementType_ == platform::kVtR8) {
    double x = 0;
    if (isScalar_) {
      // A date and a double share the same storage in the variant, so r8 serves for both.
      x = variant_->r8;
    } else {
      std::memcpy(&x, elementAddress(i, j), sizeof x);
    }
    return oleDateToDateNumber(x);
  }
  if (isVariantArray_) {
    VariantHelper element(ElementPointer(i, j));
    bindLike(element);
    return element.GetAsDate(0, 0);
  }
  if (isScalar_ && isNumericType(elementType_)) return oleDateToDateNumber(toDouble(*variant_));
  platform::OwnedVariant element;
  GetAsVariant(i, j, element.v);
  const uint16_t type = element.v.type;
  if (isNumericType(type)) return oleDateToDateNumber(toDouble(element.v));
  if (isMissingType(type)) return NA;
  if (type == platform::kVtBstr) return numberOfText(element.v.bstr);
  throw ConversionException("Cannot convert this data type to date.");
}

// Strings are returned as they are. Numbers and dates are written in the target's display format,
// with its value map, so the text depends on an earlier Bind. Missing variants and positions
// outside the value give an empty text.
std::string VariantHelper::GetAsString(int32_t i, int32_t j) const {
  if (!inRange(i, j)) return {};
  if (elementType_ == platform::kVtBstr) {
    if (isScalar_) return platform::bstrToText(variant_->bstr);
    platform::Bstr text = nullptr;
    std::memcpy(&text, elementAddress(i, j), sizeof text);
    return platform::bstrToText(text);
  }
  if (isVariantArray_) {
    VariantHelper element(ElementPointer(i, j));
    bindLike(element);
    return element.GetAsString(0, 0);
  }
  platform::OwnedVariant element;
  GetAsVariant(i, j, element.v);
  const uint16_t type = element.v.type;
  double x = NA;
  if (isNumericType(type)) {
    x = toDouble(element.v);
  } else if (isMissingType(type)) {
    return {};
  } else if (type == platform::kVtDate) {
    x = oleDateToDateNumber(element.v.date);
  } else if (type == platform::kVtBstr) {
    return platform::bstrToText(element.v.bstr);
  } else {
    throw ConversionException("Cannot convert this datatype to string.");
  }
  return std::string(valueText(x, displayFormat_, true, valueMap_).view());
}

// For an array of variants the first element of column j that is not missing decides, within the
// first 100 rows. A column with two empty cells and then a text is a text column, whatever
// follows. A typed array or a scalar is judged by its own type, and j is ignored.
bool VariantHelper::predicate(int32_t j, bool (*test)(uint16_t type)) const {
  if (!isVariantArray_ || !isArray_) return test(elementType_);
  const int32_t n = std::min(ArraySize(1), kPredicateElements);
  for (int32_t i = 0; i < n; ++i) {
    const platform::Variant* element = ElementPointer(i, j);
    if (element == nullptr) break;
    if (isMissingType(element->type)) continue;
    return test(element->type);
  }
  // A column with nothing but missing values in the rows looked at counts as numeric, and as
  // neither text nor date.
  return test == &isNumericType;
}

bool VariantHelper::IsNumeric(int32_t j) const { return predicate(j, &isNumericType); }
bool VariantHelper::IsString(int32_t j) const { return predicate(j, &isStringType); }
bool VariantHelper::IsDate(int32_t j) const { return predicate(j, &isDateType); }

// Compares each element above the diagonal with its mirror image below. Sizes of 1 or less are not
// symmetric here, nor is an array whose first column is not numeric.
bool VariantHelper::IsSymmetric() const {
  if (!is2D_) return false;
  const int32_t n = ArraySize(1);
  if (n != ArraySize(2) || n <= 1 || !IsNumeric(0)) return false;
  for (int32_t j = 1; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) {
      const double above = GetAsDouble(i, j);
      if (isNA(above)) return false;
      // A zero above the diagonal matches anything below it, so a matrix given as its lower
      // triangle passes: rows (1, 0) and (5, 2) count as symmetric. Rows (1, 4) and (5, 2) do not.
      if (above != 0 && above != GetAsDouble(j, i)) return false;
    }
  }
  return true;
}

// Measures the texts that GetAsString gives, so a number counts with its formatted length. Each
// element is converted, which makes the cost grow with the whole array.
int32_t VariantHelper::MaxStringLength() const {
  // An array without rows holds no strings, however many columns it names.
  if (ArraySize(1) == 0) return 0;
  size_t longest = 0;
  for (int32_t j = 0; j < ArraySize(2); ++j) {
    for (int32_t i = 0; i < ArraySize(1); ++i) longest = std::max(longest, GetAsString(i, j).size());
  }
  return static_cast<int32_t>(longest);
}

// Only column 0 is tested for being text; the lengths are compared over all columns. An array of
// strings without rows is uniform, but an array of variants without rows fails the first test, as
// it counts as numeric.
bool VariantHelper::HasUniformStringLength() const {
  if (!IsString(0)) return false;
  // A scalar, or an array without rows however many columns it names.
  if (isScalar_ || ArraySize(1) == 0) return true;
  const size_t first = GetAsString(0, 0).size();
  for (int32_t j = 0; j < ArraySize(2); ++j) {
    for (int32_t i = 0; i < ArraySize(1); ++i) {
      if (GetAsString(i, j).size() != first) return false;
    }
  }
  return true;
}

// ---- values of objects -------------------------------------------------------

void SetMissingValue(platform::Variant* variant, int32_t mode, std::string_view naText, bool isText) {
  if (variant == nullptr) return;
  (void)variantClear(*variant);
  // The variant was cleared above, so a mode without a case of its own leaves it empty.
  switch (mode) {
    case natype::kAsString: *variant = platform::variantOfText(naText); break;
    case natype::kAsExcelNA:
      // The error value is kept for numbers; a missing text becomes an empty string in this mode.
      if (isText) {
        *variant = platform::variantOfText("");
      } else {
        *variant = platform::variantOfError(kExcelNAError);
      }
      break;
    default: break;
  }
}

// Writes a date, a time alone or, in date mode 1, a shifted day number. When the pair has no
// usable date the variant is left as it was, which in numberRule means empty.
void DateToVariant(platform::Variant& variant, int32_t day, int32_t milliseconds, int32_t dateMode) {
  // Day -1 with a time means a time without a date, which goes out as an integer count of
  // milliseconds.
  if (day == -1 && milliseconds != -1) {
    (void)variantClear(variant);
    variant = platform::variantOfInt(milliseconds);
    return;
  }
  const double number = datePairToNumber(DatePair{day, milliseconds});
  if (isNA(number) || day < 0) return;
  if (dateMode == 1) {
    (void)variantClear(variant);
    // In this mode the client gets a plain double, 365 above the program's number: 1000 goes out
    // as 1365.
    variant = platform::variantOfDouble(number + 365);
    return;
  }
  const double ole = dateNumberToOleDate(number);
  if (isNA(ole)) return;
  (void)variantClear(variant);
  variant = platform::variantOfDate(ole);
}

std::string ShapeName(int32_t code) {
  switch (code) {
    case shapecode::kScalar: return "scalar";
    case shapecode::kVectorOrSeries: return "vector\\series";
    case shapecode::kMatrix: return "matrix";
    default: return "undefined";
  }
}

std::string BstrToString(const char16_t* text) { return platform::bstrToText(text); }

// Formats the message, has it reported and returns a result that callers pass straight on. Text
// from elsewhere must go in as an argument for "%s", not as the format, as a percent sign in it
// would be read as a directive.
platform::ComResult ReportConversionError(platform::ComResult result, std::string_view methodName,
                                          const char* format, ...) {
  // Longer messages are cut to 2000 characters and the terminator.
  char message[2001];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  // As the other failures of a call: with the error information and a line
  // in the current Application's log.
  return reportError(currentApplication(), result, methodName, message);
}

namespace {

// A negative count is reported like a failed allocation. The flag for two dimensions is separate
// from the counts, since an n by 1 matrix must still have two. The array comes back unlocked and
// belongs to the caller, who gives it to an ArrayFill.
platform::ComResult createArray(platform::SafeArray*& out, int32_t count1, int32_t count2, bool twoDimensions,
                                std::string_view methodName) {
  out = nullptr;
  if (count1 >= 0 && count2 >= 0) {
    std::vector<platform::SafeArrayBound> bounds{{static_cast<uint32_t>(count1), 0}};
    if (twoDimensions) bounds.push_back({static_cast<uint32_t>(count2), 0});
    out = platform::safeArrayCreate(platform::kVtVariant, bounds);
  }
  if (out == nullptr)
    return ReportConversionError(platform::kComOutOfMemory, methodName, "Could not create array.");
  return platform::kComOk;
}

// An array being filled: each element is built in place and the array is
// handed out only when every element was made.
class ArrayFill {
 public:
  // Takes ownership of the array, which must not be null. If the lock fails the object still owns
  // it, so callers test locked() before they use at().
  explicit ArrayFill(platform::SafeArray* array) : array_(array) {
    if (platform::comFailed(safeArrayLock(array, reinterpret_cast<void**>(&data_)))) data_ = nullptr;
    rows_ = array->bounds.empty() ? 0 : array->bounds[0].count;
  }
  // Runs on each early return as well: unless handOver was called, the array is unlocked and then
  // destroyed with the elements made so far.
  ~ArrayFill() {
    if (data_ != nullptr) (void)platform::safeArrayUnlock(array_);
    if (array_ != nullptr) (void)platform::safeArrayDestroy(array_);
  }
  ArrayFill(const ArrayFill&) = delete;
  ArrayFill& operator=(const ArrayFill&) = delete;
  bool locked() const { return data_ != nullptr; }
  // Column after column, as elementAddress reads. The indices are not checked here; for a
  // one-dimensional array j is 0.
  platform::Variant& at(int32_t i, int32_t j) {
    return data_[static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(rows_)];
  }
  // The filled array as the value.
  void handOver(platform::Variant& out) {
    (void)platform::safeArrayUnlock(array_);
    // With both pointers null the destructor leaves the array to `out`. `out` is overwritten and
    // not cleared, so it must own nothing on entry.
    data_ = nullptr;
    out.type = platform::kVtArray | platform::kVtVariant;
    out.array = array_;
    array_ = nullptr;
  }

 private:
  platform::SafeArray* array_;
  platform::Variant* data_ = nullptr;
  uint32_t rows_ = 0;
};

// How missing values and dates are written during one conversion. naText is only a view, so the
// caller's text has to outlive the call.
struct ValueRules {
  int32_t naType;
  std::string_view naText;
  int32_t dateMode;
};

// Missing is tested before dates, so an NA in a date series follows the NA rules. The variant is
// initialised rather than cleared and must not own anything yet.
void numberRule(platform::Variant& v, double x, bool showsDates, const ValueRules& rules) {
  variantInit(v);
  if (isNA(x)) {
    SetMissingValue(&v, rules.naType, rules.naText, false);
  } else if (showsDates) {
    const DatePair date = dateToDayAndMillis(x);
    DateToVariant(v, date.day, date.ms, rules.dateMode);
  } else {
    v = platform::variantOfDouble(x);
  }
}

// False when memory runs out.
bool textRule(platform::Variant& v, std::string_view text, const ValueRules& rules) {
  variantInit(v);
  // An empty text counts as missing, as the program's strings have no other mark for it.
  if (text.empty()) {
    SetMissingValue(&v, rules.naType, rules.naText, true);
    return true;
  }
  v = platform::variantOfText(text);
  return v.type == platform::kVtBstr && v.bstr != nullptr;
}

// Checks the shape that a method asks for against the kind of object. A series passes as a vector
// or as a matrix of one column; a group passes as a vector only with one member.
bool shapeAllowed(int32_t type, int32_t shape, int32_t members) {
  if (shape == shapecode::kAny) return true;
  switch (type) {
    case typecode::kStringVector:
    case typecode::kVector:
    case typecode::kCoefficientVector: return shape == shapecode::kVectorOrSeries;
    case typecode::kTable:
    case typecode::kSymmetricMatrix:
    case typecode::kMatrix: return shape == shapecode::kMatrix;
    case typecode::kText:
    case typecode::kString:
    case typecode::kScalar:
    case typecode::kStringValue: return shape == shapecode::kScalar;
    case typecode::kAlpha:
    case typecode::kSeries: return shape == shapecode::kVectorOrSeries || shape == shapecode::kMatrix;
    case typecode::kGroup:
      return shape == shapecode::kMatrix || (members == 1 && shape == shapecode::kVectorOrSeries);
    // Unknown kinds pass, so that GetVariantValue reports them as unsupported and not as having
    // the wrong shape.
    default: return true;
  }
}

std::string upperTrimmed(std::string_view text) {
  std::string s = trimmedText(text, BlankSet::kUpToSpace);
  upperCaseText(s.data());
  return s;
}

platform::ComResult outOfMemory(std::string_view methodName) {
  return ReportConversionError(platform::kComOutOfMemory, methodName, "Could not create array.");
}

// The texts of a series' observations through its value map, when asked
// for and the map has entries; false when the values go by the plain rules.
const ValueLabelLookup* usableValueMap(const series& s, bool useValueMap) {
  if (!useValueMap || s.valMap() == nullptr) return nullptr;
  const auto* map = dynamic_cast<const ValMap*>(s.valMap());
  // A map without entries is ignored, as it would otherwise turn the numbers of the series into
  // texts.
  if (map != nullptr && map->entryCount() == 0) return nullptr;
  return s.valMap();
}

// NA gives an empty text, which textRule then treats as missing.
std::string mappedNumberText(double x, const ValueLabelLookup& map) {
  if (isNA(x)) return {};
  const int32_t entry = map.labelIndexOf(x);
  if (entry >= 0) return std::string(map.labelAt(entry).view());
  char text[64];
  // A value without a label is cut to its whole part: 2.7 gives "2" and -2.7 gives "-2". The
  // format alone would round to 3 and -3, hence the call to trunc.
  formatCNumber(text, sizeof text, "%.0f", std::trunc(x));
  return text;
}

// A text without a label is returned unchanged.
std::string mappedAlphaText(std::string_view text, const ValueLabelLookup& map) {
  if (text.empty()) return {};
  const int32_t entry = map.labelIndexOfText(text);
  return entry >= 0 ? std::string(map.labelAt(entry).view()) : std::string(text);
}

// The sample of a series or group conversion, or the failure.
platform::ComResult observationsOf(Page* page, std::string_view sampleText, std::string_view methodName,
                                   bool useCurrentSample, PointerHelper<sample>& temporary,
                                   const IntVector*& index) {
  sample* s = nullptr;
  bool created = false;
  const platform::ComResult hr =
      ResolveSample(page, sampleText, s, created, methodName, useCurrentSample, false);
  // `temporary` takes a sample made for this call even when the call then fails. Samples of the
  // page are not handed to it. The index points into the sample, so the caller keeps `temporary`
  // alive as long as it uses the index.
  if (created) temporary.reset(s);
  if (platform::comFailed(hr)) return hr;
  index = s != nullptr ? s->obsIndexView() : nullptr;
  if (index == nullptr || index->length == 0) {
    return ReportConversionError(platform::kComInvalidArgument, methodName,
                                 "The current sample results in zero observations");
  }
  return platform::kComOk;
}

// Gives one element per observation in the sample, as a vector or, when a matrix is expected, as n
// by 1. With a usable value map the whole series goes out as text, numbers without a label
// included.
platform::ComResult seriesValue(Page* page, series& s, platform::Variant& out, std::string_view sampleText,
                                const ValueRules& rules, int32_t expectedShape, std::string_view methodName,
                                bool useValueMap, bool useCurrentSample) {
  PointerHelper<sample> temporary;
  const IntVector* index = nullptr;
  const platform::ComResult hr =
      observationsOf(page, sampleText, methodName, useCurrentSample, temporary, index);
  if (platform::comFailed(hr)) return hr;
  const int32_t n = index->length;
  platform::SafeArray* array = nullptr;
  const platform::ComResult made = expectedShape == shapecode::kMatrix
                                       ? CreateVariantMatrix(array, n, 1, methodName)
                                       : CreateVariantVector(array, n, methodName);
  if (platform::comFailed(made)) return made;
  ArrayFill fill(array);
  if (!fill.locked()) return outOfMemory(methodName);
  // An alpha series is a series too, so this cast tells texts from numbers and is tested first in
  // the loop.
  auto* alpha = dynamic_cast<seriesAlpha*>(&s);
  const ValueLabelLookup* map = usableValueMap(s, useValueMap);
  const bool dates = alpha == nullptr && objectShowsDates(s);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t obs = (*index)[k];
    platform::Variant& slot = fill.at(k, 0);
    bool ok = true;
    if (alpha != nullptr) {
      const std::string_view text = alpha->textAt(obs);
      ok = textRule(slot, map != nullptr ? mappedAlphaText(text, *map) : std::string(text), rules);
    } else if (map != nullptr) {
      ok = textRule(slot, mappedNumberText(s.valueAt(obs), *map), rules);
    } else {
      numberRule(slot, s.valueAt(obs), dates, rules);
    }
    // Returning here is enough, as `fill` destroys the partly filled array.
    if (!ok) return outOfMemory(methodName);
  }
  fill.handOver(out);
  return platform::kComOk;
}

// One column per member and one row per observation, or the reverse with transpose: 3 members over
// 10 observations give 10 by 3 or 3 by 10. Value maps are not applied to groups.
platform::ComResult groupValue(Page* page, var_list& group, platform::Variant& out,
                               std::string_view sampleText, const ValueRules& rules, int32_t expectedShape,
                               std::string_view methodName, bool useCurrentSample, bool transpose) {
  const int32_t m = group.count();
  // A group without members succeeds and leaves `out` empty; no sample is looked up for it.
  if (m == 0) return platform::kComOk;
  PointerHelper<sample> temporary;
  const IntVector* index = nullptr;
  const platform::ComResult hr =
      observationsOf(page, sampleText, methodName, useCurrentSample, temporary, index);
  if (platform::comFailed(hr)) return hr;
  const int32_t n = index->length;
  platform::SafeArray* array = nullptr;
  // Two members or more need a matrix whatever shape was asked for. A single member gives a
  // vector, but 1 by n when transposed, because a vector has no second dimension to lie along.
  const bool matrix = expectedShape == shapecode::kMatrix || m > 1;
  platform::ComResult made;
  if (matrix) {
    made = transpose ? CreateVariantMatrix(array, m, n, methodName) : CreateVariantMatrix(array, n, m, methodName);
  } else {
    made = transpose ? CreateVariantMatrix(array, 1, n, methodName) : CreateVariantVector(array, n, methodName);
  }
  if (platform::comFailed(made)) return made;
  ArrayFill fill(array);
  if (!fill.locked()) return outOfMemory(methodName);
  for (int32_t i = 0; i < m; ++i) {
    auto* member = dynamic_cast<series*>(group.memberAt(i));
    // A member that is not a series keeps its column, which stays empty, so the others do not
    // move.
    if (member == nullptr) continue;
    auto* alpha = dynamic_cast<seriesAlpha*>(member);
    const bool dates = alpha == nullptr && objectShowsDates(*member);
    const int32_t lag = group.memberLag(i);
    const int32_t count = member->obsCount();
    for (int32_t k = 0; k < n; ++k) {
      platform::Variant& slot = transpose ? fill.at(i, k) : fill.at(k, i);
      // An observation the member's lag carries outside its data stays empty.
      const int32_t obs = (*index)[k] + lag;
      // With a lag of -1, observation 0 would read -1 and is skipped. These slots stay empty
      // whatever NA mode is chosen.
      if (obs < 0 || obs >= count) continue;
      if (alpha != nullptr) {
        if (!textRule(slot, alpha->textAt(obs), rules)) {
          const std::string name = upperTrimmed(member->name() != nullptr ? member->name() : "");
          return ReportConversionError(
              platform::kComOutOfMemory, methodName,
              "GetVariantValue call to SafeArrayPutElement failed for alpha series '%s' "
              "from series list.",
              name.c_str());
        }
      } else {
        numberRule(slot, member->valueAt(obs), dates, rules);
      }
    }
  }
  fill.handOver(out);
  return platform::kComOk;
}

// The NA rules apply to cells with content that counts as missing, while empty cells stay empty
// variants in any mode.
platform::ComResult tableValue(Table& table, platform::Variant& out, const ValueRules& rules,
                               std::string_view methodName) {
  const int32_t rows = table.rows();
  const int32_t columns = table.columns();
  platform::SafeArray* array = nullptr;
  const platform::ComResult made = CreateVariantMatrix(array, rows, columns, methodName);
  if (platform::comFailed(made)) return made;
  ArrayFill fill(array);
  if (!fill.locked()) return outOfMemory(methodName);
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      // The table takes the column first, whereas fill.at takes the row first.
      cell* cell = table.cellAt(c, r);
      // An error left by the lookup is dropped, so that it does not surface in a later call that
      // tests for one.
      if (threadErrorPending()) threadErrorClear();
      if (cell == nullptr || cell->isEmpty()) continue;
      platform::Variant& slot = fill.at(r, c);
      switch (cell->kind()) {
        case 1:
        case 5:
        case 6: {
          const vstring* text = cell->text(false, nullptr);
          if (!textRule(slot, text != nullptr ? text->view() : std::string_view(), rules)) return outOfMemory(methodName);
          break;
        }
        case 2:
        case 3: {
          const auto* number = dynamic_cast<const numCell*>(cell);
          numberRule(slot, number != nullptr ? number->value() : NA, false, rules);
          break;
        }
        // A cell of another kind is written as a missing text.
        default: SetMissingValue(&slot, rules.naType, rules.naText, true); break;
      }
    }
  }
  fill.handOver(out);
  return platform::kComOk;
}

// Writes the elements as rows by columns, or as one run for vectors. The caller decides whether
// numbers are shown as dates.
platform::ComResult matrixValue(const BaseMatrix& m, platform::Variant& out, const ValueRules& rules,
                                bool oneDimension, bool dates, std::string_view methodName) {
  platform::SafeArray* array = nullptr;
  const int32_t rows = m.rowCount();
  const int32_t columns = m.columnCount();
  platform::ComResult made;
  if (oneDimension) {
    made = CreateVariantVector(array, rows * columns, methodName);
  } else {
    made = CreateVariantMatrix(array, rows, columns, methodName);
  }
  if (platform::comFailed(made)) return made;
  ArrayFill fill(array);
  if (!fill.locked()) return outOfMemory(methodName);
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      const double* x = m.elementAddress(c, r);
      // In one dimension the columns follow one another: with 3 rows, row 1 of column 1 goes to 1
      // * 3 + 1 = 4.
      platform::Variant& slot = oneDimension ? fill.at(c * rows + r, 0) : fill.at(r, c);
      numberRule(slot, x != nullptr ? *x : NA, dates, rules);
    }
  }
  fill.handOver(out);
  return platform::kComOk;
}

}  // namespace

// The numbers carry no mark of being dates; the display format alone decides. An object without
// such a format shows none.
bool objectShowsDates(const nobject& object) {
  const auto* m = dynamic_cast<const nvMatrix*>(&object);
  return m != nullptr && isDateFormatWord(m->displayFormat().numberWord);
}

platform::ComResult CreateVariantVector(platform::SafeArray*& out, int32_t count,
                                        std::string_view methodName) {
  return createArray(out, count, 1, false, methodName);
}

platform::ComResult CreateVariantMatrix(platform::SafeArray*& out, int32_t count1, int32_t count2,
                                        std::string_view methodName) {
  return createArray(out, count1, count2, true, methodName);
}

// Finds the sample in a fixed order: no text means the current sample or all observations, then a
// sample object of that name, then the text itself as a definition. When `created` is true the
// caller owns `out`, even after a failure, since the test for observations comes after the sample
// is made. Otherwise the sample belongs to the page.
platform::ComResult ResolveSample(Page* page, std::string_view sampleText, sample*& out, bool& created,
                                  std::string_view methodName, bool useCurrentSample,
                                  bool requireObservations) {
  out = nullptr;
  created = false;
  const std::string text = upperTrimmed(sampleText);
  const auto hasObservations = [](sample* s) {
    const IntVector* index = s != nullptr ? s->obsIndexView() : nullptr;
    return index != nullptr && index->length > 0;
  };
  const auto makeSample = [&](const std::string& from) -> platform::ComResult {
    auto made = std::make_unique<sample>(page, -1, nullptr);
    made->setFromText(vstring(from.c_str()), 0, false);
    // setFromText reports a bad definition through the thread's error. The message is copied
    // before the error is cleared, and clearing keeps it from reaching later calls.
    if (threadErrorPending()) {
      const std::string message(formatThreadErrorMessage(false).view());
      threadErrorClear();
      return ReportConversionError(platform::kComInvalidArgument, methodName, "%s", message.c_str());
    }
    out = made.release();
    created = true;
    return platform::kComOk;
  };
  if (text.empty()) {
    sample* current = page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr;
    // Without a page or a current sample, or when the caller does not want it, "@all" stands in.
    if (useCurrentSample && current != nullptr) {
      out = current;
    } else {
      const platform::ComResult hr = makeSample("@all");
      if (platform::comFailed(hr)) return hr;
    }
    if (requireObservations && !hasObservations(out)) {
      return ReportConversionError(platform::kComInvalidArgument, methodName,
                                   "The current sample results in zero observations");
    }
    return platform::kComOk;
  }
  if (page != nullptr) {
    if (auto* named = dynamic_cast<sample*>(page->findObject(vstring(text.c_str()), typecode::kSample, false))) {
      threadErrorClear();
      out = named;
      if (requireObservations && !hasObservations(out)) {
        return ReportConversionError(platform::kComInvalidArgument, methodName,
                                     "The specified sample '%s' results in zero observations", text.c_str());
      }
      return platform::kComOk;
    }
    // The search for a name may leave an error behind, which makeSample would then take for a
    // failure to parse.
    threadErrorClear();
  }
  // A definition has at least two parts, as in "1990 2000", or uses @ALL. A single other word is
  // most likely a misspelt name and is refused without being parsed. The text is in upper case by
  // now, hence "@ALL".
  if (text.find(' ') == std::string::npos && text.find("@ALL") == std::string::npos) {
    return ReportConversionError(platform::kComInvalidArgument, methodName,
                                 "The sample string '%s' could not be parsed.", text.c_str());
  }
  const platform::ComResult hr = makeSample(text);
  if (platform::comFailed(hr)) return hr;
  if (requireObservations && !hasObservations(out)) {
    return ReportConversionError(platform::kComInvalidArgument, methodName,
                                 "The sample string '%s' results in zero observations", text.c_str());
  }
  return platform::kComOk;
}

// Chooses the conversion by the object's type code. The sample matters only for series and groups,
// the value map only for series and transpose only for groups. Failures from here on are reported,
// except for a null object, which returns its code alone.
platform::ComResult GetVariantValue(Page* page, nobject* object, platform::Variant& out,
                                    std::string_view sampleText, int32_t naType, std::string_view naText,
                                    int32_t expectedShape, std::string_view methodName, int32_t dateMode,
                                    bool useValueMap, bool useCurrentSample, bool transpose) {
  if (object == nullptr) return platform::kComInvalidArgument;
  // `out` is initialised, not cleared, so a variant that still owns something must be cleared by
  // the caller first.
  platform::variantInit(out);
  const std::string name = upperTrimmed(object->name() != nullptr ? object->name() : "");
  const int32_t type = object->typeCode();
  auto* group = type == typecode::kGroup ? dynamic_cast<var_list*>(object) : nullptr;
  // The member count matters only for a group, which may pass as a vector when it has one member.
  if (!shapeAllowed(type, expectedShape, group != nullptr ? group->count() : 0)) {
    return ReportConversionError(platform::kComInvalidArgument, methodName, "Object '%s' is not a %s.",
                                 name.c_str(), ShapeName(expectedShape).c_str());
  }
  const ValueRules rules{naType, naText, dateMode};
  const auto unsupported = [&] {
    return ReportConversionError(platform::kComInvalidArgument, methodName,
                                 "Object '%s' is not a supported type.", name.c_str());
  };
  switch (type) {
    case typecode::kStringVector: {
      auto* v = dynamic_cast<vecAlpha*>(object);
      if (v == nullptr) return unsupported();
      const int32_t n = v->rowCount();
      platform::SafeArray* array = nullptr;
      const platform::ComResult made = CreateVariantVector(array, n, methodName);
      if (platform::comFailed(made)) return made;
      ArrayFill fill(array);
      if (!fill.locked()) return outOfMemory(methodName);
      for (int32_t k = 0; k < n; ++k) {
        // On failure the array made so far is destroyed by `fill`, and `out` stays empty.
        if (!textRule(fill.at(k, 0), v->textAt(k), rules)) return outOfMemory(methodName);
      }
      fill.handOver(out);
      return platform::kComOk;
    }
    case typecode::kTable: {
      auto* t = dynamic_cast<Table*>(object);
      return t != nullptr ? tableValue(*t, out, rules, methodName) : unsupported();
    }
    case typecode::kText: {
      auto* t = dynamic_cast<TextObject*>(object);
      if (t == nullptr) return unsupported();
      return textRule(out, t->view(), rules) ? platform::kComOk : outOfMemory(methodName);
    }
    case typecode::kString: {
      auto* s = dynamic_cast<StringObj*>(object);
      if (s == nullptr) return unsupported();
      return textRule(out, s->text().view(), rules) ? platform::kComOk : outOfMemory(methodName);
    }
    case typecode::kAlpha:
    case typecode::kSeries: {
      auto* s = dynamic_cast<series*>(object);
      if (s == nullptr) return unsupported();
      return seriesValue(page, *s, out, sampleText, rules, expectedShape, methodName, useValueMap, useCurrentSample);
    }
    case typecode::kScalar: {
      auto* s = dynamic_cast<Scalar*>(object);
      if (s == nullptr) return unsupported();
      // A scalar has no display format of dates here, so its number goes out as a double.
      numberRule(out, s->value(), false, rules);
      return platform::kComOk;
    }
    case typecode::kGroup:
      if (group == nullptr) return unsupported();
      return groupValue(page, *group, out, sampleText, rules, expectedShape, methodName, useCurrentSample, transpose);
    case typecode::kSymmetricMatrix:
    case typecode::kMatrix: {
      auto* m = dynamic_cast<BaseMatrix*>(object);
      if (m == nullptr) return unsupported();
      // A symmetric matrix goes whole (both triangles) under the default
      // format of a new matrix, which shows no dates.
      return matrixValue(*m, out, rules, false, type == typecode::kMatrix && objectShowsDates(*m),
                         methodName);
    }
    case typecode::kVector:
    case typecode::kCoefficientVector: {
      auto* m = dynamic_cast<BaseMatrix*>(object);
      if (m == nullptr) return unsupported();
      return matrixValue(*m, out, rules, true, objectShowsDates(*m), methodName);
    }
    default: return unsupported();
  }
}

}  // namespace tamrix
