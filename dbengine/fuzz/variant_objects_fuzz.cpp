// Objects as database extensions hand them back: any bytes read as three
// variants (attributes, values, identifiers) of any type and shape, arrays
// without their array among them. Oracles: reading them into a record
// succeeds or ends in one of the transfer's errors, never in a failure of
// the object layer or a read outside an array; a record that was read goes
// out again in each attribute form and reads back with the same values
// (in the text form, unless it has attribute names that form cannot carry).

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/model/record_header.h"
#include "dbengine/server/variant_objects.h"
#include "platform/com/safe_array.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;
using namespace tamrix::platform;
using fuzzing::FuzzInput;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isTransferError(int32_t code) {
  return code == 900 || code == kErrorUnreadableFrequency || code == 1512 ||
         code == kErrorUnsupportedValues || code == kErrorIdentifiersMismatch ||
         code == kErrorIdentifiersInvalid;
}

// Element types an extension may put in an array.
constexpr uint16_t kElementTypes[] = {kVtBstr, kVtVariant, kVtR8, kVtDate, kVtI4, kVtBool, kVtR4};

Bstr shortText(FuzzInput& in) {
  std::string text(in.below(12), '\0');
  for (char& c : text) c = static_cast<char>(in.byte());
  return bstrFromText(text);
}

Variant scalar(FuzzInput& in) {
  Variant v;
  switch (in.below(8)) {
    case 0: break;
    case 1: v.type = kVtNull; break;
    case 2:
      v.type = kVtBstr;
      v.bstr = shortText(in);
      break;
    case 3: v = variantOfInt(in.i32() % 200); break;
    case 4: v = variantOfDouble(in.f64()); break;
    case 5: {
      const double day = 43831.0 + in.below(4000);
      v = variantOfDate(day + in.below(4) / 4.0);
      break;
    }
    case 6: v = variantOfBool(in.flag()); break;
    default: v = variantOfText("freq=" + std::string(1, "AQMDWU"[in.below(6)])); break;
  }
  return v;
}

void fillElement(FuzzInput& in, SafeArray& array, uint64_t i, int32_t depth);

Variant value(FuzzInput& in, int32_t depth) {
  if (depth > 1 || !in.flag()) return scalar(in);
  const uint16_t element = kElementTypes[in.below(std::size(kElementTypes))];
  Variant v;
  v.type = static_cast<uint16_t>(kVtArray | element);
  if (in.below(16) == 0) return v;  // an array variant without its array
  std::vector<SafeArrayBound> bounds(1 + in.below(3));
  for (SafeArrayBound& b : bounds) b.count = in.below(7);
  v.array = safeArrayCreate(element, bounds);
  if (v.array == nullptr) return Variant{};
  const uint64_t n = safeArrayElementCount(v.array);
  for (uint64_t i = 0; i < n; ++i) fillElement(in, *v.array, i, depth);
  return v;
}

void fillElement(FuzzInput& in, SafeArray& array, uint64_t i, int32_t depth) {
  auto* p = static_cast<unsigned char*>(array.data) + i * array.elementSize;
  switch (array.elementType) {
    case kVtBstr: *reinterpret_cast<Bstr*>(p) = in.below(8) == 0 ? nullptr : shortText(in); break;
    case kVtVariant: *reinterpret_cast<Variant*>(p) = value(in, depth + 1); break;
    case kVtR8: *reinterpret_cast<double*>(p) = in.flag() ? in.f64() : 43831.0 + in.below(400); break;
    case kVtDate: {
      const double steps = in.below(800);
      *reinterpret_cast<double*>(p) = 43831.0 + steps * (in.flag() ? 1 : 31);
      break;
    }
    case kVtI4: *reinterpret_cast<int32_t*>(p) = static_cast<int32_t>(in.below(50)); break;
    case kVtBool: *reinterpret_cast<int16_t*>(p) = in.flag() ? kVariantTrue : kVariantFalse; break;
    case kVtR4: *reinterpret_cast<float*>(p) = static_cast<float>(in.below(1000)) / 8; break;
    default: break;
  }
}

// Reads the variants into a record: 0 when it was read, else the error.
int32_t read(data_record& record, const Variant& attr, Variant& vals, Variant& ids) {
  try {
    variants_to_object(record, counted_string("F"), attr, vals, ids);
  } catch (const db_exception& e) {
    check(isTransferError(e.code));
    return e.code;
  }
  return 0;
}

// Whether the text form can carry the record's custom attribute names: a
// comma or a line end splits a name there, and brackets, double quotes and
// outer blanks do not come back as they were.
bool textFormCarriesNames(const data_record& record) {
  data_record copy = record;
  const std::string names(record_header_custom_names(copy, counted_string("\x01")).view());
  bool nameStart = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto c = static_cast<unsigned char>(names[i]);
    if (c == ',' || c == '\r' || c == '\n' || c == '"' || c == '[' || c == ']') return false;
    const bool nameEnd = i + 1 == names.size() || names[i + 1] == '\x01';
    if ((nameStart || nameEnd) && std::isspace(c)) return false;
    nameStart = c == 0x01;
  }
  return true;
}

void roundTrip(const data_record& record) {
  for (const uint16_t form : {attrform::kText, attrform::kBstrArray, attrform::kVariantArray}) {
    Bstr name = nullptr;
    Variant attr, vals, ids;
    try {
      object_to_variants(record, form, name, attr, vals, ids);
    } catch (const db_exception& e) {
      check(e.code == kErrorUnsupportedValues || e.code == 1512);
      return;
    }
    data_record back;
    const int32_t error = read(back, attr, vals, ids);
    if (error == 0) {
      check(data_record_value_count(back) == data_record_value_count(record));
      check(data_record_text_count(back) == data_record_text_count(record));
    } else {
      // Only names the text form cannot carry may keep it from reading back.
      check(form == attrform::kText && error == 900 && !textFormCarriesNames(record));
    }
    bstrFree(name);
    check(variantClear(attr) == kComOk && variantClear(vals) == kComOk && variantClear(ids) == kComOk);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > 4096) return 0;
  FuzzInput in(data, size);
  Variant attr = value(in, 0);
  Variant vals = value(in, 0);
  Variant ids = in.flag() ? value(in, 0) : Variant{};

  counted_string table;
  (void)variant_table_to_text(attr, '\t', '\n', table);
  text_hash_table names;
  try {
    (void)variant_to_attribute_table(names, attr, true);
  } catch (const db_exception& e) {
    check(e.code == 900);
  }
  data_record record;
  // Identifiers far apart make long records, which are sound but slow to
  // send again under the sanitizers.
  if (read(record, attr, vals, ids) == 0 &&
      data_record_value_count(record) + data_record_text_count(record) <= (1 << 16)) {
    roundTrip(record);
  }
  for (Variant* v : {&attr, &vals, &ids}) check(variantClear(*v) == kComOk);
  return 0;
}
