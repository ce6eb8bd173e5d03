#pragma once
// Automation values and the objects of a page, both ways. A VariantHelper
// reads a value that came from outside (a client's argument, a result of an
// outside program): its shape, and each element as a number, a date, a
// text or a value, addressed by 0-based (i, j) whatever the array's lower
// bounds, i along dimension 1 (rows), j along dimension 2 (columns). Bound
// to a page and a destination object, texts are read through the
// destination's value map and display format. GetVariantValue turns one
// object into a value under a sample, a missing-value rule and a date rule.
//
// VariantHelper raises the conversion exceptions (call_guards.h); the free
// functions return a result code and set the error information themselves.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"

namespace tamrix {

class nobject;
class Page;
class sample;
class ValueLabelLookup;

// What GetVariantValue is asked for.
namespace shapecode {
inline constexpr int32_t kAny = 0;
inline constexpr int32_t kScalar = 1;
inline constexpr int32_t kVectorOrSeries = 2;
inline constexpr int32_t kMatrix = 3;
}  // namespace shapecode

// The automation enumeration of missing-value rules.
namespace natype {
inline constexpr int32_t kAsEmpty = 0;
inline constexpr int32_t kAsString = 1;
inline constexpr int32_t kAsExcelNA = 2;
}  // namespace natype

// The error value that spreadsheet programs show as #N/A.
inline constexpr int32_t kExcelNAError = static_cast<int32_t>(0x800A07FAu);

// The data of a locked array, unlocked once.
class SafeArrayLock {
 public:
  // Raises UnexpectedException when the data cannot be locked.
  explicit SafeArrayLock(platform::SafeArray* array);
  ~SafeArrayLock() { unlock(); }
  SafeArrayLock(const SafeArrayLock&) = delete;
  SafeArrayLock& operator=(const SafeArrayLock&) = delete;
  void unlock();
  void* data() const { return data_; }

 private:
  bool unlocked_ = false;
  platform::SafeArray* array_;
  void* data_ = nullptr;
};

// Owns one object (or an array of them) and deletes it when it goes.
template <class T>
class PointerHelper {
 public:
  PointerHelper() = default;
  explicit PointerHelper(T* object, bool isArray = false) : object_(object), isArray_(isArray) {}
  virtual ~PointerHelper() { reset(); }
  PointerHelper(const PointerHelper&) = delete;
  PointerHelper& operator=(const PointerHelper&) = delete;

  void reset(T* object = nullptr, bool isArray = false) {
    if (isArray_) {
      delete[] object_;
    } else {
      delete object_;
    }
    object_ = object;
    isArray_ = isArray;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }

 private:
  T* object_ = nullptr;
  bool isArray_ = false;
};

class VariantHelper {
 public:
  // Reads the value at once (Examine). The value must outlive the helper.
  explicit VariantHelper(const platform::Variant* variant);
  ~VariantHelper();
  VariantHelper(const VariantHelper&) = delete;
  VariantHelper& operator=(const VariantHelper&) = delete;

  // Reads the value's type, shape and bounds again and locks array data. A
  // reference to a value, and an automation object (through its "Value"
  // property), are followed into a copy the helper owns.
  void Examine();
  // The destination page and object (either may be null); examines again.
  void Bind(Page* page, nobject* target);

  // Elements along dimension 1, 2, ...: 1 for a scalar and past the array's
  // dimensions; below 1 raises InvalidArgument.
  int32_t ArraySize(int32_t dimension) const;
  // Null for a scalar.
  platform::SafeArray* ArrayPointer() const { return array_; }
  bool IsEmptyArray() const;
  // Elements of an array of values: a bitwise copy (empty out of range), and
  // the element's address (null out of range).
  platform::Variant ElementAt(int32_t i, int32_t j) const;
  const platform::Variant* ElementPointer(int32_t i, int32_t j) const;

  // Element (i, j) as a new value (the caller clears it).
  void GetAsVariant(int32_t i, int32_t j, platform::Variant& out) const;
  // As a number; NA where missing or out of range.
  double GetAsDouble(int32_t i, int32_t j) const;
  // As Windows-1252 text; empty where missing or out of range.
  std::string GetAsString(int32_t i, int32_t j) const;
  // As a date number (days since 0001-01-01 with the day fraction).
  double GetAsDate(int32_t i, int32_t j) const;

  // The kind of the data; for arrays of values judged on column j by its
  // first element that is not missing among the first 100 (all missing:
  // numeric, not text, not dates).
  bool IsNumeric(int32_t j = 0) const;
  bool IsString(int32_t j = 0) const;
  bool IsDate(int32_t j = 0) const;
  // A square numeric array of order 2 or more whose every element above the
  // diagonal equals its mirror or is 0.
  bool IsSymmetric() const;
  int32_t MaxStringLength() const;
  bool HasUniformStringLength() const;

  // The shape.
  bool isMissing() const { return isMissing_; }
  bool isScalar() const { return isScalar_; }
  bool isVector() const { return isVector_; }
  bool is2D() const { return is2D_; }
  bool isArray() const { return isArray_; }
  bool isByRef() const { return isByRef_; }
  bool isVariantArray() const { return isVariantArray_; }
  int32_t dimensionCount() const { return dimensionCount_; }
  uint16_t elementType() const { return elementType_; }
  int16_t displayFormat() const { return displayFormat_; }

 private:
  void releaseOwned();
  void takeOwnedCopy(const platform::Variant& value);
  bool inRange(int32_t i, int32_t j) const;
  const void* elementAddress(int32_t i, int32_t j) const;
  // The value of element (i, j) for one of the typed reads.
  double numberOfElement(const platform::Variant& element) const;
  // A text read through the destination's value map and display format.
  double numberOfText(const char16_t* text) const;
  // A temporary helper over one element of an array of values.
  void bindLike(VariantHelper& other) const;
  bool predicate(int32_t j, bool (*test)(uint16_t type)) const;

  const platform::Variant* variant_;
  const platform::Variant* givenVariant_;
  Page* page_ = nullptr;
  nobject* target_ = nullptr;
  int16_t displayFormat_ = 0;
  const ValueLabelLookup* valueMap_ = nullptr;
  int32_t upperBounds_[4] = {0, 0, 0, 0};
  int32_t lowerBounds_[4] = {0, 0, 0, 0};
  int32_t dimensionCount_ = 0;
  int32_t elementCounts_[4] = {1, 1, 1, 1};
  bool isMissing_ = false;
  bool isScalar_ = false;
  bool isVector_ = false;
  bool is2D_ = false;
  bool isArray_ = false;
  bool isByRef_ = false;
  bool isVariantArray_ = false;
  uint16_t elementType_ = platform::kVtEmpty;
  platform::SafeArray* array_ = nullptr;
  SafeArrayLock* arrayLock_ = nullptr;
  bool ownsVariant_ = false;
  platform::Variant owned_{};
};

// The missing value by the rule: empty, the NA text, or the #N/A error for
// numbers (the empty text for texts). A null pointer is ignored.
void SetMissingValue(platform::Variant* variant, int32_t mode, std::string_view naText, bool isText);
// A date as a value: a time without a day as the milliseconds of the day;
// with date mode 1 the days since 0001-01-01 plus 365; otherwise an
// automation date. A date that does not convert leaves the value as it was.
void DateToVariant(platform::Variant& variant, int32_t day, int32_t milliseconds, int32_t dateMode);
// "scalar", "vector\series", "matrix" or "undefined".
std::string ShapeName(int32_t code);

// Whether the object's numbers go out as dates: it holds numbers (an
// nvMatrix) under a display format that is a date format.
bool objectShowsDates(const nobject& object);

// The object's data in `out` (initialised first).
platform::ComResult GetVariantValue(Page* page, nobject* object, platform::Variant& out,
                                    std::string_view sampleText, int32_t naType, std::string_view naText,
                                    int32_t expectedShape, std::string_view methodName, int32_t dateMode,
                                    bool useValueMap, bool useCurrentSample, bool transpose);

// The sample a text names over the page: the current sample for an empty
// text (with useCurrentSample), a sample object of the page, or a new one
// the caller then owns (`created`).
platform::ComResult ResolveSample(Page* page, std::string_view sampleText, sample*& out, bool& created,
                                  std::string_view methodName, bool useCurrentSample, bool requireObservations);

// A new array of values with lower bounds 0: count1 along dimension 1 and
// count2 along dimension 2.
platform::ComResult CreateVariantVector(platform::SafeArray*& out, int32_t count, std::string_view methodName);
platform::ComResult CreateVariantMatrix(platform::SafeArray*& out, int32_t count1, int32_t count2,
                                        std::string_view methodName);

// Sets the error information of a failed conversion and returns `result`;
// the message is formatted as printf does, at most 2,000 characters.
platform::ComResult ReportConversionError(platform::ComResult result, std::string_view methodName,
                                          const char* format, ...) __attribute__((format(printf, 3, 4)));

std::string BstrToString(const char16_t* text);

}  // namespace tamrix
