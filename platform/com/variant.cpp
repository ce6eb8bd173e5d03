/*
 * Frees, copies, converts and builds variants. A conversion first follows references down to a
 * borrowed value, then reads that as a double or as text, builds the result on the side and
 * replaces the target last, so a conversion that fails leaves the target as it was. A copy works
 * the other way round: it clears the target first. `Variant` is a plain struct with no destructor,
 * so ownership moves by simple assignment, and a path that drops a finished result has to clear it
 * itself.
 */
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/com/safe_array.h"

namespace tamrix::platform {
namespace {

// The value a variant holds by reference, as a variant of its own that
// does not own it.
Variant dereferenced(const Variant& v) {
  // A null reference comes back with its by-reference flag still set, which variantChangeType
  // later refuses as a type mismatch.
  if ((v.type & kVtByRef) == 0 || v.byref == nullptr) return v;
  Variant value;
  // The array flag survives this mask: a reference to an array of kVtI4 is 0x6003 and becomes
  // 0x2003, which matches no case, so the default branch hands back the original.
  value.type = static_cast<uint16_t>(v.type & ~kVtByRef);
  const void* p = v.byref;
  switch (value.type) {
    case kVtI1:
    // Signed and unsigned types of one width share a case because the union members overlay the
    // same bytes; the bytes above that width keep the zero they were initialised with.
    case kVtUi1: value.u1 = *static_cast<const uint8_t*>(p); break;
    case kVtI2:
    case kVtUi2:
    case kVtBool: value.u2 = *static_cast<const uint16_t*>(p); break;
    case kVtI4:
    case kVtUi4:
    case kVtInt:
    case kVtUint:
    case kVtError: value.u4 = *static_cast<const uint32_t*>(p); break;
    case kVtR4: value.r4 = *static_cast<const float*>(p); break;
    case kVtI8:
    case kVtUi8:
    case kVtCy: value.u8 = *static_cast<const uint64_t*>(p); break;
    case kVtR8:
    case kVtDate: value.r8 = *static_cast<const double*>(p); break;
    // Copies the pointer, not the text. The result borrows the string, so it must not be passed to
    // variantClear.
    case kVtBstr: value.bstr = *static_cast<const Bstr*>(p); break;
    // The inner variant may hold a reference itself; the recursion goes on until a value or an
    // unfollowable type is reached.
    case kVtVariant: return dereferenced(*static_cast<const Variant*>(p));
    // A decimal needs the whole struct, since its scale, sign and high bits sit in the reserved
    // fields and not in the union.
    case kVtDecimal: return *static_cast<const Variant*>(p);
    default: return v;
  }
  return value;
}

// Computes (high * 2^64 + low) / 10^scale. With u8 = 12345 and reserved1 = 0x0102, the scale is 2
// and the sign byte 1, giving -123.45. A double carries 53 bits, so longer magnitudes are rounded.
double decimalValue(const Variant& v) {
  const auto scale = static_cast<int32_t>(v.reserved1 & 0xFF);
  const bool negative = (v.reserved1 >> 8) != 0;
  const uint32_t high = static_cast<uint32_t>(v.reserved2) | (static_cast<uint32_t>(v.reserved3) << 16);
  const double magnitude = static_cast<double>(high) * 18446744073709551616.0 + static_cast<double>(v.u8);
  const double value = magnitude / std::pow(10.0, scale);
  return negative ? -value : value;
}

// The value as a double; false for types that are no number.
bool numberOf(const Variant& v, double& x) {
  // The type is compared with its flags on, so a reference or an array ends in the default branch;
  // callers dereference first. Strings, nulls, errors and objects end there too, and `x` is then
  // left unset.
  switch (v.type) {
    case kVtEmpty: x = 0; return true;
    case kVtI1: x = v.i1; return true;
    case kVtUi1: x = v.u1; return true;
    case kVtI2: x = v.i2; return true;
    case kVtUi2: x = v.u2; return true;
    // Any nonzero pattern counts as true, so a stored 1 also reads as -1.
    case kVtBool: x = v.boolean != 0 ? -1.0 : 0.0; return true;
    case kVtI4:
    case kVtInt: x = v.i4; return true;
    case kVtUi4:
    case kVtUint: x = v.u4; return true;
    case kVtI8: x = static_cast<double>(v.i8); return true;
    case kVtUi8: x = static_cast<double>(v.u8); return true;
    case kVtR4: x = v.r4; return true;
    case kVtR8:
    case kVtDate: x = v.r8; return true;
    case kVtCy: x = static_cast<double>(v.cy) / 10000.0; return true;
    case kVtDecimal: x = decimalValue(v); return true;
    default: return false;
  }
}

// Narrows the text to ASCII, trims blanks and lets std::from_chars read the rest, which ignores
// the locale: "1,5" stops at the comma and is a mismatch.
ComResult numberOfText(const char16_t* text, double& x) {
  std::u16string_view view = bstrView(text);
  std::string ascii;
  for (char16_t c : view) {
    // Must come before the cast, which would cut U+0131 down to 0x31 and read it as the digit 1.
    if (c > 0x7F) return kComTypeMismatch;
    ascii += static_cast<char>(c);
  }
  size_t first = ascii.find_first_not_of(" \t");
  size_t last = ascii.find_last_not_of(" \t");
  // Empty or blank text is a mismatch, whereas a kVtEmpty variant counts as zero.
  if (first == std::string::npos) return kComTypeMismatch;
  std::string_view number(ascii.data() + first, last - first + 1);
  // std::from_chars takes a leading minus but no plus.
  if (number.front() == '+') number.remove_prefix(1);
  if (number.empty()) return kComTypeMismatch;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), x);
  if (error == std::errc::result_out_of_range) return kComOverflow;
  // The end check turns away trailing characters, as in "12abc"; the finite check turns away "inf"
  // and "nan", which std::from_chars accepts.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(x))
    return kComTypeMismatch;
  return kComOk;
}

// Days since 1899-12-30 to year, month and day of the civil calendar.
void civilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  // Years are counted from March so that a leap day falls at the end of one. Day 25569 becomes
  // 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1970-01-01.
  z += 719468 - 25569;  // from 1899-12-30 to days counted from 0000-03-01
  // An era is 400 years, or 146097 days. Integer division truncates toward zero, so negative days
  // are shifted first to round down; this keeps `doe` within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<uint32_t>(z - era * 146097);
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint32_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next civil year.
  y = static_cast<int32_t>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

std::string textOfDate(double date) {
  // An empty string is the refusal; textOf turns it into kComOverflow.
  if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return {};
  const double whole = std::floor(date);
  int64_t ms = std::llround((date - whole) * 86400000.0);
  int64_t day = static_cast<int64_t>(whole);
  // Rounding to milliseconds can fill up the day: a fraction of 0.999999999 gives 86400000, which
  // has to carry into the next day or the time would print as 24:00:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++day;
  }
  int32_t y = 0, m = 0, d = 0;
  civilFromDays(day, y, m, d);
  char buffer[48];
  const int64_t seconds = ms / 1000;
  if (seconds == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d,
                  static_cast<int32_t>(seconds / 3600), static_cast<int32_t>(seconds / 60 % 60),
                  static_cast<int32_t>(seconds % 60));
  }
  return buffer;
}

ComResult textOf(const Variant& v, std::string& text) {
  char buffer[64];
  switch (v.type) {
    case kVtEmpty: text.clear(); return kComOk;
    case kVtBstr: text = bstrToText(v.bstr); return kComOk;
    case kVtBool: text = v.boolean != 0 ? "True" : "False"; return kComOk;
    // Seven digits are what a float can hold: 0.1f prints as 0.1, where 15 digits would show
    // 0.100000001490116.
    case kVtR4: std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(v.r4)); break;
    case kVtR8: std::snprintf(buffer, sizeof buffer, "%.15G", v.r8); break;
    case kVtDecimal: std::snprintf(buffer, sizeof buffer, "%.15G", decimalValue(v)); break;
    case kVtCy: std::snprintf(buffer, sizeof buffer, "%.15G", static_cast<double>(v.cy) / 10000.0); break;
    case kVtDate: text = textOfDate(v.date); return text.empty() ? kComOverflow : kComOk;
    // 64-bit integers are printed directly because a double would change large ones:
    // 9007199254740993 would come out as 9007199254740992.
    case kVtI8: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v.i8)); break;
    case kVtUi8: std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v.u8)); break;
    default: {
      double x = 0;
      // What still gets through here is integers of at most 32 bits, which a double holds exactly.
      if (!numberOf(v, x)) return kComTypeMismatch;
      std::snprintf(buffer, sizeof buffer, "%.0f", x);
    }
  }
  text = buffer;
  return kComOk;
}

}  // namespace

Variant variantDereferenced(const Variant& v) { return dereferenced(v); }

// Overwrites without releasing anything, so a variant that still owns something must be cleared
// instead.
void variantInit(Variant& v) {
  v.type = kVtEmpty;
  v.reserved1 = v.reserved2 = v.reserved3 = 0;
  v.u8 = 0;
}

ComResult variantClear(Variant& v) {
  if ((v.type & kVtByRef) == 0) {
    if ((v.type & kVtArray) != 0) {
      if (v.array != nullptr) {
        const ComResult result = safeArrayDestroy(v.array);
        // Returning before variantInit keeps the array pointer in the variant, so the clear can be
        // tried again.
        if (comFailed(result)) return result;
      }
    } else if (v.type == kVtBstr) {
      bstrFree(v.bstr);
    } else if ((v.type == kVtUnknown || v.type == kVtDispatch) && v.object != nullptr) {
      v.object->release();
    }
  }
  variantInit(v);
  return kComOk;
}

ComResult variantCopy(Variant& to, const Variant& from) {
  // Without this, clearing the target would free the very value about to be copied.
  if (&to == &from) return kComOk;
  const ComResult cleared = variantClear(to);
  if (comFailed(cleared)) return cleared;
  // Takes over type, decimal fields, scalars and references as they are; the branches below then
  // replace or count the pointers that need an owner. If an allocation fails, `to` stays empty.
  Variant copy = from;
  if ((from.type & kVtByRef) == 0) {
    if ((from.type & kVtArray) != 0) {
      if (from.array != nullptr) {
        copy.array = safeArrayCopy(from.array);
        if (copy.array == nullptr) return kComOutOfMemory;
      }
    } else if (from.type == kVtBstr) {
      if (from.bstr != nullptr) {
        copy.bstr = bstrAlloc(bstrView(from.bstr));
        if (copy.bstr == nullptr) return kComOutOfMemory;
      }
    } else if ((from.type == kVtUnknown || from.type == kVtDispatch) && from.object != nullptr) {
      from.object->addRef();
    }
  }
  to = copy;
  return kComOk;
}

ComResult variantChangeType(Variant& to, const Variant& from, uint16_t type) {
  // Borrowed from `from`, so it is never cleared in this function.
  const Variant value = dereferenced(from);
  // Catches arrays as well as references that could not be followed.
  if ((value.type & (kVtArray | kVtByRef)) != 0) return kComTypeMismatch;
  Variant result;
  result.type = type;
  switch (type) {
    case kVtR8: {
      double x = 0;
      if (value.type == kVtBstr) {
        const ComResult read = numberOfText(value.bstr, x);
        if (comFailed(read)) return read;
      } else if (!numberOf(value, x)) {
        return kComTypeMismatch;
      }
      result.r8 = x;
      break;
    }
    case kVtI4:
    case kVtBool: {
      double x = 0;
      if (value.type == kVtBstr) {
        const ComResult read = numberOfText(value.bstr, x);
        if (comFailed(read)) return read;
      } else if (!numberOf(value, x)) {
        return kComTypeMismatch;
      }
      if (type == kVtBool) {
        // Tested without rounding, so 0.5 is true. A text is read as a number here too, so "True"
        // is a type mismatch.
        result.boolean = x != 0 ? kVariantTrue : kVariantFalse;
      } else {
        const double rounded = std::nearbyint(x);  // halves to even
        // Written as a negated range so that NaN fails as well. The test follows the rounding:
        // 2147483647.4 fits, 2147483647.5 becomes 2147483648 and overflows.
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return kComOverflow;
        result.i4 = static_cast<int32_t>(rounded);
      }
      break;
    }
    case kVtBstr: {
      std::string text;
      const ComResult made = textOf(value, text);
      if (comFailed(made)) return made;
      result.bstr = bstrFromText(text);
      if (result.bstr == nullptr) return kComOutOfMemory;
      break;
    }
    default: return kComTypeMismatch;
  }
  if (&to == &from) {
    // `value` may share the string being replaced: the result is made already.
    Variant old = to;
    variantInit(to);
    // The result can be ignored: an array source was refused above, so no locked array can turn up
    // here.
    variantClear(old);
  } else {
    const ComResult cleared = variantClear(to);
    if (comFailed(cleared)) {
      // The new string has no other owner yet and would leak.
      variantClear(result);
      return cleared;
    }
  }
  to = result;
  return kComOk;
}

Variant variantOfDouble(double value) {
  Variant v;
  v.type = kVtR8;
  v.r8 = value;
  return v;
}

Variant variantOfInt(int32_t value) {
  Variant v;
  v.type = kVtI4;
  v.i4 = value;
  return v;
}

Variant variantOfDate(double value) {
  Variant v;
  v.type = kVtDate;
  v.date = value;
  return v;
}

Variant variantOfBool(bool value) {
  Variant v;
  v.type = kVtBool;
  v.boolean = value ? kVariantTrue : kVariantFalse;
  return v;
}

Variant variantOfError(int32_t code) {
  Variant v;
  v.type = kVtError;
  v.error = code;
  return v;
}

Variant variantOfText(std::string_view cp1252) {
  Variant v;
  v.bstr = bstrFromText(cp1252);
  if (v.bstr != nullptr) v.type = kVtBstr;
  return v;
}

// Packs the fields the way decimalValue reads them: a high part of 0x00010002 puts 2 in reserved2
// and 1 in reserved3. The scale is stored unchecked.
Variant variantOfDecimal(uint64_t low, uint32_t high, uint8_t scale, bool negative) {
  Variant v;
  v.type = kVtDecimal;
  v.reserved1 = static_cast<uint16_t>(scale | (negative ? 0x100 : 0));
  v.reserved2 = static_cast<uint16_t>(high & 0xFFFF);
  v.reserved3 = static_cast<uint16_t>(high >> 16);
  v.u8 = low;
  return v;
}

}  // namespace tamrix::platform
