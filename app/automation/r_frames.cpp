/*
 * Turns R values into little-endian binary frames and back. The writer appends type, element
 * count, elements and attributes to a body, recursing for lists and attribute values, and puts the
 * body's size in front at the end. On the way in, the size prefix is decoded by itself, and the
 * body is then parsed as an answer kind followed by its payload. The reader moves one position
 * forward through the body, checks each length against the bytes left and keeps the first failure,
 * after which every caller gives up.
 */
#include "app/automation/r_frames.h"

#include <cstring>

namespace tamrix::rlink {
namespace {

bool knownAttribute(std::string_view name) {
  for (const char* known : {"names", "dim", "dimnames", "class", "levels", "tsp", "row.names"})
    if (name == known) return true;
  return false;
}

}  // namespace

// Number of elements in the vector that the type selects; the other vectors are ignored. NULL has
// length zero.
int64_t RValue::length() const {
  switch (type) {
    case RType::kLogical:
    case RType::kInteger: return static_cast<int64_t>(integers.size());
    case RType::kDouble: return static_cast<int64_t>(doubles.size());
    case RType::kCharacter: return static_cast<int64_t>(texts.size());
    case RType::kList: return static_cast<int64_t>(elements.size());
    case RType::kNull: break;
  }
  return 0;
}

const RValue* RValue::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return &value;
  return nullptr;
}

// Tells R's NA from an ordinary NaN. Both have all exponent bits set and a nonzero fraction, but
// NA carries 1954 in its low 32 bits. The bits are examined because a NaN compares unequal to
// everything, itself included.
bool isRNa(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0 &&
         static_cast<uint32_t>(bits) == 1954u;
}

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00. The unsigned copy
// keeps the shifts of a negative number well defined.
void FrameWriter::putInt(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int32_t shift = 0; shift < 32; shift += 8) body_ += static_cast<char>((u >> shift) & 0xFF);
}

void FrameWriter::putDouble(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int32_t shift = 0; shift < 64; shift += 8) body_ += static_cast<char>((bits >> shift) & 0xFF);
}

// A missing text is written as length -1 with no bytes, which keeps it distinct from an empty text
// of length 0.
void FrameWriter::putText(const std::optional<std::string>& text) {
  if (!text.has_value()) {
    putInt(-1);
    return;
  }
  putInt(static_cast<int32_t>(text->size()));
  body_ += *text;
}

// The order written here is the one readValue expects, so the two must change together. Even an
// empty value takes 12 bytes: type, count and attribute count.
void FrameWriter::putValue(const RValue& value) {
  putInt(static_cast<int32_t>(value.type));
  putInt(static_cast<int32_t>(value.length()));
  switch (value.type) {
    case RType::kLogical:
    case RType::kInteger:
      for (int32_t v : value.integers) putInt(v);
      break;
    case RType::kDouble:
      for (double v : value.doubles) putDouble(v);
      break;
    case RType::kCharacter:
      for (const auto& t : value.texts) putText(t);
      break;
    case RType::kList:
      for (const RValue& e : value.elements) putValue(e);
      break;
    case RType::kNull: break;
  }
  putInt(static_cast<int32_t>(value.attributes.size()));
  for (const auto& [name, attribute] : value.attributes) {
    putText(name);
    putValue(attribute);
  }
}

// The size counts the body without its own four bytes: a 10-byte body gives a 14-byte frame
// beginning 0A 00 00 00. The body itself is not changed.
std::string FrameWriter::frame() const {
  FrameWriter size;
  size.putInt(static_cast<int32_t>(body_.size()));
  return size.body_ + body_;
}

// Keeps the first reason with its byte position, since later ones would only follow from it.
// Returns false so that a check can fail and return in one statement.
bool FrameReader::fail(std::string_view why) {
  if (failure_.empty()) failure_ = std::string(why) + " at byte " + std::to_string(position_);
  return false;
}

bool FrameReader::readInt(int32_t& value) {
  if (remaining() < 4) return fail("truncated number");
  uint32_t u = 0;
  // The cast to unsigned char comes first: a byte such as FF in a signed char would be
  // sign-extended and set all the higher bits.
  for (int32_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(body_[position_ + i])) << (8 * i);
  position_ += 4;
  value = static_cast<int32_t>(u);
  return true;
}

bool FrameReader::readDouble(double& value) {
  if (remaining() < 8) return fail("truncated number");
  uint64_t bits = 0;
  for (int32_t i = 0; i < 8; ++i)
    bits |= static_cast<uint64_t>(static_cast<unsigned char>(body_[position_ + i])) << (8 * i);
  position_ += 8;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

bool FrameReader::readText(std::optional<std::string>& text) {
  int32_t size = 0;
  if (!readInt(size)) return false;
  // Only -1 means a missing text; other negative lengths are refused before the cast to size_t
  // could make them huge.
  if (size == -1) {
    text.reset();
    return true;
  }
  if (size < 0) return fail("negative text length");
  if (static_cast<size_t>(size) > remaining()) return fail("text longer than the frame");
  text.emplace(body_.substr(position_, static_cast<size_t>(size)));
  position_ += static_cast<size_t>(size);
  return true;
}

// Reads one value with its attributes and checks it on the way. List elements and attribute values
// both go one level deeper, so the depth limit bounds the recursion along either path. After a
// failure value may be partly filled and should not be used.
bool FrameReader::readValue(RValue& value, int32_t depth) {
  if (depth > kMaxDepth) return fail("value nested too deeply");
  int32_t type = 0;
  int32_t count = 0;
  if (!readInt(type) || !readInt(count)) return false;
  if (type < 0 || type > static_cast<int32_t>(RType::kList)) return fail("unknown value type");
  if (count < 0) return fail("negative element count");
  value = RValue{};
  value.type = static_cast<RType>(type);
  const auto n = static_cast<size_t>(count);
  // The least each element takes in the frame bounds the count.
  const size_t least = value.type == RType::kDouble ? 8 : value.type == RType::kList ? 12 : value.type == RType::kNull ? 0 : 4;
  if (value.type == RType::kNull && count != 0) return fail("NULL with elements");
  // Checked before any memory is reserved, so a false count cannot cause a large allocation. With
  // 80 bytes left, at most 80 / 8 = 10 doubles are accepted. Dividing avoids the overflow that
  // multiplying the count could bring.
  if (least > 0 && n > remaining() / least) return fail("more elements than the frame holds");
  switch (value.type) {
    case RType::kLogical:
    case RType::kInteger:
      value.integers.resize(n);
      for (int32_t& v : value.integers)
        if (!readInt(v)) return false;
      if (value.type == RType::kLogical) {
        for (int32_t v : value.integers)
          if (v != 0 && v != 1 && v != kNaInteger) return fail("logical that is neither TRUE, FALSE nor NA");
      }
      break;
    case RType::kDouble:
      value.doubles.resize(n);
      for (double& v : value.doubles)
        if (!readDouble(v)) return false;
      break;
    case RType::kCharacter:
      value.texts.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        std::optional<std::string> t;
        if (!readText(t)) return false;
        value.texts.push_back(std::move(t));
      }
      break;
    case RType::kList:
      value.elements.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        RValue element;
        if (!readValue(element, depth + 1)) return false;
        value.elements.push_back(std::move(element));
      }
      break;
    case RType::kNull: break;
  }
  int32_t attributes = 0;
  if (!readInt(attributes)) return false;
  // Seven is the number of names knownAttribute accepts, and repeats are refused below; a new
  // known name needs a higher limit here.
  if (attributes < 0 || attributes > 7) return fail("attribute count out of range");
  for (int32_t a = 0; a < attributes; ++a) {
    std::optional<std::string> name;
    if (!readText(name)) return false;
    if (!name.has_value() || !knownAttribute(*name)) return fail("unknown attribute");
    if (value.attribute(*name) != nullptr) return fail("attribute given twice");
    RValue attribute;
    if (!readValue(attribute, depth + 1)) return false;
    value.attributes.push_back(RAttribute{std::move(*name), std::move(attribute)});
  }
  if (const RValue* dim = value.attribute("dim")) {
    if (dim->type != RType::kInteger || dim->integers.empty()) return fail("dim that is no integer vector");
    int64_t product = 1;
    for (int32_t d : dim->integers) {
      if (d < 0) return fail("negative dimension");
      product *= d;
      if (product > value.length()) return fail("dimensions larger than the value");
    }
    if (product != value.length()) return fail("dimensions that do not match the length");
  }
  return true;
}

// An answer is its kind, a payload for some kinds, and nothing after that; leftover bytes make it
// invalid. Pass failure in empty: a text already in it would be kept in place of the reader's
// reason.
bool parseAnswer(std::string_view body, Answer& answer, std::string& failure) {
  FrameReader reader(body);
  answer = Answer{};
  bool ok = reader.readInt(answer.kind);
  if (ok) {
    switch (answer.kind) {
      case kAnswerOk:
      case kAnswerReady: break;
      case kAnswerValue: ok = reader.readValue(answer.value); break;
      case kAnswerError:
      case kAnswerText: ok = reader.readText(answer.text); break;
      default: ok = false; failure = "unknown answer kind"; break;
    }
  }
  if (ok && !reader.atEnd()) {
    ok = false;
    failure = "bytes after the answer";
  }
  if (!ok && failure.empty()) failure = reader.failure();
  return ok;
}

// Decodes the size prefix, lowest byte first: 00 01 00 00 is 256. The size is stored even when it
// is over the limit, so check the result before reserving memory for the body.
bool frameSizeOf(const unsigned char bytes[4], uint32_t& size) {
  size = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
  return size <= kMaxFrameBytes;
}

}  // namespace tamrix::rlink
