/*
 * Turns one matrix record at a time from file bytes into doubles and back. Reading checks the five
 * header words and the space they claim before it allocates or changes the object; writing
 * rebuilds the type word from the digits held in the object. Values are kept in values_ as doubles
 * whatever their stored type, still with the file's own pattern for missing ones, which
 * getDataRecord and setFromDataRecord exchange for kDbMissing. An object is filled either by
 * readFromStream or by setFromDataRecord, and can then be written by writeToStream.
 */
#include "dbengine/drivers/matlab4_object.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/data_record.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr int32_t kHeaderBytes = 20;
constexpr int32_t kLongestName = 32;
// Whole numbers are packed into integers only in long runs.
constexpr int32_t kPackingThreshold = 10000;
// Elements pass through a buffer of at most this many, 524,288 bytes for doubles, so a chunk's
// size fits the int32 byte counts of the stream.
constexpr int64_t kChunkElements = 65536;

// Precision has been held to 0 through 5 before it gets here, so the default stands for 5, single
// bytes.
int32_t elementSize(int32_t precision) {
  switch (precision) {
    case 0: return 8;
    case 1:
    case 2: return 4;
    case 3:
    case 4: return 2;
    default: return 1;
  }
}

// Collects the bytes from the most significant down: the bytes 01 02 give 0x0102 in big-endian
// order and 0x0201 in little-endian order.
uint64_t load(const uint8_t* p, int32_t size, bool bigEndian) {
  uint64_t v = 0;
  for (int32_t i = 0; i < size; ++i) {
    const int32_t at = bigEndian ? i : size - 1 - i;
    v = (v << 8) | p[at];
  }
  return v;
}

// The reverse of load: it peels off the least significant byte first and places it last or first
// according to the order.
void store(uint8_t* p, uint64_t v, int32_t size, bool bigEndian) {
  for (int32_t i = 0; i < size; ++i) {
    const int32_t at = bigEndian ? size - 1 - i : i;
    p[at] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

double elementValue(const uint8_t* p, int32_t precision, bool bigEndian) {
  const uint64_t bits = load(p, elementSize(precision), bigEndian);
  switch (precision) {
    case 0: return std::bit_cast<double>(bits);
    case 1: return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    case 2: return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    case 3: return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(bits)));
    case 4: return static_cast<double>(static_cast<uint16_t>(bits));
    default: return static_cast<double>(static_cast<uint8_t>(bits));
  }
}

// The value must fit the chosen integer type, since converting a double outside its range is
// undefined. packedPrecision sees to this for new objects, and values read from a file came from
// that type.
uint64_t elementBits(double x, int32_t precision) {
  switch (precision) {
    case 0: return std::bit_cast<uint64_t>(x);
    case 1: return std::bit_cast<uint32_t>(static_cast<float>(x));
    case 2: return static_cast<uint32_t>(static_cast<int32_t>(x));
    case 3: return static_cast<uint16_t>(static_cast<int16_t>(x));
    case 4: return static_cast<uint16_t>(x);
    default: return static_cast<uint8_t>(x);
  }
}

// Bits are compared because a comparison of doubles would fail if the pattern were a NaN, which
// does not equal itself.
bool isStoredMissing(double x) { return std::bit_cast<uint64_t>(x) == kStoredMissingBits; }

// The smallest integer type for more than 10,000 whole values, none
// missing; the limits are symmetric, as the stored files have them.
int32_t packedPrecision(const std::vector<double>& values, int32_t precision) {
  if (values.size() <= static_cast<size_t>(kPackingThreshold)) return precision;
  double low = 0;
  double high = 0;
  bool first = true;
  for (const double x : values) {
    // Infinity equals its own floor, so it needs the separate isfinite test.
    if (!std::isfinite(x) || x != std::floor(x)) return precision;
    if (first || x < low) low = x;
    if (first || x > high) high = x;
    first = false;
  }
  // The narrowest type comes first: 0 to 300 gives 4, two unsigned bytes, while -1 to 200 gives 3,
  // two signed bytes. A low of -32768 already needs type 2.
  if (low >= 0 && high <= 255) return 5;
  if (low >= 0 && high <= 65535) return 4;
  if (low >= -32767 && high <= 32767) return 3;
  if (low >= -2147483647.0 && high <= 2147483647.0) return 2;
  return precision;
}

}  // namespace

counted_string matlab4_object::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".mat");
}

void matlab4_object::setName(const counted_string& name) { name_ = std::string(name.view()); }

// Accepts 1 to 16 characters after trimming, a letter first, then letters, digits or underscores.
// Only ASCII letters count, and the two reserved words are matched in lower case only.
int32_t matlab4_object::isLegalName(const counted_string& name) const {
  const std::string_view n = trimmedView(name.view(), BlankSet::kSpace);
  if (n.empty() || n.size() > 16) return 0;
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isLetter(n[0])) return 0;
  for (const char c : n) {
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return 0;
  }
  return n == "ans" || n == "eps" ? 0 : 1;
}

int32_t matlab4_object::readFromStream(file_handle& stream, int32_t mode) {
  if (!stream.has_more()) return 0;
  // Bytes too few for a record's header are no record: the scan ends there.
  if (stacked::bytesLeft(stream) < kHeaderBytes) return 0;
  uint8_t head[kHeaderBytes];
  stream.read_block(head, kHeaderBytes);
  int32_t type = static_cast<int32_t>(load(head, 4, false));
  // A valid type word lies within 0 to 9999, so one outside was read in the wrong order. The
  // big-endian word 1000, bytes 00 00 03 E8, reads as a negative number here and is then loaded
  // again.
  const bool bigEndian = type < 0 || type > 9999;
  if (bigEndian) type = static_cast<int32_t>(load(head, 4, true));
  // The word 1050 splits into machine 1, reserved 0, precision 5 and matrix type 0.
  const int32_t machine = type / 1000;
  const int32_t reserved = type / 100 % 10;
  const int32_t precision = type / 10 % 10;
  const int32_t matrixType = type % 10;
  if (type < 0 || machine > 4 || reserved != 0 || precision > 5 || matrixType > 2)
    stacked::raiseWithFile(kErrorFileFormat, stream);
  const auto rows = static_cast<int32_t>(load(head + 4, 4, bigEndian));
  const auto columns = static_cast<int32_t>(load(head + 8, 4, bigEndian));
  const auto imaginary = static_cast<int32_t>(load(head + 12, 4, bigEndian));
  const auto nameLength = static_cast<int32_t>(load(head + 16, 4, bigEndian));
  if (rows < 0 || columns < 0 || (imaginary != 0 && imaginary != 1) || nameLength < 1 ||
      nameLength > kLongestName)
    stacked::raiseWithFile(kErrorFileFormat, stream);
  // These digits are valid in the format but not handled here, hence an error other than that for
  // a malformed header.
  if (machine > 1 || matrixType > 1) stacked::raiseWithFile(kErrorUnsupportedFeatures, stream);

  // What the record says it holds must lie in the file before anything is
  // set aside for it.
  const int64_t count = (static_cast<int64_t>(imaginary) + 1) * rows * columns;
  const int32_t size = elementSize(precision);
  const int64_t left = stacked::bytesLeft(stream);
  // Dividing the space left avoids multiplying count by size, which could overflow. The name is
  // tested first, so the difference is not negative.
  if (nameLength > left || count > (left - nameLength) / size)
    stacked::raiseWithFile(kErrorEndsEarly, stream);
  if (count > INT32_MAX) stacked::raise(kErrorCountMismatch);

  char nameBytes[kLongestName];
  stream.read_block(nameBytes, nameLength);
  // The last name byte counts as the terminator whatever it holds, and an earlier zero ends the
  // name sooner. A length of 1 gives an empty name.
  name_.assign(nameBytes, strnlen(nameBytes, static_cast<size_t>(nameLength - 1)));
  machine_ = machine;
  reserved_ = reserved;
  precision_ = precision;
  matrixType_ = matrixType;
  rows_ = rows;
  columns_ = columns;
  imaginary_ = imaginary;
  values_.clear();
  // A scan steps over the elements to the next record. The dimensions are set, which is enough for
  // getHeader, but values_ stays empty.
  if (mode == readmode_stacked::kScan) {
    stream.seek(stream.tell() + count * size);
    return 1;
  }
  values_.reserve(static_cast<size_t>(count));
  std::vector<uint8_t> chunk;
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(kChunkElements, count - done);
    chunk.resize(static_cast<size_t>(n * size));
    stream.read_block(chunk.data(), static_cast<int32_t>(chunk.size()));
    for (int64_t i = 0; i < n; ++i)
      values_.push_back(elementValue(chunk.data() + i * size, precision, bigEndian));
    done += n;
  }
  return 1;
}

void matlab4_object::getHeader(record_header& out) {
  out.name = counted_string(name_);
  out.type = dbtype::kMatrix;
  out.last_update = -1;
  out.frequency = 0;
  word_pair_clear(out.start);
  word_pair_clear(out.end);
  out.observations = static_cast<int32_t>(static_cast<int64_t>(rows_) * columns_ * (imaginary_ + 1));
  out.low_to_high = 0;
  out.high_to_low = 0;
  out.value_kind = valuekind::kDoubles;
  record_header_clear_texts(out);
  record_header_build_attribute_text(out, false);
}

void matlab4_object::getDataRecord(data_record& out) {
  getHeader(out);
  // A copy is changed, so that values_ keeps the file's missing pattern and can still be written.
  std::vector<double> values = values_;
  for (double& x : values) {
    if (isStoredMissing(x)) x = kDbMissing;
  }
  out.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  out.rows = rows_;
  // A complex matrix of 3 rows and 2 columns shows as 3 by 4. The order of values_ already fits,
  // as the imaginary part follows the whole real part.
  out.columns = columns_ * (imaginary_ + 1);
}

void matlab4_object::setFromHeader(const record_header& header) {
  if (isLegalName(header.name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, header.name.view());
  name_ = std::string(trimmedView(header.name.view(), BlankSet::kSpace));
  // Digits left from an earlier record are dropped; machine 0 makes writeToStream use
  // little-endian order.
  machine_ = 0;
  reserved_ = 0;
  matrixType_ = 0;
  imaginary_ = 0;
  // Only what is known to be single precision is written so.
  precision_ = header.value_kind == valuekind::kFloats ? 1 : 0;
  rows_ = 0;
  columns_ = 0;
  values_.clear();
}

void matlab4_object::setFromDataRecord(const data_record& record) {
  setFromHeader(record);
  const int32_t count = record.values.count();
  // Negative dimensions count as not given: 12 values without them become 12 rows by 1 column.
  rows_ = record.rows >= 0 ? record.rows : count;
  columns_ = record.columns >= 0 ? record.columns : 1;
  if (static_cast<int64_t>(rows_) * columns_ != count) stacked::raise(kErrorCountMismatch);
  values_.resize(static_cast<size_t>(count));
  data_record_get_values(record, values_.data(), count);
  bool missing = false;
  for (double& x : values_) {
    if (x == kDbMissing) {
      x = std::bit_cast<double>(kStoredMissingBits);
      missing = true;
    }
  }
  // An integer element cannot carry the missing pattern, so one missing value keeps the floating
  // type.
  if (!missing) precision_ = packedPrecision(values_, precision_);
}

void matlab4_object::writeToStream(file_handle& stream) {
  const bool bigEndian = machine_ == 1;
  // The stored length includes the terminating zero: "GDP" gives 4. At most 31 characters are
  // kept, so the length stays within the limit that readFromStream accepts.
  const auto nameLength = static_cast<int32_t>(std::min<size_t>(name_.size(), kLongestName - 1) + 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderBytes + nameLength), 0);
  const int32_t type = machine_ * 1000 + reserved_ * 100 + precision_ * 10 + matrixType_;
  store(bytes.data(), static_cast<uint32_t>(type), 4, bigEndian);
  store(bytes.data() + 4, static_cast<uint32_t>(rows_), 4, bigEndian);
  store(bytes.data() + 8, static_cast<uint32_t>(columns_), 4, bigEndian);
  store(bytes.data() + 12, static_cast<uint32_t>(imaginary_), 4, bigEndian);
  store(bytes.data() + 16, static_cast<uint32_t>(nameLength), 4, bigEndian);
  // The terminator is not copied, as the buffer was filled with zeros.
  std::memcpy(bytes.data() + kHeaderBytes, name_.data(), static_cast<size_t>(nameLength - 1));
  stream.write(bytes.data(), static_cast<int32_t>(bytes.size()));

  const int32_t size = elementSize(precision_);
  std::vector<uint8_t> chunk;
  for (size_t done = 0; done < values_.size();) {
    const size_t n = std::min<size_t>(static_cast<size_t>(kChunkElements), values_.size() - done);
    chunk.assign(n * static_cast<size_t>(size), 0);
    for (size_t i = 0; i < n; ++i)
      store(chunk.data() + i * static_cast<size_t>(size), elementBits(values_[done + i], precision_), size,
            bigEndian);
    stream.write(chunk.data(), static_cast<int32_t>(chunk.size()));
    done += n;
  }
}

}  // namespace tamrix
