/*
 * Converts one MATLAB variable between three forms: the bytes of a little-endian MAT-file, the
 * in-memory Value, and an automation variant. Reading goes through Reader, where element() takes
 * one tagged element off the bytes and moves a cursor, and matrix() turns an array body into a
 * Value, calling itself for cells. Writing mirrors this: matrixBody() lays out the same parts in
 * the same order and putElement() frames each one. The variant side keeps the column-by-column
 * element order, so no step there transposes numbers or cells. Failures return false, and all but
 * toVariant() also put a reason in why.
 */
#include "app/automation/mat_file.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"

namespace tamrix::mat {
namespace {

// The kMi codes say how an element's data is stored, the kMx codes further down which class of
// array it belongs to. Both are written to and read from the file as they stand, so their values
// are fixed by the format.
constexpr uint32_t kMiInt8 = 1;
constexpr uint32_t kMiUint8 = 2;
constexpr uint32_t kMiInt16 = 3;
constexpr uint32_t kMiUint16 = 4;
constexpr uint32_t kMiInt32 = 5;
constexpr uint32_t kMiUint32 = 6;
constexpr uint32_t kMiSingle = 7;
constexpr uint32_t kMiDouble = 9;
constexpr uint32_t kMiMatrix = 14;
constexpr uint32_t kMiUtf8 = 16;
constexpr uint32_t kMiUtf16 = 17;

constexpr uint8_t kMxCell = 1;
constexpr uint8_t kMxChar = 4;
constexpr uint8_t kMxDouble = 6;
constexpr uint8_t kMxUint8 = 9;
// Both masks apply to the same word that holds the array class in its low byte, so class and flags
// never overlap.
constexpr uint32_t kLogicalFlag = 0x0200;
constexpr uint32_t kComplexFlag = 0x0800;

// Bytes per stored value. The 0 for any other type, kMiMatrix included, means "not carried";
// matrix() tests for it before dividing by the width.
uint32_t sizeOfType(uint32_t type) {
  switch (type) {
    case kMiInt8:
    case kMiUint8:
    case kMiUtf8: return 1;
    case kMiInt16:
    case kMiUint16:
    case kMiUtf16: return 2;
    case kMiInt32:
    case kMiUint32:
    case kMiSingle: return 4;
    case kMiDouble: return 8;
    default: return 0;
  }
}

// Holds only a view, so the bytes must outlive the Reader and every data view that element() hands
// out. The cursor belongs to the caller.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // The next element's tag and data, the data inside the file.
  bool element(size_t& at, uint32_t& type, std::string_view& data, std::string& why) {
    // Eight bytes cover a full tag as well as a whole small element, so this one test guards the
    // reads of both forms. The cursor moves only on success.
    if (at + 8 > bytes_.size()) return fail(why, "truncated tag");
    const uint32_t first = u32(at);
    // Type codes fit in the lower 16 bits, so anything above them marks the small form. A first
    // word of 0x00040005 means type 5 with 4 bytes of data, held right after that word.
    if ((first >> 16) != 0) {
      // The small form: size in the upper half, up to four bytes of data.
      type = first & 0xFFFF;
      const uint32_t size = first >> 16;
      if (size > 4) return fail(why, "small element larger than 4 bytes");
      data = bytes_.substr(at + 4, size);
      at += 8;
      return true;
    }
    type = first;
    uint32_t size = u32(at + 4);
    // Cannot wrap below zero, because the tag was checked to fit above.
    const size_t left = bytes_.size() - at - 8;
    // Octave counts a few bytes of padding after a small element that ends
    // an array; less than one padding unit past the end is taken as that.
    if (size > left && type == kMiMatrix && size - left < 8) size = static_cast<uint32_t>(left);
    if (size > left) return fail(why, "element longer than the file");
    data = bytes_.substr(at + 8, size);
    // The stored size leaves out the padding, while the next tag starts on a multiple of 8: a size
    // of 13 moves the cursor by 8 + 16 = 24.
    at += 8 + ((static_cast<size_t>(size) + 7) & ~static_cast<size_t>(7));
    // The last element may lack its padding. Holding the cursor at the end keeps later
    // subtractions such as body.size() - at from wrapping.
    if (at > bytes_.size()) at = bytes_.size();
    return true;
  }

  // Parses body, not bytes_, through a Reader of its own. The parts must come in the order flags,
  // dimensions, name, data. After a failure, name and value may be partly filled.
  bool matrix(std::string_view body, Value& value, std::string& name, int32_t depth, std::string& why) {
    Reader inner(body);
    size_t at = 0;
    uint32_t type = 0;
    std::string_view flags;
    std::string_view dims;
    std::string_view nameData;
    if (!inner.element(at, type, flags, why) || type != kMiUint32 || flags.size() < 8)
      return fail(why, "array flags missing");
    const uint32_t flagWord = le32(flags.data());
    const auto cls = static_cast<uint8_t>(flagWord & 0xFF);
    if ((flagWord & kComplexFlag) != 0) return fail(why, "complex arrays are not carried");
    if (!inner.element(at, type, dims, why) || type != kMiInt32 || dims.size() != 8)
      return fail(why, "only two dimensions are carried");
    const auto rows = static_cast<int32_t>(le32(dims.data()));
    const auto columns = static_cast<int32_t>(le32(dims.data() + 4));
    // Must come before the casts to unsigned, where -1 would become a huge count. Two non-negative
    // 32-bit dimensions always have a product that fits in 64 bits.
    if (rows < 0 || columns < 0) return fail(why, "negative dimension");
    const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
    if (!inner.element(at, type, nameData, why) || (type != kMiInt8 && type != kMiUint8))
      return fail(why, "array name missing");
    name.assign(nameData);
    value = Value{};
    value.rows = rows;
    value.columns = columns;
    if (cls == kMxCell) {
      // A cell inside a cell still reads, so that the link can refuse it
      // by name; one deeper is refused here.
      if (depth > 1) return fail(why, "cells nested more than one level");
      value.kind = Kind::kCell;
      // Each cell takes at least a tag of its own.
      if (count > (body.size() - at) / 8) return fail(why, "more cells than the file holds");
      value.cells.resize(count);
      for (Value& cell : value.cells) {
        std::string_view data;
        std::string ignored;
        if (!inner.element(at, type, data, why) || type != kMiMatrix) return fail(why, "cell that is no array");
        if (!inner.matrix(data, cell, ignored, depth + 1, why)) return false;
      }
      return true;
    }
    std::string_view data;
    // An empty array may end right after its name, with no data element; it keeps its dimensions.
    if (count == 0 && at >= body.size()) {
      value.kind = cls == kMxChar ? Kind::kChar : Kind::kDouble;
      return true;
    }
    if (!inner.element(at, type, data, why)) return false;
    const uint32_t width = sizeOfType(type);
    if (width == 0) return fail(why, "element type not carried");
    if (cls == kMxChar && type == kMiUtf8) {
      // UTF-8 texts: only single-byte characters count one each.
      if (data.size() != count) return fail(why, "char data that does not fill the array");
      value.kind = Kind::kChar;
      value.chars.reserve(count);
      // Going through unsigned char keeps bytes above 127 from being sign-extended into 0xFFxx.
      for (const char c : data) value.chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
      return true;
    }
    // Dividing avoids a product of count and width that could overflow. The remainder test is
    // needed too: 25 bytes of doubles also give 25 / 8 = 3. Once this passes, number(i) stays
    // inside data for each i below count, and the reserves below are bounded by the file.
    if (data.size() / width != count || data.size() % width != 0) return fail(why, "data that does not fill the array");
    // Decodes by the storage type, not the array class, since a double array may be stored in
    // narrower integers. The default case is reached only for kMiDouble, as other types had width
    // 0 and were refused.
    const auto number = [&](size_t i) -> double {
      const char* p = data.data() + i * width;
      switch (type) {
        case kMiInt8: return static_cast<int8_t>(p[0]);
        case kMiUint8:
        case kMiUtf8: return static_cast<uint8_t>(p[0]);
        case kMiInt16: return static_cast<int16_t>(le16(p));
        case kMiUint16:
        case kMiUtf16: return le16(p);
        case kMiInt32: return static_cast<int32_t>(le32(p));
        case kMiUint32: return le32(p);
        case kMiSingle: {
          const uint32_t bits = le32(p);
          float f = 0;
          std::memcpy(&f, &bits, sizeof f);
          return f;
        }
        default: {
          const uint64_t bits = static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
          double d = 0;
          std::memcpy(&d, &bits, sizeof d);
          return d;
        }
      }
    };
    if (cls == kMxChar) {
      value.kind = Kind::kChar;
      value.chars.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        const double code = number(i);
        // Phrased as a negation so that NaN, which fails every comparison, is refused too.
        // Converting a double outside the range to char16_t would be undefined.
        if (!(code >= 0.0 && code <= 65535.0)) return fail(why, "character code out of range");
        value.chars.push_back(static_cast<char16_t>(code));
      }
      return true;
    }
    // Cells and chars have been dealt with, so classes 6 to 15 remain. Their values all widen to
    // double, and apart from logical the original class is not kept.
    if (cls < kMxDouble || cls > 15) return fail(why, "array class not carried");
    // Logical needs both the class and the flag: a flag word of 0x0209 is class 9 with 0x0200 set,
    // while plain 0x0009 gives doubles.
    value.kind = (cls == kMxUint8 && (flagWord & kLogicalFlag) != 0) ? Kind::kLogical : Kind::kDouble;
    value.numbers.reserve(count);
    for (size_t i = 0; i < count; ++i) value.numbers.push_back(number(i));
    return true;
  }

 private:
  // Keeps the first text, so the precise reason from element(), such as "truncated tag", survives
  // the broader one its caller adds. This relies on why being empty at the start.
  static bool fail(std::string& why, const char* text) {
    if (why.empty()) why = text;
    return false;
  }
  uint32_t u32(size_t at) const { return le32(bytes_.data() + at); }
  // Built byte by byte, so the result does not depend on the host's byte order or on alignment.
  // Without the unsigned char cast, a byte of 0xFF could turn into -1 and fill the upper bits.
  static uint32_t le32(const char* p) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
  }
  static uint32_t le16(const char* p) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8;
  }

  std::string_view bytes_;
};

void put32(std::string& out, uint32_t v) {
  for (int32_t s = 0; s < 32; s += 8) out += static_cast<char>((v >> s) & 0xFF);
}

// Always writes the long form, even for data of four bytes or fewer. The size excludes the
// padding: 13 bytes get 3 zeros, and the outer % 8 makes 16 bytes get none instead of 8.
void putElement(std::string& out, uint32_t type, std::string_view data) {
  put32(out, type);
  put32(out, static_cast<uint32_t>(data.size()));
  out += data;
  out.append((8 - data.size() % 8) % 8, '\0');
}

// Must keep the order that Reader::matrix() expects. The inner elements are padded here, so that
// padding counts toward the size of the enclosing matrix element. Cells are nested matrix elements
// with an empty name.
std::string matrixBody(std::string_view name, const Value& v) {
  std::string body;
  std::string flags;
  const uint8_t cls = v.kind == Kind::kCell ? kMxCell : v.kind == Kind::kChar ? kMxChar
                      : v.kind == Kind::kLogical ? kMxUint8 : kMxDouble;
  put32(flags, cls | (v.kind == Kind::kLogical ? kLogicalFlag : 0));
  put32(flags, 0);
  putElement(body, kMiUint32, flags);
  std::string dims;
  put32(dims, static_cast<uint32_t>(v.rows));
  put32(dims, static_cast<uint32_t>(v.columns));
  putElement(body, kMiInt32, dims);
  putElement(body, kMiInt8, name);
  std::string data;
  switch (v.kind) {
    case Kind::kCell:
      for (const Value& cell : v.cells) putElement(body, kMiMatrix, matrixBody("", cell));
      return body;
    case Kind::kChar:
      for (const char16_t c : v.chars) {
        data += static_cast<char>(c & 0xFF);
        data += static_cast<char>(c >> 8);
      }
      putElement(body, kMiUtf16, data);
      return body;
    case Kind::kLogical:
      // NaN is unequal to 0 and would pass as true; d == d is false for NaN alone, so it is
      // written as 0.
      for (const double d : v.numbers) data += static_cast<char>(d != 0 && d == d ? 1 : 0);
      putElement(body, kMiUint8, data);
      return body;
    case Kind::kDouble:
      for (const double d : v.numbers) {
        // Copies the bit pattern, low word first, so infinities and NaN are carried unchanged.
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        put32(data, static_cast<uint32_t>(bits));
        put32(data, static_cast<uint32_t>(bits >> 32));
      }
      putElement(body, kMiDouble, data);
      return body;
  }
  return body;
}

}  // namespace

// Reads the first variable after the 128-byte header and leaves anything behind it alone. Pass why
// empty, since Reader keeps a text that is already there.
bool readVariable(std::string_view bytes, std::string& name, Value& value, std::string& why) {
  if (bytes.size() < 128) {
    why = "not a MAT file";
    return false;
  }
  // The mark reads "IM" when the file was written low byte first, and "MI" in the other order,
  // which le32() and le16() could not decode.
  if (bytes.substr(126, 2) != "IM") {
    why = "not a little-endian MAT file";
    return false;
  }
  Reader reader(bytes);
  size_t at = 128;
  uint32_t type = 0;
  std::string_view data;
  if (!reader.element(at, type, data, why)) return false;
  if (type != kMiMatrix) {
    why = "compressed or other data is not carried";
    return false;
  }
  return reader.matrix(data, value, name, 0, why);
}

std::string writeVariable(std::string_view name, const Value& value) {
  std::string out = "MATLAB 5.0 MAT-file, written by Tamrix";
  // The header must come to 128 bytes, where readVariable() starts: 116 of text, 8 zeros, 2 of
  // version and 2 of byte-order mark.
  out.resize(116, ' ');
  out.append(8, '\0');
  // The version 0x0100, low byte first. The bytes are added singly because a C string would end at
  // the zero.
  out += '\x00';
  out += '\x01';
  out += "IM";
  putElement(out, kMiMatrix, matrixBody(name, value));
  return out;
}

namespace {

bool textVariant(const std::u16string& text, platform::Variant& out) {
  platform::Bstr b = platform::bstrAlloc(text);
  // A null Bstr stands for an empty text in COM, so it means failure only when there were
  // characters to copy.
  if (b == nullptr && !text.empty()) return false;
  out.type = platform::kVtBstr;
  out.bstr = b;
  return true;
}

// Joins the rows with line breaks. Characters are stored column by column, so a 2 x 3 array
// holding "adbecf" gives "abc", a line break and "def".
std::u16string charsAsText(const Value& v) {
  std::u16string text;
  // An array without characters is an empty text, however many rows of no
  // columns its file claims.
  if (v.rows <= 0 || v.columns <= 0) return text;
  for (int32_t i = 0; i < v.rows; ++i) {
    if (i > 0) text += u'\n';
    for (int32_t j = 0; j < v.columns; ++j) text += v.chars[static_cast<size_t>(j) * v.rows + i];
  }
  return text;
}

}  // namespace

// Text becomes one string, a single number or logical a plain double, and everything else a
// two-dimensional array. Cells stay an array even at 1 x 1, and logicals arrive as doubles.
bool toVariant(const Value& value, platform::Variant& out) {
  platform::variantInit(out);
  if (value.kind == Kind::kChar) return textVariant(charsAsText(value), out);
  if (value.kind != Kind::kCell && value.rows == 1 && value.columns == 1) {
    out = platform::variantOfDouble(value.numbers[0]);
    return true;
  }
  const uint16_t element = value.kind == Kind::kCell ? platform::kVtVariant : platform::kVtR8;
  platform::SafeArray* array = platform::safeArrayCreate(
      element, {{static_cast<uint32_t>(value.rows), 0}, {static_cast<uint32_t>(value.columns), 0}});
  if (array == nullptr) return false;
  void* data = nullptr;
  (void)platform::safeArrayLock(array, &data);
  bool ok = true;
  const size_t n = static_cast<size_t>(value.rows) * static_cast<size_t>(value.columns);
  for (size_t i = 0; i < n && ok; ++i) {
    if (element == platform::kVtR8) {
      static_cast<double*>(data)[i] = value.numbers[i];
    } else {
      // Fills the array's own slot in place; a nested cell array becomes an array inside that
      // variant.
      ok = toVariant(value.cells[i], static_cast<platform::Variant*>(data)[i]);
    }
  }
  (void)platform::safeArrayUnlock(array);
  // The unlock comes first because COM does not destroy an array that is still locked.
  if (!ok) {
    (void)platform::safeArrayDestroy(array);
    return false;
  }
  out.type = static_cast<uint16_t>(platform::kVtArray | element);
  out.array = array;
  return true;
}

namespace {

// Turns one variant that is no array into a Value. The numeric cases leave kind as Value{} sets
// it, so they depend on that default.
bool scalarToValue(const platform::Variant& v, Value& out, std::string& why) {
  out = Value{};
  out.rows = out.columns = 1;
  switch (v.type) {
    case platform::kVtBstr: {
      const std::u16string_view text = platform::bstrView(v.bstr);
      out.kind = Kind::kChar;
      out.columns = static_cast<int32_t>(text.size());
      // Text is one row of n characters; an empty one becomes 0 x 0, not 1 x 0.
      out.rows = text.empty() ? 0 : 1;
      out.chars.assign(text);
      return true;
    }
    case platform::kVtBool:
      out.kind = Kind::kLogical;
      // COM stores true as -1, so the value is reduced to 1 or 0 rather than copied.
      out.numbers = {v.boolean != 0 ? 1.0 : 0.0};
      return true;
    case platform::kVtEmpty:
    case platform::kVtNull:
    // Values that are absent or errors become NaN, so an array keeps its shape and the other
    // elements their places.
    case platform::kVtError: out.numbers = {std::numeric_limits<double>::quiet_NaN()}; return true;
    default: {
      platform::Variant d;
      platform::variantInit(d);
      if (platform::variantChangeType(d, v, platform::kVtR8) != platform::kComOk) {
        why = "a value that MATLAB data cannot hold";
        return false;
      }
      out.numbers = {d.r8};
      return true;
    }
  }
}

}  // namespace

// Converts each array element to a Value of its own first, and only then decides whether the whole
// is a cell array or plain numbers. For an array, out is not touched until all elements have
// succeeded.
bool fromVariant(const platform::Variant& value, Value& out, std::string& why) {
  if ((value.type & platform::kVtArray) == 0) return scalarToValue(value, out, why);
  const platform::SafeArray* a = value.array;
  if (a == nullptr || a->bounds.empty() || a->bounds.size() > 2) {
    why = "only one- and two-dimensional arrays are carried";
    return false;
  }
  const auto rows = static_cast<int32_t>(a->bounds[0].count);
  // A one-dimensional array becomes a column: 5 elements give 5 x 1.
  const auto columns = a->bounds.size() == 2 ? static_cast<int32_t>(a->bounds[1].count) : 1;
  const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  std::vector<Value> elements(n);
  void* data = nullptr;
  if (platform::safeArrayLock(const_cast<platform::SafeArray*>(a), &data) != platform::kComOk) {
    why = "the array cannot be read";
    return false;
  }
  bool ok = true;
  bool anyText = false;
  for (size_t i = 0; i < n && ok; ++i) {
    const char* at = static_cast<const char*>(data) + i * a->elementSize;
    platform::Variant e;
    platform::variantInit(e);
    switch (a->elementType) {
      case platform::kVtVariant:
        if ((reinterpret_cast<const platform::Variant*>(at)->type & platform::kVtArray) != 0) {
          why = "a cell inside a cell";
          ok = false;
          // Goes on to the loop test, which ends the loop because ok is false.
          continue;
        }
        ok = scalarToValue(*reinterpret_cast<const platform::Variant*>(at), elements[i], why);
        break;
      // The plain element types are wrapped in a variant so that they follow the same rules as
      // single values.
      case platform::kVtR8: e = platform::variantOfDouble(*reinterpret_cast<const double*>(at)); ok = scalarToValue(e, elements[i], why); break;
      case platform::kVtI4: e = platform::variantOfInt(*reinterpret_cast<const int32_t*>(at)); ok = scalarToValue(e, elements[i], why); break;
      case platform::kVtBool: e = platform::variantOfBool(*reinterpret_cast<const int16_t*>(at) != 0); ok = scalarToValue(e, elements[i], why); break;
      case platform::kVtBstr: {
        platform::Variant t;
        t.type = platform::kVtBstr;
        // Only borrows the string, which still belongs to the array, so t must not be cleared.
        t.bstr = *reinterpret_cast<const platform::Bstr*>(at);
        ok = scalarToValue(t, elements[i], why);
        break;
      }
      default: why = "an array type that MATLAB data cannot hold"; ok = false; break;
    }
    anyText = anyText || (ok && elements[i].kind == Kind::kChar);
  }
  (void)platform::safeArrayUnlock(const_cast<platform::SafeArray*>(a));
  if (!ok) return false;
  out = Value{};
  out.rows = rows;
  out.columns = columns;
  // Dimension 1 varies fastest in both layouts. An array of values is a
  // cell array, as MATLAB's server makes one (cell2mat makes it plain).
  if (anyText || a->elementType == platform::kVtVariant) {
    out.kind = Kind::kCell;
    out.cells = std::move(elements);
    return true;
  }
  out.kind = a->elementType == platform::kVtBool ? Kind::kLogical : Kind::kDouble;
  // No element is text here, and for anything else scalarToValue() stores exactly one number, so
  // numbers[0] exists.
  for (const Value& e : elements) out.numbers.push_back(e.numbers[0]);
  return true;
}

}  // namespace tamrix::mat
