#include "dataset/core/column_element.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>

#include "dataset/core/byte_codecs.h"
#include "dataset/core/element_conversion.h"
#include "dataset/core/wide_integer.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"

namespace tamrix::dataset {
namespace {

// A negative width stands for this many characters.
constexpr int32_t kUnboundedWidth = 256;
// The widest element: wider ones (a damaged file's width, a field without
// an end) fail as an allocation that cannot be made.
constexpr int32_t kMaxElementWidth = 1 << 26;
constexpr int32_t kWideWords = 2;
// The least magnitude a number text gives with its exponent.
constexpr double kLeastExponentMagnitude = 1e16;

bool isSignedInteger(int32_t type) {
  return type == DsTypeInt8 || type == DsTypeInt16 || type == DsTypeInt32 || type == DsTypeInt64 ||
         type == DsTypeDayNumber || type == DsTypeTimeSeconds;
}

bool isIntegerField(int32_t type) {
  return (type >= DsTypeInt8 && type <= DsTypeUInt64) || type == DsTypeDayNumber || type == DsTypeTimeSeconds;
}

bool isFloatField(int32_t type) {
  return (type >= DsTypeFloat && type <= DsTypeIbmDouble) || type == DsTypeDateDays ||
         type == DsTypeDateSeconds;
}

bool isDecimal(int32_t type) { return type == DsTypeDecimal || type == DsTypeUDecimal; }

int32_t wordCount(int32_t type, int32_t width) {
  return type == DsTypeDecimal ? signedDecimalWordCount(width) : decimalWordCount(width);
}

bool startsNegative(const char* text, int32_t length) {
  int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  return i < length && text[i] == '-';
}

// The fill byte that extends a value of `size` little-endian bytes.
uint8_t signFill(const uint8_t* value, int32_t size, bool isSigned) {
  return isSigned && size > 0 && (value[size - 1] & 0x80) != 0 ? 0xFF : 0x00;
}

bool onlyNulOrBlank(const uint8_t* bytes, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (bytes[i] != 0 && bytes[i] != ' ') return false;
  return true;
}

int32_t fieldPosition(int32_t i, int32_t n, int32_t byteOrder) { return byteOrder == 1 ? i : n - 1 - i; }

// memcpy and memset that accept an empty range with null pointers.
void copyBytes(void* to, const void* from, int32_t n) {
  if (n > 0) std::memcpy(to, from, static_cast<size_t>(n));
}
void fillBytes(void* to, int value, int32_t n) {
  if (n > 0) std::memset(to, value, static_cast<size_t>(n));
}

}  // namespace

bool isPaddedText(int32_t type) {
  return type == DsTypeChar || type == DsTypeNumText || type == DsTypeDateChar || type == DsTypeBinary;
}

bool isTerminatedText(int32_t type) {
  return type == DsTypeVarChar || type == DsTypeLongChar || type == DsTypeNumString ||
         type == DsTypeDateString || type == DsTypeVarBinary || type == DsTypeLongBinary;
}

void DsColumnElement::setType(int32_t newType, int32_t newWidth, int32_t newScale, const char* newFormat) {
  storage_.reset();
  size_ = 0;
  type = newType;
  width = newWidth;
  scale = newScale;
  setFormat(newFormat);
  state = DsStateInvalid;
  const int32_t fixed = fixedStorageSize(newType);
  if (fixed > 0) {
    size_ = fixed;
  } else if (fixed == 0) {
    width = 0;  // no type: no storage
  } else if (isDecimal(newType)) {
    size_ = 4 * wordCount(newType, newWidth);
  } else {
    if (newWidth < 0) width = kUnboundedWidth;
    if (width > kMaxElementWidth) {
      width = 0;
      type = DsTypeNone;
      throw db_exception::with_number(kErrorOutOfMemory, static_cast<int64_t>(newWidth) + 1);
    }
    size_ = width + 1;
  }
  if (size_ > 0) storage_ = std::make_unique<uint8_t[]>(static_cast<size_t>(size_));
  if (newType == DsTypeNumeric) {
    storage_[0] = static_cast<uint8_t>(newWidth);
    storage_[1] = static_cast<uint8_t>(newScale);
  } else if (fixed > 0) {
    width = fixed;
  }
}

void DsColumnElement::resize(int32_t newWidth) {
  char kept[sizeof format];
  std::memcpy(kept, format, sizeof format);
  setType(type, newWidth, scale, kept);
}

int32_t DsColumnElement::fieldLimit() const {
  return fixedStorageSize(type) > 0 ? size_ : std::clamp(width, 0, std::max(size_ - 1, 0));
}

bool DsColumnElement::setFromBytes(const uint8_t* bytes, int32_t length, int32_t byteOrder) {
  if (size_ == 0) return length <= 0;
  length = std::max(length, 0);
  uint8_t* v = storage_.get();
  state = DsStateValid;
  if (isIntegerField(type)) {
    const bool isSigned = isSignedInteger(type);
    const uint8_t top = length > 0 ? bytes[fieldPosition(length - 1, length, byteOrder)] : 0;
    const uint8_t fill = isSigned && (top & 0x80) != 0 ? 0xFF : 0x00;
    for (int32_t i = 0; i < size_; ++i) v[i] = i < length ? bytes[fieldPosition(i, length, byteOrder)] : fill;
    bool fits = true;
    for (int32_t i = size_; i < length; ++i)
      if (bytes[fieldPosition(i, length, byteOrder)] != fill) fits = false;
    // Dropped bytes equal to the fill still change the value when the
    // sign bit kept says otherwise.
    if (length > size_ && isSigned && signFill(v, size_, true) != fill) fits = false;
    return fits;
  }
  if (isFloatField(type)) {
    getMostSignificantBytes(v, size_, bytes, length, byteOrder);
    return true;
  }
  if (isDecimal(type)) {
    auto* words = reinterpret_cast<uint32_t*>(v);
    const int32_t count = size_ / 4;
    // The signed decimal extends by its sign, the unsigned one by zeros.
    if (type == DsTypeDecimal) return signedBytesToWords(words, count, bytes, length, byteOrder);
    return bytesToWords(words, count, bytes, length, byteOrder, 0);
  }
  const int32_t limit = fieldLimit();
  const int32_t n = std::min(length, limit);
  copyBytes(v, bytes, n);
  fillBytes(v + n, 0, limit - n);
  if (type == DsTypeBinary) return length <= limit;
  return length <= limit || onlyNulOrBlank(bytes + limit, length - limit);
}

bool DsColumnElement::toBytes(uint8_t* buffer, int32_t length, int32_t byteOrder, int32_t* written) const {
  length = std::max(length, 0);
  if (written != nullptr) *written = length;
  const uint8_t* v = storage_.get();
  if (size_ == 0) {
    fillBytes(buffer, 0, length);
    return true;
  }
  if (isIntegerField(type)) {
    const uint8_t fill = signFill(v, size_, isSignedInteger(type));
    for (int32_t i = 0; i < length; ++i)
      buffer[fieldPosition(i, length, byteOrder)] = i < size_ ? v[i] : fill;
    bool fits = true;
    for (int32_t i = length; i < size_; ++i)
      if (v[i] != fill) fits = false;
    if (length < size_ && length > 0 && isSignedInteger(type)) {
      const uint8_t keptTop = v[length - 1];
      if (((keptTop & 0x80) != 0) != (fill == 0xFF)) fits = false;
    }
    return fits;
  }
  if (isFloatField(type)) {
    putMostSignificantBytes(buffer, length, v, size_, byteOrder);
    return true;
  }
  if (isDecimal(type)) {
    const auto* words = reinterpret_cast<const uint32_t*>(v);
    const int32_t count = size_ / 4;
    const uint8_t fill =
        type == DsTypeDecimal && isNegativeWords(words, count) ? uint8_t{0xFF} : uint8_t{0x00};
    return wordsToBytes(buffer, length, words, count, byteOrder, fill);
  }
  if (type == DsTypeVarChar) {
    const auto n =
        static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(v), static_cast<size_t>(fieldLimit())));
    const int32_t copied = std::min(n, length);
    copyBytes(buffer, v, copied);
    fillBytes(buffer + copied, 0, length - copied);
    if (written != nullptr) *written = copied < length ? copied + 1 : copied;
    for (int32_t i = copied; i < n; ++i)
      if (v[i] != ' ') return false;
    return true;
  }
  const int32_t limit = fieldLimit();
  const int32_t copied = std::min(length, limit);
  copyBytes(buffer, v, copied);
  fillBytes(buffer + copied, 0, length - copied);
  return length >= limit || onlyNulOrBlank(v + length, limit - length);
}

int32_t DsColumnElement::setFromText(const char* text, int32_t length, int32_t fieldFlags,
                                     std::span<const char* const> datePictures) {
  length = std::max(length, 0);
  if (isPaddedText(type) || isTerminatedText(type)) {
    if (length > width) resize(length);
    char* v = reinterpret_cast<char*>(storage_.get());
    copyBytes(v, text, length);
    if (isPaddedText(type))
      fillBytes(v + length, ' ', width - length);
    else
      v[length] = '\0';
    state = DsStateValid;
    return length;
  }
  if (size_ == 0) return 0;
  state = DsStateValid;
  const DsTypeClass kind = typeClassOf(type);
  if (isDecimal(type) || type == DsTypeInt64 || type == DsTypeUInt64) {
    auto* words = reinterpret_cast<uint32_t*>(storage_.get());
    const bool isSigned = type == DsTypeDecimal || type == DsTypeInt64;
    const int32_t count = isDecimal(type) ? size_ / 4 : kWideWords;
    const int32_t decimals = isDecimal(type) ? scale : 0;
    bool overflow = false;
    if (!isSigned && startsNegative(text, length)) {
      // Below the range of an unsigned type: its least value, zero.
      const int32_t used = signedDecimalTextToWords(words, count, text, length, decimals, &overflow);
      setAllWords(words, count, 0);
      state = used == 0 && !overflow ? DsStateEmpty : DsStateTooSmall;
      return used;
    }
    const int32_t used = isSigned ? signedDecimalTextToWords(words, count, text, length, decimals, &overflow)
                                  : decimalTextToWords(words, count, text, length, decimals, &overflow);
    if (overflow)
      state = startsNegative(text, length) ? DsStateTooSmall : DsStateTooLarge;
    else if (used == 0)
      state = DsStateEmpty;
    return used;
  }
  // Other numbers are read as a double, dates as a date pair, and stored
  // through the converter, which applies the type's range and forms.
  DsFieldDescriptor read;
  double x = NA;
  int32_t used = 0;
  if (kind == DsClassNumber && type >= DsTypeInt8 && type <= DsTypeUInt32) {
    if ((type == DsTypeInt8 || type == DsTypeInt16 || type == DsTypeInt32) || startsNegative(text, length)) {
      int32_t value = 0;
      used = scanInteger(value, text, length, 10, 0);
      x = value;
    } else {
      uint32_t value = 0;
      used = scanUnsigned(value, text, length, 10, 0);
      x = static_cast<double>(value);
      if (used < 0) {
        // Beyond 32 bits: too large for every type here; the digits count as used.
        x = 4294967296.0;
        used = 0;
        while (used < length && text[used] == ' ') ++used;
        while (used < length && text[used] >= '0' && text[used] <= '9') ++used;
      }
    }
    read.type = DsTypeDouble;
  } else if (kind == DsClassNumber) {
    NumberSpec spec;
    spec.conversion = scale <= 0 ? 'g' : 's';
    spec.precision = scale <= 0 ? kAnyPrecision : scale;
    spec.flags = (fieldFlags & kFieldNoGrouping) != 0 ? 0 : numflag::kThousands;
    if ((fieldFlags & kFieldDecimalComma) != 0) spec.flags |= numflag::kDecimalComma;
    // Plain decimals, the bulk of every file, take the short exact reading;
    // a grouping the flags allow only adds a status that is not read here.
    if (spec.conversion != 'g' || (spec.flags & ~numflag::kThousands) != 0 ||
        !scanPlainDecimal(text, length, false, x, used)) {
      int32_t error = 0;
      const int32_t status = scanNumberBySpec(spec, text, length, &used, &x, &error);
      if (status == kScanNoNumber || status == kScanUnknownConversion) used = 0;
      // Digits beyond the range of a double are the largest double: what
      // writers mean who write it with fewer digits, which round above it.
      if (std::isinf(x)) x = std::copysign(std::numeric_limits<double>::max(), x);
    }
    read.type = DsTypeDouble;
  } else if (kind == DsClassDate) {
    int32_t day = -1;
    int32_t ms = -1;
    int32_t consumed = 0;
    bool ok = false;
    if (scale > 0 && static_cast<size_t>(scale) <= datePictures.size() &&
        datePictures[scale - 1] != nullptr) {
      ok = parseDateByPicture(day, ms, datePictures[scale - 1], text, length, &consumed);
    } else {
      int32_t unit = 0;
      int32_t count = 0;
      ok = parseDateTextCore(day, ms, text, length, &consumed, true, nullptr, fieldFlags & kFieldDateHints, unit,
                             count);
    }
    used = ok ? consumed : 0;
    x = ok ? datePairToNumber(DatePair{day, ms}) : NA;
    read.type = DsTypeDateDays;
  } else {
    return 0;
  }
  if (used == 0) {
    state = DsStateEmpty;
    (void)convertElement(read, &x, DsStateEmpty, *this, storage_.get(), &state);
    return 0;
  }
  int32_t stored = DsStateValid;
  (void)convertElement(read, &x, DsStateValid, *this, storage_.get(), &stored);
  state = stored;
  return used;
}

bool DsColumnElement::toText(char* buffer, int32_t capacity, int32_t minimumWidth, int32_t* length,
                             std::span<const char* const> datePictures) const {
  if (length != nullptr) *length = 0;
  if (capacity <= 0) return false;
  buffer[0] = '\0';
  if (state != DsStateValid || size_ == 0) return true;
  const uint8_t* v = storage_.get();
  int32_t n = 0;
  bool fits = true;
  switch (type) {
    case DsTypeChar: {
      const int32_t w = fieldLimit();
      n = std::min(w, capacity);
      copyBytes(buffer, v, n);
      fits = w <= capacity;
      break;
    }
    case DsTypeVarChar:
    case DsTypeLongChar: {
      const auto t =
          static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(v), static_cast<size_t>(fieldLimit())));
      n = std::min(t, capacity);
      copyBytes(buffer, v, n);
      fits = t <= capacity;
      break;
    }
    case DsTypeInt8:
    case DsTypeInt16:
    case DsTypeInt32: {
      int32_t value = 0;
      if (type == DsTypeInt8) value = static_cast<int8_t>(v[0]);
      if (type == DsTypeInt16) {
        int16_t s = 0;
        std::memcpy(&s, v, sizeof s);
        value = s;
      }
      if (type == DsTypeInt32) std::memcpy(&value, v, sizeof value);
      n = formatSigned(buffer, capacity, value, 10, 0, 0);
      fits = n > 0;
      break;
    }
    case DsTypeUInt8:
    case DsTypeUInt16:
    case DsTypeUInt32: {
      uint32_t value = 0;
      copyBytes(&value, v, size_);
      n = formatUnsigned(buffer, capacity, value, 10, 0, 0);
      fits = n > 0;
      break;
    }
    case DsTypeInt64:
    case DsTypeUInt64:
    case DsTypeDecimal:
    case DsTypeUDecimal: {
      const auto* words = reinterpret_cast<const uint32_t*>(v);
      const int32_t count = isDecimal(type) ? size_ / 4 : kWideWords;
      const int32_t decimals = isDecimal(type) ? scale : 0;
      n = (type == DsTypeInt64 || type == DsTypeDecimal)
              ? signedWordsToDecimalText(buffer, capacity, words, count, decimals)
              : wordsToDecimalText(buffer, capacity, words, count, decimals);
      fits = n > 0;
      break;
    }
    case DsTypeDouble: {
      double x = 0;
      std::memcpy(&x, v, sizeof x);
      NumberSpec spec;
      spec.conversion = scale <= 0 ? 'g' : 'f';
      spec.precision = scale <= 0 ? kAnyPrecision : scale;
      // A magnitude from 1e16 on is written with its exponent, as readers
      // write it back: in full its zeros make an integer too long for
      // their integer types, which some readers then take as text.
      if (scale <= 0 && std::fabs(x) >= kLeastExponentMagnitude) spec.conversion = 'e';
      const int32_t status = formatNumberBySpec(x, spec, buffer, capacity, nullptr, &n);
      fits = status == kFormatDone;
      if (!fits) n = 0;
      break;
    }
    case DsTypeDateDays: {
      double x = 0;
      std::memcpy(&x, v, sizeof x);
      const DatePair date = dateToDayAndMillis(x);
      if (scale > 0 && static_cast<size_t>(scale) <= datePictures.size() &&
          datePictures[scale - 1] != nullptr)
        fits = formatDateByPicture(date, datePictures[scale - 1], buffer, capacity, &n);
      else
        fits = formatDateCompact(date, buffer, capacity, &n);
      break;
    }
    default: break;
  }
  n = std::clamp(n, 0, capacity);
  if (minimumWidth > n) {
    const int32_t target = std::min(minimumWidth, capacity);
    std::memmove(buffer + (target - n), buffer, static_cast<size_t>(n));
    fillBytes(buffer, ' ', target - n);
    if (minimumWidth > capacity) fits = false;
    n = target;
  }
  if (n < capacity) buffer[n] = '\0';
  if (length != nullptr) *length = n;
  return fits;
}

}  // namespace tamrix::dataset
