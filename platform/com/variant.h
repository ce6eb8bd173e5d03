#pragma once
// Variant values of the object layer (VARIANT): a 16-bit type code and a
// value of that type in 16 bytes. The type codes are the ones the first
// platform's peers exchanged. A variant owns what it holds: its string, its
// array, one reference to its object; variantClear frees them. A value
// held by reference (kVtByRef) belongs to someone else.

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/unknown.h"

namespace tamrix::platform {

struct SafeArray;

inline constexpr uint16_t kVtEmpty = 0;
inline constexpr uint16_t kVtNull = 1;
inline constexpr uint16_t kVtI2 = 2;
inline constexpr uint16_t kVtI4 = 3;
inline constexpr uint16_t kVtR4 = 4;
inline constexpr uint16_t kVtR8 = 5;
inline constexpr uint16_t kVtCy = 6;
inline constexpr uint16_t kVtDate = 7;
inline constexpr uint16_t kVtBstr = 8;
inline constexpr uint16_t kVtDispatch = 9;
inline constexpr uint16_t kVtError = 10;
inline constexpr uint16_t kVtBool = 11;
inline constexpr uint16_t kVtVariant = 12;
inline constexpr uint16_t kVtUnknown = 13;
inline constexpr uint16_t kVtDecimal = 14;
inline constexpr uint16_t kVtI1 = 16;
inline constexpr uint16_t kVtUi1 = 17;
inline constexpr uint16_t kVtUi2 = 18;
inline constexpr uint16_t kVtUi4 = 19;
inline constexpr uint16_t kVtI8 = 20;
inline constexpr uint16_t kVtUi8 = 21;
inline constexpr uint16_t kVtInt = 22;
inline constexpr uint16_t kVtUint = 23;
inline constexpr uint16_t kVtArray = 0x2000;
inline constexpr uint16_t kVtByRef = 0x4000;
inline constexpr uint16_t kVtTypeMask = 0x0FFF;

inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

// A counted object of the layer, as variants hold it.
using ObjectRef = Unknown;

struct Variant {
  uint16_t type = kVtEmpty;
  // Used by decimals only: scale (low byte) and sign (high byte), then the
  // high 32 bits of the 96-bit magnitude.
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint16_t reserved3 = 0;
  union {
    int64_t i8;
    uint64_t u8 = 0;
    int32_t i4;
    uint32_t u4;
    int16_t i2;
    uint16_t u2;
    int8_t i1;
    uint8_t u1;
    float r4;
    double r8;
    int64_t cy;   // currency: the value times 10,000
    double date;  // days since 1899-12-30 and a day fraction
    Bstr bstr;
    ObjectRef* object;
    SafeArray* array;
    int32_t error;
    int16_t boolean;
    void* byref;
  };
};

void variantInit(Variant& v);
// Frees what the variant owns; it is empty afterwards. kComArrayLocked,
// with nothing changed, for an array that is still locked.
ComResult variantClear(Variant& v);
// A variant that owns what it holds: cleared when it goes.
struct OwnedVariant {
  Variant v;
  OwnedVariant() { variantInit(v); }
  ~OwnedVariant() { (void)variantClear(v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  Variant& get() { return v; }
};

// A deep copy into a cleared `to`: strings and arrays copied, one more
// reference to an object. Values held by reference are copied as
// references.
ComResult variantCopy(Variant& to, const Variant& from);

// The value a variant holds by reference (through references to variants
// too), as a variant that does not own it; a variant not held by reference,
// or by reference to a type this cannot follow, comes back as it is.
Variant variantDereferenced(const Variant& v);

// Converts into `to` (cleared first; may be `from` itself) to kVtR8,
// kVtBstr, kVtI4 or kVtBool, from the scalar types, a value held by
// reference included: numbers and booleans (true is -1), dates as their
// day numbers, texts read as plain numbers with blanks around. Other
// conversions give kComTypeMismatch, numbers out of range kComOverflow.
ComResult variantChangeType(Variant& to, const Variant& from, uint16_t type);

// Makers of scalars.
Variant variantOfDouble(double value);
Variant variantOfInt(int32_t value);
Variant variantOfDate(double value);
Variant variantOfBool(bool value);
Variant variantOfError(int32_t code);
// Null when memory runs out (the variant is then empty).
Variant variantOfText(std::string_view cp1252);
// A decimal: 96-bit magnitude, scale 0 to 28, sign.
Variant variantOfDecimal(uint64_t low, uint32_t high, uint8_t scale, bool negative);

}  // namespace tamrix::platform
