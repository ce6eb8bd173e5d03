#include "platform/com/com_wire.h"

#include <cstring>

#include "platform/com/safe_array.h"

namespace tamrix::platform::comwire {
namespace {

// The bytes a value of a scalar type takes on the wire; 0 for the types
// that are not plain scalars.
uint32_t scalarSize(uint16_t type) {
  switch (type) {
    case kVtI1:
    case kVtUi1:
      return 1;
    case kVtI2:
    case kVtUi2:
    case kVtBool:
      return 2;
    case kVtI4:
    case kVtUi4:
    case kVtInt:
    case kVtUint:
    case kVtR4:
    case kVtError:
      return 4;
    case kVtI8:
    case kVtUi8:
    case kVtR8:
    case kVtCy:
    case kVtDate:
      return 8;
    default:
      return 0;
  }
}

// The fewest bytes an array element of the type takes on the wire; 0 for a
// type that arrays do not carry across.
uint32_t leastElementSize(uint16_t type) {
  if (type == kVtBstr) return 4;
  if (type == kVtVariant) return 2;
  return scalarSize(type);
}

}  // namespace

void WireWriter::u16(uint16_t value) {
  for (int32_t i = 0; i < 2; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WireWriter::u32(uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WireWriter::u64(uint64_t value) {
  for (int32_t i = 0; i < 8; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WireWriter::guid(const Guid& value) {
  u32(value.data1);
  u16(value.data2);
  u16(value.data3);
  for (const uint8_t b : value.data4) u8(b);
}

void WireWriter::text(std::u16string_view value) {
  u32(static_cast<uint32_t>(value.size()));
  for (const char16_t c : value) u16(static_cast<uint16_t>(c));
}

void WireWriter::narrowText(std::string_view cp1252) {
  const Bstr wide = bstrFromText(cp1252);
  text(bstrView(wide));
  bstrFree(wide);
}

void WireWriter::errorInfo(const std::optional<ErrorInfoRecord>& info) {
  u8(info ? 1 : 0);
  if (!info) return;
  narrowText(info->description);
  narrowText(info->source);
  guid(info->iid);
}

ComResult WireWriter::variant(const Variant& value, const ObjectExport& exporter) {
  const size_t mark = bytes_.size();
  const ComResult result = this->value(value, exporter, 0);
  if (comFailed(result)) bytes_.resize(mark);
  return result;
}

ComResult WireWriter::element(uint16_t type, const void* slot, const ObjectExport& exporter, int32_t depth) {
  if (type == kVtBstr) {
    text(bstrView(*static_cast<const Bstr*>(slot)));
    return kComOk;
  }
  if (type == kVtVariant) return value(*static_cast<const Variant*>(slot), exporter, depth + 1);
  const uint32_t size = scalarSize(type);
  if (size == 0) return kComBadVariantType;
  uint64_t bits = 0;
  std::memcpy(&bits, slot, size);
  for (uint32_t i = 0; i < size; ++i) u8(static_cast<uint8_t>(bits >> (8 * i)));
  return kComOk;
}

ComResult WireWriter::value(const Variant& v, const ObjectExport& exporter, int32_t depth) {
  if (depth > kMaxVariantNesting) return kComBadVariantType;
  const uint16_t type = v.type;
  if ((type & kVtByRef) != 0) return kComBadVariantType;
  if ((type & kVtArray) != 0) {
    const uint16_t elementType = type & kVtTypeMask;
    const SafeArray* array = v.array;
    if (array == nullptr || leastElementSize(elementType) == 0 || array->elementType != elementType) {
      return kComBadVariantType;
    }
    const uint32_t dimensions = safeArrayDimensions(array);
    if (dimensions < 1 || dimensions > 2) return kComBadVariantType;
    u16(type);
    u8(static_cast<uint8_t>(dimensions));
    for (const SafeArrayBound& bound : array->bounds) {
      u32(bound.count);
      u32(static_cast<uint32_t>(bound.lower));
    }
    const uint64_t count = safeArrayElementCount(array);
    const auto* data = static_cast<const char*>(array->data);
    for (uint64_t i = 0; i < count; ++i) {
      const ComResult result = element(elementType, data + i * array->elementSize, exporter, depth);
      if (comFailed(result)) return result;
    }
    return kComOk;
  }
  switch (type) {
    case kVtEmpty:
    case kVtNull:
      u16(type);
      return kComOk;
    case kVtBstr:
      u16(type);
      text(bstrView(v.bstr));
      return kComOk;
    case kVtDispatch:
    case kVtUnknown: {
      if (v.object != nullptr && !exporter) return kComBadVariantType;
      const uint64_t id = v.object == nullptr ? 0 : exporter(v.object);
      if (v.object != nullptr && id == 0) return kComBadVariantType;
      u16(type);
      u64(id);
      return kComOk;
    }
    default:
      if (scalarSize(type) == 0) return kComBadVariantType;
      u16(type);
      return element(type, &v.u8, exporter, depth);
  }
}

std::string WireWriter::frame(Kind kind) const {
  std::string out;
  const auto length = static_cast<uint32_t>(bytes_.size() + 1);
  for (int32_t i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
  out += static_cast<char>(kind);
  out += bytes_;
  return out;
}

bool WireReader::take(void* out, size_t n) {
  if (rest_.size() < n) return false;
  std::memcpy(out, rest_.data(), n);
  rest_.remove_prefix(n);
  return true;
}

bool WireReader::u8(uint8_t& value) { return take(&value, 1); }

bool WireReader::u16(uint16_t& value) {
  unsigned char b[2];
  if (!take(b, 2)) return false;
  value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool WireReader::u32(uint32_t& value) {
  unsigned char b[4];
  if (!take(b, 4)) return false;
  value = 0;
  for (int32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(b[i]) << (8 * i);
  return true;
}

bool WireReader::i32(int32_t& value) {
  uint32_t bits = 0;
  if (!u32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool WireReader::u64(uint64_t& value) {
  unsigned char b[8];
  if (!take(b, 8)) return false;
  value = 0;
  for (int32_t i = 0; i < 8; ++i) value |= static_cast<uint64_t>(b[i]) << (8 * i);
  return true;
}

bool WireReader::guid(Guid& value) {
  if (rest_.size() < 16) return false;
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  (void)u32(data1);
  (void)u16(data2);
  (void)u16(data3);
  value.data1 = data1;
  value.data2 = data2;
  value.data3 = data3;
  for (uint8_t& b : value.data4) (void)u8(b);
  return true;
}

bool WireReader::text(std::u16string& value) {
  const std::string_view start = rest_;
  uint32_t count = 0;
  if (!u32(count)) return false;
  if (count > rest_.size() / 2) {
    rest_ = start;
    return false;
  }
  value.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    (void)u16(unit);
    value[i] = static_cast<char16_t>(unit);
  }
  return true;
}

bool WireReader::narrowText(std::string& cp1252) {
  std::u16string wide;
  if (!text(wide)) return false;
  const Bstr counted = bstrAlloc(wide);
  cp1252 = bstrToText(counted);
  bstrFree(counted);
  return true;
}

bool WireReader::errorInfo(std::optional<ErrorInfoRecord>& info) {
  info.reset();
  uint8_t present = 0;
  if (!u8(present) || present > 1) return false;
  if (present == 0) return true;
  ErrorInfoRecord record;
  if (!narrowText(record.description) || !narrowText(record.source) || !guid(record.iid)) return false;
  info = std::move(record);
  return true;
}

bool WireReader::variant(Variant& value, const ObjectImport& importer) {
  variantInit(value);
  if (this->value(value, importer, 0)) return true;
  (void)variantClear(value);
  return false;
}

bool WireReader::element(uint16_t type, void* slot, const ObjectImport& importer, int32_t depth) {
  if (type == kVtBstr) {
    std::u16string wide;
    if (!text(wide)) return false;
    const Bstr counted = bstrAlloc(wide);
    if (counted == nullptr && !wide.empty()) return false;
    *static_cast<Bstr*>(slot) = counted;
    return true;
  }
  if (type == kVtVariant) return value(*static_cast<Variant*>(slot), importer, depth + 1);
  const uint32_t size = scalarSize(type);
  if (size == 0 || rest_.size() < size) return false;
  uint64_t bits = 0;
  for (uint32_t i = 0; i < size; ++i) {
    uint8_t b = 0;
    (void)u8(b);
    bits |= static_cast<uint64_t>(b) << (8 * i);
  }
  std::memcpy(slot, &bits, size);
  return true;
}

bool WireReader::value(Variant& v, const ObjectImport& importer, int32_t depth) {
  if (depth > kMaxVariantNesting) return false;
  uint16_t type = 0;
  if (!u16(type)) return false;
  if ((type & kVtArray) != 0) {
    const uint16_t elementType = type & kVtTypeMask;
    const uint32_t least = leastElementSize(elementType);
    uint8_t dimensions = 0;
    if (type != (kVtArray | elementType) || least == 0 || !u8(dimensions) || dimensions < 1 || dimensions > 2) {
      return false;
    }
    std::vector<SafeArrayBound> bounds(dimensions);
    uint64_t count = 1;
    for (SafeArrayBound& bound : bounds) {
      uint32_t lower = 0;
      if (!u32(bound.count) || !u32(lower)) return false;
      bound.lower = static_cast<int32_t>(lower);
      count *= bound.count;  // at most 2^64 - 1: two 32-bit factors
    }
    if (count > rest_.size() / least) return false;
    SafeArray* array = safeArrayCreate(elementType, bounds);
    if (array == nullptr) return false;
    auto* data = static_cast<char*>(array->data);
    for (uint64_t i = 0; i < count; ++i) {
      if (!element(elementType, data + i * array->elementSize, importer, depth)) {
        (void)safeArrayDestroy(array);
        return false;
      }
    }
    v.type = type;
    v.array = array;
    return true;
  }
  switch (type) {
    case kVtEmpty:
    case kVtNull:
      v.type = type;
      return true;
    case kVtBstr: {
      Bstr text = nullptr;
      if (!element(kVtBstr, &text, importer, depth)) return false;
      v.type = type;
      v.bstr = text;
      return true;
    }
    case kVtDispatch:
    case kVtUnknown: {
      uint64_t id = 0;
      if (!u64(id)) return false;
      Unknown* object = nullptr;
      if (id != 0) {
        if (!importer) return false;
        object = importer(id);
        if (object == nullptr) return false;
      }
      v.type = type;
      v.object = object;
      return true;
    }
    default: {
      if (scalarSize(type) == 0) return false;
      uint64_t bits = 0;
      if (!element(type, &bits, importer, depth)) return false;
      v.type = type;
      v.u8 = bits;
      return true;
    }
  }
}

Split splitFrame(std::string_view buffer, Kind& kind, std::string_view& body, size_t& used) {
  if (buffer.size() < 4) return Split::kNeedMore;
  uint32_t length = 0;
  for (int32_t i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<unsigned char>(buffer[i])) << (8 * i);
  if (length == 0 || length > kMaxWireFrame) return Split::kBad;
  if (buffer.size() - 4 < length) return Split::kNeedMore;
  kind = static_cast<Kind>(static_cast<unsigned char>(buffer[4]));
  body = buffer.substr(5, length - 1);
  used = 4 + static_cast<size_t>(length);
  return Split::kFrame;
}

WireVariants::~WireVariants() {
  for (Variant& v : values) (void)variantClear(v);
}

// Reads a request's fields; false for a frame that does not hold exactly
// them.
bool readWireRequest(Kind kind, std::string_view body, WireRequest& request) {
  WireReader reader(body);
  request.kind = kind;
  switch (kind) {
    case Kind::kRelease:
      if (!reader.u64(request.object)) return false;
      break;
    case Kind::kAddRef:
      if (!reader.u32(request.call) || !reader.u64(request.object)) return false;
      break;
    case Kind::kQueryInterface:
      if (!reader.u32(request.call) || !reader.u64(request.object) || !reader.guid(request.iid)) return false;
      break;
    case Kind::kCreateInstance:
      if (!reader.u32(request.call) || !reader.guid(request.clsid) || !reader.guid(request.iid)) return false;
      break;
    case Kind::kGetIdsOfNames: {
      uint32_t count = 0;
      if (!reader.u32(request.call) || !reader.u64(request.object) || !reader.guid(request.iid) ||
          !reader.u32(request.locale) || !reader.u32(count) || count > reader.left() / 4) {
        return false;
      }
      request.names.resize(count);
      for (std::u16string& name : request.names) {
        if (!reader.text(name)) return false;
      }
      break;
    }
    case Kind::kInvoke: {
      uint32_t count = 0;
      if (!reader.u32(request.call) || !reader.u64(request.object) || !reader.i32(request.dispid) ||
          !reader.guid(request.iid) || !reader.u32(request.locale) || !reader.u16(request.flags) ||
          !reader.u32(count) || count > reader.left() / 3) {
        return false;
      }
      request.arguments.values.resize(count);
      request.arguments.byReference.resize(count);
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t byReference = 0;
        if (!reader.u8(byReference) || byReference > 1 || !reader.variant(request.arguments.values[i])) return false;
        request.arguments.byReference[i] = byReference == 1;
      }
      break;
    }
    default:
      return false;
  }
  return reader.atEnd();
}


}  // namespace tamrix::platform::comwire
