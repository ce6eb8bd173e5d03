/*
 * Turns a packed block back into doubles or fixed-width texts. Both decoders read the two header
 * words, check that fields and table fit the block, then hand the bit fields to decodeFields,
 * which tells value codes, NA codes and run marks apart and calls back to store the elements. In
 * the dictionary forms TableUse checks the indexes on the way. The output is cleared before the
 * block is looked at and again when the fields turn out bad part-way, so a false result leaves no
 * half-decoded values.
 */
#include "runtime/packed_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/packed_values.h"

namespace tamrix {
namespace {

// These two bits must stay equal to the constants of the same names in packed_values.cpp, which
// writes the header.
constexpr uint32_t kHasNA = 1u << 31;
constexpr uint32_t kDictionary = 1u << 30;

// Shifting a 64-bit value by 64 is undefined, so the full width is handled apart.
uint64_t allOnes(int32_t width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

// Puts the word together byte by byte, low byte first, so neither the machine's byte order nor the
// alignment of p matters.
uint32_t readWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

double readDouble(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(readWord(p)) | static_cast<uint64_t>(readWord(p + 4)) << 32;
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Reads fields from the packed bytes, refusing to pass their end.
class BitReader {
 public:
  BitReader(const uint8_t* bytes, int64_t length) : bytes_(bytes), totalBits_(length * 8) {}
  // Fields lie low bits first and may straddle bytes, so a field is gathered in pieces no larger
  // than the rest of the current byte. A width of 5 at bit 6 takes 2 bits from one byte, then 3
  // from the next, placed above them. A refused read leaves the position where it was.
  bool get(int32_t width, uint64_t& v) {
    if (position_ + width > totalBits_) return false;
    v = 0;
    for (int32_t done = 0; done < width;) {
      const int64_t bit = position_ + done;
      const int32_t shift = static_cast<int32_t>(bit & 7);
      const int32_t take = std::min(8 - shift, width - done);
      const uint64_t piece = (static_cast<uint64_t>(bytes_[bit >> 3]) >> shift) & allOnes(take);
      v |= piece << done;
      done += take;
    }
    position_ += width;
    return true;
  }
  // The fields read end in the last whole word of the bytes, and the bits
  // behind them are zero: nothing is left that could be a further value.
  bool endsExactly() {
    // The position is rounded up to a whole word: after 40 bits read, a total of 64 passes and 96
    // does not.
    if (totalBits_ % 32 != 0 || (position_ + 31) / 32 * 32 != totalBits_) return false;
    while (position_ < totalBits_) {
      uint64_t rest = 0;
      const auto width = static_cast<int32_t>(std::min<int64_t>(totalBits_ - position_, 32));
      if (!get(width, rest) || rest != 0) return false;
    }
    return true;
  }

 private:
  const uint8_t* bytes_;
  int64_t totalBits_;
  int64_t position_ = 0;
};

struct FieldLayout {
  bool hasNA = false;
  int32_t runWidth = 0;
  int32_t fieldWidth = 0;
};

// Decodes n elements: `emit(code)` stores the next element from a value code
// (false when the code is not valid), `emitNA()` stores NA, `repeat()` copies
// the element before. False when the fields reach outside the bytes or beyond
// n, or when more than padding follows the n-th value.
template <class Emit, class EmitNA, class Repeat>
bool decodeFields(const uint8_t* fields, int64_t fieldBytes, const FieldLayout& layout, int32_t n, Emit emit,
                  EmitNA emitNA, Repeat repeat) {
  const int32_t w = layout.fieldWidth;
  const uint64_t ones = allOnes(w);
  const bool runs = layout.runWidth > 0;
  BitReader reader(fields, fieldBytes);
  int32_t produced = 0;
  while (produced < n) {
    uint64_t x = 0;
    if (!reader.get(w, x)) return false;
    if (runs && x == ones) {
      // repeat() copies from index produced - 1, so a run mark cannot come first.
      if (produced == 0) return false;
      uint64_t length = 0;
      // The repeat count is split over runWidth fields, lowest part first: with w = 3, the parts 5
      // and 1 give 5 + (1 << 3) = 13.
      for (int32_t j = 0; j < layout.runWidth; ++j) {
        uint64_t part = 0;
        if (!reader.get(w, part)) return false;
        if (part == 0) continue;
        if (static_cast<int64_t>(j) * w >= 32) return false;  // far beyond any n
        length += part << (j * w);
      }
      // Tested before copying, since the callbacks write to the output without a bounds check of
      // their own.
      if (length > static_cast<uint64_t>(n - produced)) return false;
      for (uint64_t k = 0; k < length; ++k) repeat(produced++);
      continue;
    }
    // With runs the all-ones code is the run mark and NA moves one down: in 3-bit fields NA is 6
    // with runs, 7 without.
    if (layout.hasNA && x == (runs ? ones - 1 : ones)) {
      emitNA(produced++);
      continue;
    }
    if (!emit(produced++, x)) return false;
  }
  return reader.endsExactly();
}

// Marks the table entries that codes use; a table must hold only entries
// that some value uses, as the packers write it.
class TableUse {
 public:
  explicit TableUse(int64_t count) : used_(static_cast<size_t>(std::max<int64_t>(count, 0)), false) {}
  bool use(uint64_t code) {
    if (code >= used_.size()) return false;
    if (!used_[static_cast<size_t>(code)]) {
      used_[static_cast<size_t>(code)] = true;
      ++distinct_;
    }
    return true;
  }
  bool allUsed() const { return distinct_ == used_.size(); }

 private:
  std::vector<bool> used_;
  size_t distinct_ = 0;
};
}  // namespace

bool decodePackedNumbers(std::span<const uint8_t> block, std::span<double> out) {
  const auto n = static_cast<int32_t>(out.size());
  // The early returns below rely on this fill to leave NA behind.
  std::fill(out.begin(), out.end(), NA);
  const auto length = static_cast<int64_t>(block.size());
  if (length < 8) return false;
  const uint32_t header = readWord(block.data());
  FieldLayout layout;
  layout.hasNA = (header & kHasNA) != 0;
  const bool dictionary = (header & kDictionary) != 0;
  layout.runWidth = static_cast<int32_t>((header >> 22) & 63);
  layout.fieldWidth = static_cast<int32_t>((header >> 16) & 63);
  // The narrowing to 16 bits restores the sign: 0xFFFE becomes -2.
  const auto exponent = static_cast<int16_t>(header & 0xFFFFu);
  const uint32_t second = readWord(block.data() + 4);
  // A run layout needs the all-ones code for its mark and the one below for NA; a 1-bit field
  // would have no code left for a value.
  if (layout.fieldWidth > 32 || (layout.runWidth > 0 && layout.fieldWidth < 2)) return false;

  const uint8_t* fields = block.data() + 8;
  int64_t fieldBytes = length - 8;
  const uint8_t* table = nullptr;
  int64_t tableCount = 0;
  if (dictionary) {
    // The second word counts field words here. The product is taken in 64 bits so that a huge
    // count fails the length test instead of wrapping.
    fieldBytes = 4 * static_cast<int64_t>(second);
    if (8 + fieldBytes > length || (length - 8 - fieldBytes) % 8 != 0) return false;
    table = fields + fieldBytes;
    tableCount = (length - 8 - fieldBytes) / 8;
  }
  const double offset = static_cast<double>(static_cast<int32_t>(second));

  bool ok = true;
  if (layout.fieldWidth == 0) {
    // A constant vector has no fields; a table holds its one value.
    double constant = NA;
    if (dictionary) {
      // With n = 0 the table must be empty too, as there is no value to use an entry.
      if (fieldBytes != 0 || tableCount != (n > 0 ? 1 : 0)) return false;
      if (tableCount > 0) constant = readDouble(table);
    } else {
      if (fieldBytes != 0) return false;
      // With the NA flag set and no fields, every element is NA, so the offset is not looked at.
      if (!layout.hasNA) constant = scaleByPowerOfTen(offset, exponent);
    }
    std::fill(out.begin(), out.end(), constant);
  } else {
    TableUse tableUse(tableCount);
    ok = decodeFields(
        fields, fieldBytes, layout, n,
        [&](int32_t i, uint64_t code) {
          if (dictionary) {
            // use() also refuses an index past the table, so it must come before the read.
            if (!tableUse.use(code)) return false;
            out[static_cast<size_t>(i)] = readDouble(table + 8 * code);
          } else {
            // The sum is formed before scaling, as packNumbers does when it tests that a value
            // comes back exactly; the two must stay in step.
            out[static_cast<size_t>(i)] = scaleByPowerOfTen(offset + static_cast<double>(code), exponent);
          }
          return true;
        },
        [&](int32_t i) { out[static_cast<size_t>(i)] = NA; },
        [&](int32_t i) { out[static_cast<size_t>(i)] = out[static_cast<size_t>(i - 1)]; });
    ok = ok && (!dictionary || tableUse.allUsed());
  }
  if (!ok) {
    std::fill(out.begin(), out.end(), NA);
    return false;
  }
  return true;
}

bool decodePackedTexts(std::span<const uint8_t> block, char* out, int32_t width, int32_t n) {
  if (width <= 0 || n < 0) return false;
  const size_t outBytes = static_cast<size_t>(width) * static_cast<size_t>(n);
  // The padding comes from this clearing: copyEntry writes just the bytes before an entry's first
  // zero. It also serves the early returns.
  if (outBytes > 0) std::memset(out, 0, outBytes);
  const auto length = static_cast<int64_t>(block.size());
  if (length < 8) return false;
  const uint32_t header = readWord(block.data());
  FieldLayout layout;
  layout.runWidth = static_cast<int32_t>((header >> 22) & 63);
  layout.fieldWidth = static_cast<int32_t>((header >> 16) & 63);
  if (layout.fieldWidth > 32 || (layout.runWidth > 0 && layout.fieldWidth < 2)) return false;
  const int64_t fieldBytes = 4 * static_cast<int64_t>(readWord(block.data() + 4));
  // The width was found positive above, so the remainder and the division below are defined.
  if (8 + fieldBytes > length || (length - 8 - fieldBytes) % width != 0) return false;
  const uint8_t* fields = block.data() + 8;
  const uint8_t* table = fields + fieldBytes;
  const int64_t tableCount = (length - 8 - fieldBytes) / width;

  auto copyEntry = [&](int32_t i, uint64_t code) {
    const auto* entry = reinterpret_cast<const char*>(table + code * static_cast<uint64_t>(width));
    std::memcpy(out + static_cast<int64_t>(i) * width, entry, strnlen(entry, static_cast<size_t>(width)));
  };
  bool ok = true;
  if (layout.fieldWidth == 0) {
    if (fieldBytes != 0 || tableCount != (n > 0 ? 1 : 0)) return false;
    for (int32_t i = 0; i < n; ++i) copyEntry(i, 0);
  } else {
    // The layout's hasNA stays false for texts, so the NA callback is not reached.
    TableUse tableUse(tableCount);
    ok = decodeFields(
        fields, fieldBytes, layout, n,
        [&](int32_t i, uint64_t code) {
          if (!tableUse.use(code)) return false;
          copyEntry(i, code);
          return true;
        },
        [&](int32_t) {},
        [&](int32_t i) {
          std::memcpy(out + static_cast<int64_t>(i) * width, out + static_cast<int64_t>(i - 1) * width,
                      static_cast<size_t>(width));
        });
    ok = ok && tableUse.allUsed();
  }
  if (!ok) {
    if (outBytes > 0) std::memset(out, 0, outBytes);
    return false;
  }
  return true;
}

}  // namespace tamrix
