/*
 * Converts between R values and COM variants in both directions. toVariant settles on one element
 * type for a whole vector, creates an array of it and has fillArray write the data; a vector with
 * an NA goes to an array of variants instead. fromVariant first has arrayElements flatten the
 * array into a list of variants, then classifies them in one pass and converts them in a second.
 * Both directions recurse for lists, and both keep the order in which the first dimension runs
 * fastest, so matrix data is never rearranged.
 */
#include "app/automation/r_values.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/text/code_page.h"

namespace tamrix::rvalues {
namespace {

using platform::Variant;
using rlink::RType;
using rlink::RValue;

// R tells its NA from other NaNs by the bits, so exactly those bits are copied; an ordinary NaN
// would reach R as NaN.
double rNa() {
  double value = 0;
  std::memcpy(&value, &rlink::kNaRealBits, sizeof value);
  return value;
}

bool elementIsNa(const RValue& v, size_t i) {
  switch (v.type) {
    case RType::kLogical:
    case RType::kInteger: return v.integers[i] == rlink::kNaInteger;
    case RType::kDouble: return rlink::isRNa(v.doubles[i]);
    case RType::kCharacter: return !v.texts[i].has_value();
    default: return false;
  }
}

// An NA becomes an error variant before the type is looked at, so the cases below may read the
// element as present; the text case relies on this when it dereferences its optional.
bool elementToVariant(const RValue& v, size_t i, Variant& out) {
  platform::variantInit(out);
  if (elementIsNa(v, i)) {
    out = platform::variantOfError(0);
    return true;
  }
  switch (v.type) {
    case RType::kLogical: out = platform::variantOfBool(v.integers[i] != 0); return true;
    case RType::kInteger: out = platform::variantOfInt(v.integers[i]); return true;
    case RType::kDouble: out = platform::variantOfDouble(v.doubles[i]); return true;
    case RType::kCharacter: {
      const std::string text = platform::programTextOfUtf8(*v.texts[i]);
      out = platform::variantOfText(text);
      return out.type == platform::kVtBstr;
    }
    // A vector inside a list becomes an array inside a variant.
    case RType::kList: return toVariant(v.elements[i], out);
    case RType::kNull: out = platform::variantOfError(0); return true;
  }
  return false;
}

uint16_t elementTypeOf(RType type) {
  switch (type) {
    case RType::kLogical: return platform::kVtBool;
    case RType::kInteger: return platform::kVtI4;
    case RType::kDouble: return platform::kVtR8;
    case RType::kCharacter: return platform::kVtBstr;
    default: return platform::kVtVariant;
  }
}

// The typed cases do not test for NA. That holds because toVariant passes a typed elementType only
// after it has found no NA in the vector. A failed element ends the loop, but the array is still
// unlocked so that the caller can destroy it.
bool fillArray(const RValue& v, platform::SafeArray* array, uint16_t elementType) {
  void* data = nullptr;
  if (platform::safeArrayLock(array, &data) != platform::kComOk) return false;
  bool ok = true;
  const auto n = static_cast<size_t>(v.length());
  for (size_t i = 0; i < n && ok; ++i) {
    switch (elementType) {
      case platform::kVtBool:
        static_cast<int16_t*>(data)[i] = v.integers[i] != 0 ? platform::kVariantTrue : platform::kVariantFalse;
        break;
      case platform::kVtI4: static_cast<int32_t*>(data)[i] = v.integers[i]; break;
      case platform::kVtR8: static_cast<double*>(data)[i] = v.doubles[i]; break;
      case platform::kVtBstr:
        static_cast<platform::Bstr*>(data)[i] = platform::bstrFromText(platform::programTextOfUtf8(*v.texts[i]));
        // A null string is accepted for an empty text; for a text with characters it means that
        // the allocation failed.
        ok = static_cast<platform::Bstr*>(data)[i] != nullptr || v.texts[i]->empty();
        break;
      default: ok = elementToVariant(v, i, static_cast<Variant*>(data)[i]); break;
    }
  }
  (void)platform::safeArrayUnlock(array);
  return ok;
}

}  // namespace

// The order of the cases matters: no data, then a lone element, then an array. c(1, 2, 3) becomes
// an array of doubles, while c(1, NA, 3) becomes an array of variants holding a double, an error
// and a double.
bool toVariant(const RValue& value, Variant& out) {
  (void)platform::variantClear(out);
  const int64_t n = value.length();
  if (value.type == RType::kNull || n == 0) {
    out = platform::variantOfError(0);
    return true;
  }
  const RValue* dim = value.attribute("dim");
  // A 1 by 1 matrix keeps its dimensions and a list of one stays an array, so neither is reduced
  // to a scalar.
  if (n == 1 && dim == nullptr && value.type != RType::kList) return elementToVariant(value, 0, out);

  bool anyNa = false;
  for (size_t i = 0; i < static_cast<size_t>(n) && !anyNa; ++i) anyNa = elementIsNa(value, i);
  const uint16_t elementType = anyNa ? platform::kVtVariant : elementTypeOf(value.type);
  std::vector<platform::SafeArrayBound> bounds;
  // A "dim" of another length, such as that of a three-way array, is dropped and the data goes out
  // as one long vector.
  if (dim != nullptr && dim->integers.size() == 2) {
    bounds = {{static_cast<uint32_t>(dim->integers[0]), 0}, {static_cast<uint32_t>(dim->integers[1]), 0}};
  } else {
    bounds = {{static_cast<uint32_t>(n), 0}};
  }
  platform::SafeArray* array = platform::safeArrayCreate(elementType, bounds);
  if (array == nullptr) return false;
  if (!fillArray(value, array, elementType)) {
    (void)platform::safeArrayDestroy(array);
    return false;
  }
  out.type = static_cast<uint16_t>(platform::kVtArray | elementType);
  out.array = array;
  return true;
}

namespace {

enum class Kind { kMissing, kNumber, kInteger, kBool, kText, kNested, kBad };

// The mask drops the array and reference flags, so an array of texts would look like a text;
// fromVariant sets arrays aside before it calls this.
Kind kindOf(const Variant& v) {
  switch (v.type & platform::kVtTypeMask) {
    case platform::kVtEmpty:
    case platform::kVtNull:
    case platform::kVtError: return Kind::kMissing;
    case platform::kVtI4:
    case platform::kVtI2:
    case platform::kVtI1:
    case platform::kVtUi1:
    case platform::kVtUi2:
    case platform::kVtInt: return Kind::kInteger;
    case platform::kVtR4:
    case platform::kVtR8:
    case platform::kVtCy:
    case platform::kVtDate:
    // These types can exceed R's signed 32-bit integer, as 3000000000 does, so they travel as
    // doubles.
    case platform::kVtUi4:
    case platform::kVtI8:
    case platform::kVtUi8:
    case platform::kVtUint: return Kind::kNumber;
    case platform::kVtBool: return Kind::kBool;
    case platform::kVtBstr: return Kind::kText;
    default: return Kind::kBad;
  }
}

double numberOf(const Variant& v) {
  Variant d;
  platform::variantInit(d);
  if (platform::variantChangeType(d, v, platform::kVtR8) != platform::kComOk) return rNa();
  // The program's missing value and every NaN reach R as NA.
  return std::isnan(d.r8) ? rNa() : d.r8;
}

// A value that will not convert gives an empty text, not NA. The string made on the way is cleared
// once its text is taken.
std::string textOf(const Variant& v) {
  Variant t;
  platform::variantInit(t);
  if (platform::variantChangeType(t, v, platform::kVtBstr) != platform::kComOk) return {};
  std::string text = platform::utf8OfProgramText(platform::bstrToText(t.bstr));
  (void)platform::variantClear(t);
  return text;
}

// The elements of an array, as variants, first dimension fastest.
bool arrayElements(const platform::SafeArray* array, std::vector<Variant>& out) {
  void* data = nullptr;
  auto* a = const_cast<platform::SafeArray*>(array);
  if (platform::safeArrayLock(a, &data) != platform::kComOk) return false;
  const uint64_t n = platform::safeArrayElementCount(a);
  out.reserve(n);
  bool ok = true;
  for (uint64_t i = 0; i < n && ok; ++i) {
    Variant e;
    platform::variantInit(e);
    const char* at = static_cast<const char*>(data) + i * a->elementSize;
    switch (a->elementType) {
      case platform::kVtVariant: ok = platform::variantCopy(e, *reinterpret_cast<const Variant*>(at)) == platform::kComOk; break;
      case platform::kVtBstr:
        e = platform::variantOfText(platform::bstrToText(*reinterpret_cast<const platform::Bstr*>(at)));
        break;
      case platform::kVtR8: e = platform::variantOfDouble(*reinterpret_cast<const double*>(at)); break;
      case platform::kVtR4: e = platform::variantOfDouble(*reinterpret_cast<const float*>(at)); break;
      case platform::kVtI4: e = platform::variantOfInt(*reinterpret_cast<const int32_t*>(at)); break;
      case platform::kVtI2: e = platform::variantOfInt(*reinterpret_cast<const int16_t*>(at)); break;
      case platform::kVtBool: e = platform::variantOfBool(*reinterpret_cast<const int16_t*>(at) != 0); break;
      case platform::kVtDate: e = platform::variantOfDate(*reinterpret_cast<const double*>(at)); break;
      case platform::kVtError: e = platform::variantOfError(*reinterpret_cast<const int32_t*>(at)); break;
      default: ok = false; break;
    }
    out.push_back(e);
  }
  (void)platform::safeArrayUnlock(a);
  // After a failure nothing is left to clear; after success the variants belong to the caller, who
  // clears them.
  if (!ok) {
    for (Variant& e : out) (void)platform::variantClear(e);
    out.clear();
  }
  return ok;
}

}  // namespace

// For an array the first branch that fits decides: list, text, logical, integer, then double for
// the rest. The elements 1, "a" and missing therefore become the texts "1", "a" and NA. On failure
// `why` holds the reason.
bool fromVariant(const Variant& value, RValue& out, std::string& why) {
  out = RValue{};
  const Variant* v = &value;
  if ((v->type & platform::kVtByRef) != 0 && (v->type & platform::kVtArray) == 0 && v->byref != nullptr &&
      (v->type & platform::kVtTypeMask) == platform::kVtVariant)
    v = static_cast<const Variant*>(v->byref);
  if ((v->type & platform::kVtArray) == 0) {
    switch (kindOf(*v)) {
      case Kind::kMissing:
        if ((v->type & platform::kVtTypeMask) == platform::kVtEmpty) return true;  // NULL
        out.type = RType::kLogical;
        out.integers = {rlink::kNaInteger};
        return true;
      case Kind::kInteger: out.type = RType::kInteger; out.integers = {static_cast<int32_t>(numberOf(*v))}; return true;
      case Kind::kNumber: out.type = RType::kDouble; out.doubles = {numberOf(*v)}; return true;
      case Kind::kBool: out.type = RType::kLogical; out.integers = {v->boolean != 0 ? 1 : 0}; return true;
      case Kind::kText: out.type = RType::kCharacter; out.texts = {textOf(*v)}; return true;
      default: why = "The value cannot be given to R."; return false;
    }
  }
  const platform::SafeArray* array = v->array;
  // A null array gives the same result as an empty variant.
  if (array == nullptr) return true;
  std::vector<Variant> elements;
  if (!arrayElements(array, elements)) {
    why = "The array cannot be given to R.";
    return false;
  }
  bool anyText = false;
  bool anyNumber = false;
  bool anyNested = false;
  // These two start true and are only lowered. Missing elements lower neither, so 5 and missing
  // stay integer, while an array of nothing but missing elements keeps both true with anyNumber
  // false and becomes logical.
  bool allInteger = true;
  bool allBool = true;
  for (const Variant& e : elements) {
    if ((e.type & platform::kVtArray) != 0) {
      anyNested = true;
      continue;
    }
    const Kind k = kindOf(e);
    if (k == Kind::kBad) {
      why = "The array holds a value that cannot be given to R.";
      for (Variant& x : elements) (void)platform::variantClear(x);
      return false;
    }
    anyText = anyText || k == Kind::kText;
    anyNumber = anyNumber || k == Kind::kNumber || k == Kind::kInteger;
    allInteger = allInteger && (k == Kind::kInteger || k == Kind::kMissing);
    allBool = allBool && (k == Kind::kBool || k == Kind::kMissing);
  }
  bool ok = true;
  if (anyNested) {
    out.type = RType::kList;
    out.elements.resize(elements.size());
    // Members that are not arrays go through the same call and become vectors of length one, or
    // NULL for an empty variant.
    for (size_t i = 0; i < elements.size() && ok; ++i) ok = fromVariant(elements[i], out.elements[i], why);
  } else if (anyText) {
    out.type = RType::kCharacter;
    for (const Variant& e : elements) {
      if (kindOf(e) == Kind::kMissing) {
        out.texts.emplace_back(std::nullopt);
      } else {
        out.texts.emplace_back(textOf(e));
      }
    }
  } else if (allBool && !anyNumber && !elements.empty()) {
    // An array of length 0 does not come here although allBool is still true; it ends in the last
    // branch as a double vector without elements.
    out.type = RType::kLogical;
    for (const Variant& e : elements) out.integers.push_back(kindOf(e) == Kind::kMissing ? rlink::kNaInteger : (e.boolean != 0 ? 1 : 0));
  } else if (allInteger && anyNumber) {
    out.type = RType::kInteger;
    for (const Variant& e : elements)
      out.integers.push_back(kindOf(e) == Kind::kMissing ? rlink::kNaInteger : static_cast<int32_t>(numberOf(e)));
  } else {
    // Booleans mixed with numbers end here too, as do integers mixed with doubles.
    out.type = RType::kDouble;
    for (const Variant& e : elements) out.doubles.push_back(kindOf(e) == Kind::kMissing ? rNa() : numberOf(e));
  }
  for (Variant& e : elements) (void)platform::variantClear(e);
  // Bounds with counts 3 and 2 give a "dim" of 3 and 2. A list gets none, even from a
  // two-dimensional array.
  if (ok && array->bounds.size() == 2 && !anyNested) {
    RValue dim;
    dim.type = RType::kInteger;
    dim.integers = {static_cast<int32_t>(array->bounds[0].count), static_cast<int32_t>(array->bounds[1].count)};
    out.attributes.push_back(rlink::RAttribute{"dim", std::move(dim)});
  }
  return ok;
}

}  // namespace tamrix::rvalues
