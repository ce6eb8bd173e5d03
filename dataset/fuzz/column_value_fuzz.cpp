// Field bytes and texts of any kind through the column values and decoders
// of the dataset library. The input's first bytes choose the field type,
// width, scale, byte order and what to do; the rest is the field. Oracles:
// the library's own errors only; what a value writes back as a binary
// field of its own width reads back as the same value; decimal text of a
// wide integer reads back as the same words.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dataset/core/byte_codecs.h"
#include "dataset/core/column_element.h"
#include "dataset/core/element_conversion.h"
#include "dataset/core/wide_integer.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix::dataset;

constexpr int32_t kWidestField = 4096;

// Converts the element into the host's usual layouts, as DsReadElem would.
void readAsTheHostDoes(const DsColumnElement& e) {
  std::array<uint8_t, kWidestField + 8> buffer{};
  int32_t state = 0;
  DsFieldDescriptor asDouble;
  asDouble.type = DsTypeDouble;
  (void)convertElement(e, e.value(), e.state, asDouble, buffer.data(), &state);
  DsFieldDescriptor asText;
  asText.type = DsTypeVarChar;
  asText.width = 64;
  (void)convertElement(e, e.value(), e.state, asText, buffer.data(), &state);
  DsFieldDescriptor asDate;
  asDate.type = DsTypeDateDays;
  (void)convertElement(e, e.value(), e.state, asDate, buffer.data(), &state);
  char text[128];
  int32_t length = 0;
  (void)e.toText(text, sizeof text, 12, &length);
  if (length < 0 || length > static_cast<int32_t>(sizeof text)) std::abort();
}

void exerciseElement(tamrix::fuzzing::FuzzInput& in, const std::string& field) {
  const int32_t type = static_cast<int32_t>(in.below(37));
  const int32_t width = static_cast<int32_t>(in.below(kWidestField + 2)) - 1;
  const auto scale = static_cast<int8_t>(in.byte());
  const int32_t order = in.flag() ? 1 : 0;
  const std::string format = in.text();
  const bool asText = in.flag();
  DsColumnElement e;
  e.setType(type, width, scale, format.c_str());
  const auto* bytes = reinterpret_cast<const uint8_t*>(field.data());
  const auto n = static_cast<int32_t>(field.size());
  if (asText) {
    const int32_t used = e.setFromText(field.data(), n, static_cast<int32_t>(in.u32()));
    if (used < 0 || used > n) std::abort();
  } else {
    const bool fits = e.setFromBytes(bytes, n, order);
    // A value written back into a field of the same length is the field
    // again, for the integer types.
    if (fits && n > 0 && n <= 8 && type >= DsTypeInt8 && type <= DsTypeUInt64) {
      std::vector<uint8_t> back(static_cast<size_t>(n));
      int32_t written = 0;
      if (!e.toBytes(back.data(), n, order, &written) ||
          std::memcmp(back.data(), bytes, static_cast<size_t>(n)) != 0)
        std::abort();
    }
  }
  readAsTheHostDoes(e);
  std::vector<uint8_t> out(static_cast<size_t>(in.below(64)));
  int32_t written = 0;
  (void)e.toBytes(out.data(), static_cast<int32_t>(out.size()), order, &written);
}

void exerciseDecoders(tamrix::fuzzing::FuzzInput& in, const std::string& field) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(field.data());
  const auto n = static_cast<int32_t>(field.size());
  const int32_t count = 1 + static_cast<int32_t>(in.below(kMaxTextWords));
  const int32_t kind = static_cast<int32_t>(in.below(6));
  std::vector<uint32_t> words(static_cast<size_t>(count));
  (void)signedPackedToWords(words.data(), count, bytes, n, kind);
  (void)signedZonedToWords(words.data(), count, bytes, n, kind, in.flag());
  (void)signedBytesToWords(words.data(), count, bytes, n, in.flag() ? 1 : 0);
  (void)radixDigitsToWords(words.data(), count, field.data(), n, static_cast<int32_t>(in.below(8)));
  bool overflow = false;
  const int32_t scale = static_cast<int32_t>(in.below(200)) - 100;
  if (decimalTextToWords(words.data(), count, field.data(), n, scale, &overflow) > 0 && !overflow) {
    // The words' decimal text reads back as the same words.
    std::vector<char> text(static_cast<size_t>(10 * count + 8));
    const int32_t length =
        wordsToDecimalText(text.data(), static_cast<int32_t>(text.size()), words.data(), count, 0);
    std::vector<uint32_t> back(static_cast<size_t>(count));
    if (length == 0 || decimalTextToWords(back.data(), count, text.data(), length, 0) != length ||
        back != words)
      std::abort();
  }
  double x = 0;
  (void)signedDecimalWordsToDouble(words.data(), count, x, scale);
  std::vector<uint8_t> out(static_cast<size_t>(n) + 4);
  (void)digitsToBytes(out.data(), static_cast<int32_t>(out.size()), field.data(), n,
                      static_cast<int32_t>(in.below(6)), in.flag());
  std::vector<char> digits(static_cast<size_t>(8 * n) + 1);
  (void)bytesToDigits(digits.data(), static_cast<int32_t>(digits.size()), bytes, n,
                      static_cast<int32_t>(in.below(6)));
  std::vector<char> literal(static_cast<size_t>(in.below(80)) + 1);
  literalToField(literal.data(), static_cast<int32_t>(literal.size()), field.data(), n, in.flag());
  std::vector<uint8_t> translated(static_cast<size_t>(n));
  asciiToEbcdic(translated.data(), bytes, n);
  ebcdicToAscii(translated.data(), translated.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const bool decoders = in.flag();
  // The choices are the next 48 bytes, the field whatever follows them.
  std::array<uint8_t, 48> head{};
  for (uint8_t& b : head) b = in.byte();
  const std::string field(in.rest());
  tamrix::fuzzing::FuzzInput choices(head.data(), head.size());
  try {
    if (decoders)
      exerciseDecoders(choices, field);
    else
      exerciseElement(choices, field);
  } catch (const tamrix::db_exception&) {
  }
  return 0;
}
