/*
 * Packs doubles and fixed-width texts into compact blocks, and unpacks them through the decoders
 * of packed_blocks.cpp with the thread error set on failure. packNumbers tries two forms in one
 * pass over the values, a dictionary of distinct bit patterns and scaled integers gathered in
 * ScaledRange, then picks the cheaper one that holds. packTexts has the dictionary form alone.
 * Both pass their integer codes to packCodes, which chooses the field widths and writes the bits
 * through BitWriter. The result goes to the output after the final size is known to fit, so a
 * return of -1 leaves the output untouched.
 */
#include "runtime/packed_values.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/packed_blocks.h"
#include "runtime/text/hash_table.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// packed_blocks.cpp reads the header with its own copies of these two bits; change both together.
constexpr uint32_t kHasNA = 1u << 31;
constexpr uint32_t kDictionary = 1u << 30;
constexpr int32_t kMaxDictionary = 1000;
// Largest relative residual of a value that counts as its short decimal.
constexpr double kScaledTolerance = 6.661338e-16;

// The bits needed to write v: 0 for 0, 3 for 5, 4 for 8.
int32_t bitsOf(uint64_t v) { return v == 0 ? 0 : 64 - std::countl_zero(v); }

uint64_t allOnes(int32_t width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

// True for NaNs and infinities, which have no decimal mantissa and so share one NA code in the
// scaled form.
bool hasAllExponentBits(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

void writeWord(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}

void writeDouble(uint8_t* p, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  writeWord(p, static_cast<uint32_t>(bits));
  writeWord(p + 4, static_cast<uint32_t>(bits >> 32));
}

// The mask keeps the low 16 bits of a negative exponent, so -2 is stored as 0xFFFE and read back
// through a signed 16-bit type.
uint32_t headerWord(bool hasNA, bool dictionary, int32_t runWidth, int32_t fieldWidth, int32_t exponent) {
  return (hasNA ? kHasNA : 0) | (dictionary ? kDictionary : 0) | static_cast<uint32_t>(runWidth & 63) << 22 |
         static_cast<uint32_t>(fieldWidth & 63) << 16 | (static_cast<uint32_t>(exponent) & 0xFFFFu);
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint32_t>& words) : words_(words) {}
  // Fewer than 32 bits wait between calls, so a field of up to 32 bits fits the 64-bit buffer. The
  // first field put ends up in the lowest bits.
  void put(int32_t width, uint64_t v) {
    if (width == 0) return;
    pending_ |= (v & allOnes(width)) << filled_;
    filled_ += width;
    while (filled_ >= 32) {
      words_.push_back(static_cast<uint32_t>(pending_));
      pending_ >>= 32;
      filled_ -= 32;
    }
  }
  // The last word is filled up with zero bits, which the decoder insists on.
  void finish() {
    if (filled_ > 0) words_.push_back(static_cast<uint32_t>(pending_));
    pending_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<uint32_t>& words_;
  uint64_t pending_ = 0;
  int32_t filled_ = 0;
};

// The running minimum and maximum of the mantissas at the finest exponent so far.
struct ScaledRange {
  bool ok = true;
  bool any = false;
  // Zero fits any exponent, so it is noted here and joins the range in finish(), after the
  // exponent is settled.
  bool zeroSeen = false;
  int64_t low = 0;
  int64_t high = 0;
  int32_t exponent = 0;

  static int64_t scaleUp(int64_t m, int32_t digits) {
    for (int32_t i = 0; i < digits; ++i) m *= 10;
    return m;
  }

  // Brings the new mantissa and the range to the finer of their two exponents. After 5 x 10^0,
  // adding 25 x 10^-1 rescales the range to 50 at exponent -1 and then lowers its minimum to 25.
  void merge(int64_t m, int32_t e) {
    if (!any) {
      low = high = m;
      exponent = e;
      any = true;
    } else if (e < exponent) {
      // Ten or more steps would take any nonzero mantissa past 32 bits. Up to nine, a 32-bit bound
      // times 10^9 still fits 64 bits, so scaleUp cannot overflow.
      if (exponent - e > 9) {
        ok = false;
        return;
      }
      low = scaleUp(low, exponent - e);
      high = scaleUp(high, exponent - e);
      exponent = e;
    } else if (e > exponent) {
      if (e - exponent > 9) {
        ok = false;
        return;
      }
      m = scaleUp(m, e - exponent);
    }
    low = std::min(low, m);
    high = std::max(high, m);
    // The block stores the offset as a signed 32-bit word, so both ends must stay in that range.
    if (low < INT32_MIN || high > INT32_MAX) ok = false;
  }

  void finish() {
    if (!zeroSeen) return;
    if (!any) {
      any = true;
      low = high = 0;
      exponent = 0;
    } else {
      low = std::min<int64_t>(low, 0);
      high = std::max<int64_t>(high, 0);
    }
  }
};

}  // namespace

// A field takes at most 32 bits, so 4 bytes a value, and a table of at most n / 2 doubles adds
// another 4.
int64_t packedNumbersCapacity(int32_t n) { return 16 + 8 * static_cast<int64_t>(std::max(n, 0)); }

int64_t packedTextsCapacity(int32_t width, int32_t n) {
  const int64_t count = std::max(n, 0);
  // The same table limit as dictionaryLimit in packTexts; raising one without the other would make
  // the room too small.
  return 16 + 8 * count +
         static_cast<int64_t>(std::max(width, 0)) * std::min<int64_t>(count / 2, kMaxDictionary);
}

// Works in three passes: the range of the codes gives the plain width, the run lengths decide
// whether the run form is smaller, and the last pass writes the fields. Any negative code counts
// as NA.
int32_t packCodes(std::span<const int64_t> codes, int32_t& runWidth, int32_t& fieldWidth, int64_t& offset,
                  std::vector<uint32_t>& words) {
  const auto n = static_cast<int64_t>(codes.size());
  bool anyNA = false;
  bool anyValue = false;
  int64_t low = 0;
  int64_t high = 0;
  for (const int64_t c : codes) {
    if (c < 0) {
      anyNA = true;
    } else if (!anyValue) {
      low = high = c;
      anyValue = true;
    } else {
      low = std::min(low, c);
      high = std::max(high, c);
    }
  }
  // NA takes one code above the largest value. Codes 3 to 9 with an NA give a span of 7, so 3
  // bits: the values become 0 to 6 and NA is 7, all ones.
  const uint64_t span = anyValue ? static_cast<uint64_t>(high - low) + (anyNA ? 1 : 0) : 0;
  offset = low;
  runWidth = 0;
  fieldWidth = bitsOf(span);
  const size_t firstWord = words.size();
  if (fieldWidth == 0) return 0;  // a constant vector has no fields

  // Runs of equal codes: their repeat counts decide whether shortening pays.
  uint64_t longest = 0;
  for (int64_t i = 0; i < n;) {
    int64_t j = i + 1;
    while (j < n && codes[static_cast<size_t>(j)] == codes[static_cast<size_t>(i)]) ++j;
    // Counts the repeats after the first value, which is also the number stored in the block.
    longest = std::max<uint64_t>(longest, static_cast<uint64_t>(j - i - 1));
    i = j;
  }
  // The run form needs one more code, the run mark, and this can cost a further bit.
  const int32_t runFieldWidth = bitsOf(span + 1);
  if (longest > 0 && runFieldWidth <= 32) {
    // The fields that hold the longest repeat count, rounded up: 13 repeats need 4 bits, so two
    // fields of 3 bits. All runs in the block use this number.
    const int32_t rw = (bitsOf(longest) + runFieldWidth - 1) / runFieldWidth;
    int64_t shortened = 0;
    int64_t repeats = 0;
    for (int64_t i = 0; i < n;) {
      int64_t j = i + 1;
      while (j < n && codes[static_cast<size_t>(j)] == codes[static_cast<size_t>(i)]) ++j;
      // A shortened run takes rw + 2 fields: the value, the mark and the count. A run with fewer
      // repeats than that is written out value by value.
      if (j - i - 1 >= rw + 2) {
        ++shortened;
        repeats += j - i - 1;
      }
      i = j;
    }
    // For 50 zeros followed by 50 ones the plain form takes 100 bits. The run form has 2-bit
    // fields and rw = 3, estimated at 2 x (100 - 98 + 5 x 2) = 24 bits, so runs win. A tie keeps
    // the plain form.
    if (runFieldWidth * (n - repeats + (rw + 2) * shortened) < n * fieldWidth) {
      runWidth = rw;
      fieldWidth = runFieldWidth;
    }
  }

  const uint64_t ones = allOnes(fieldWidth);
  const uint64_t naCode = runWidth > 0 ? ones - 1 : ones;
  auto codeOf = [&](int64_t c) { return c < 0 ? naCode : static_cast<uint64_t>(c - low); };
  BitWriter writer(words);
  for (int64_t i = 0; i < n;) {
    int64_t j = i + 1;
    if (runWidth > 0) {
      while (j < n && codes[static_cast<size_t>(j)] == codes[static_cast<size_t>(i)]) ++j;
    }
    const auto repeat = static_cast<uint64_t>(j - i - 1);
    const uint64_t code = codeOf(codes[static_cast<size_t>(i)]);
    // Must be the same threshold as in the estimate above.
    if (runWidth > 0 && repeat >= static_cast<uint64_t>(runWidth) + 2) {
      writer.put(fieldWidth, code);
      writer.put(fieldWidth, ones);
      for (int32_t k = 0; k < runWidth; ++k) {
        const int32_t shift = k * fieldWidth;
        // Lowest part first, as the decoder adds them up; put() masks off the higher bits. A shift
        // of 64 or more is undefined, hence the test.
        writer.put(fieldWidth, shift >= 64 ? 0 : repeat >> shift);
      }
    } else {
      for (int64_t k = i; k < j; ++k) writer.put(fieldWidth, code);
    }
    i = j;
  }
  writer.finish();
  return static_cast<int32_t>(words.size() - firstWord);
}

int32_t packNumbers(std::span<const double> values, std::span<uint8_t> out) {
  const auto n = static_cast<int32_t>(values.size());
  // Above half as many distinct values as elements, the dictionary is given up. A single value
  // therefore has no dictionary form.
  const int32_t dictionaryLimit = std::min(n / 2, kMaxDictionary);

  // Distinct values by their 8-byte patterns, numbered by first appearance.
  HashTable distinct;
  distinct.init(64);
  bool dictionaryHolds = true;
  std::vector<int32_t> firstPosition;
  std::vector<int64_t> dictionaryCodes(static_cast<size_t>(n));
  // Counts the runs of equal values, beginning with the first one; it weighs the two forms against
  // each other below.
  int64_t changes = 1;
  ScaledRange range;

  for (int32_t i = 0; i < n; ++i) {
    const double v = values[static_cast<size_t>(i)];
    if (dictionaryHolds) {
      int32_t inserted = 0;
      // The key is the bit pattern, so 0 and -0, or two different NaNs, get entries of their own
      // and the dictionary form gives every bit back.
      int32_t* index =
          distinct.insertValue(inserted, {reinterpret_cast<const char*>(&values[static_cast<size_t>(i)]), 8});
      if (index == nullptr) {
        dictionaryHolds = false;
      } else if (inserted != 0) {
        if (static_cast<int32_t>(firstPosition.size()) >= dictionaryLimit) {
          // The entry just inserted has no index yet, but with the flag down it is not read. The
          // loop goes on for the scaled form.
          dictionaryHolds = false;
        } else {
          *index = static_cast<int32_t>(firstPosition.size());
          firstPosition.push_back(i);
        }
      }
      if (dictionaryHolds) dictionaryCodes[static_cast<size_t>(i)] = *index;
    }
    if (i > 0 && std::memcmp(&values[static_cast<size_t>(i)], &values[static_cast<size_t>(i - 1)], 8) != 0) {
      ++changes;
    }
    if (!range.ok || hasAllExponentBits(v)) continue;
    if (v == 0) {
      range.zeroSeen = true;
      continue;
    }
    int64_t m = 0;
    int32_t e = 0;
    const double residual = decimalParts(v, m, e);
    // Written as a negation so that a NaN quotient also rules out the scaled form.
    if (!(std::fabs(residual / v) < kScaledTolerance)) {
      range.ok = false;
      continue;
    }
    range.merge(m, e);
  }
  distinct.destroy();
  range.finish();

  bool hasNA = false;
  for (const double v : values) hasNA = hasNA || hasAllExponentBits(v);

  // The scaled codes, kept only when every value comes back exactly.
  std::vector<int64_t> scaledCodes;
  // NA needs one code beyond the values, so with an NA the range must stay below the largest
  // 32-bit number or the fields would need 33 bits.
  if (range.ok && hasNA && range.high - range.low >= static_cast<int64_t>(UINT32_MAX)) range.ok = false;
  if (range.ok) {
    scaledCodes.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n && range.ok; ++i) {
      const double v = values[static_cast<size_t>(i)];
      if (hasAllExponentBits(v)) {
        scaledCodes[static_cast<size_t>(i)] = -1;
        continue;
      }
      // Rounds the scaled value to the nearest whole number. With exponent -1 and low 10, the
      // value 2.5 gives 25 - 10 = 15, and going back (10 + 15) / 10 is 2.5 again.
      const int64_t code =
          static_cast<int64_t>(std::floor(scaleByPowerOfTen(v, -range.exponent) + 0.5)) - range.low;
      const double back =
          scaleByPowerOfTen(static_cast<double>(range.low) + static_cast<double>(code), range.exponent);
      // The short decimal above was accepted within a tolerance; this exact comparison is what
      // makes the scaled form lossless. -0 passes as equal to 0.
      if (code < 0 || back != v) range.ok = false;
      scaledCodes[static_cast<size_t>(i)] = code;
    }
  }

  const auto distinctCount = static_cast<int64_t>(firstPosition.size());
  bool useDictionary = false;
  if (dictionaryHolds && n > 0) {
    // Compares the table's cost, 64 bits an entry, with the bits a shorter code saves over all
    // runs. Ten distinct values over a range of 1,000,000 save 20 - 4 = 16 bits a run, so the
    // 640-bit table pays from 41 runs on.
    useDictionary = !range.ok || 64 * distinctCount < (bitsOf(static_cast<uint64_t>(range.high - range.low)) -
                                                       bitsOf(static_cast<uint64_t>(distinctCount - 1))) *
                                                          changes;
  }
  if (!useDictionary && !range.ok) return -1;

  std::vector<uint32_t> words;
  int32_t runWidth = 0;
  int32_t fieldWidth = 0;
  int64_t codeOffset = 0;
  const int32_t fieldWords =
      packCodes(useDictionary ? dictionaryCodes : scaledCodes, runWidth, fieldWidth, codeOffset, words);
  const int64_t size = 8 + 4 * static_cast<int64_t>(fieldWords) + (useDictionary ? 8 * distinctCount : 0);
  if (size > static_cast<int64_t>(out.size()) || size > INT32_MAX) return -1;

  uint8_t* p = out.data();
  if (useDictionary) {
    // NaNs are ordinary table entries in this form, so the NA flag stays off. The first value has
    // index 0, so the smallest code is 0 and no offset needs storing.
    writeWord(p, headerWord(false, true, runWidth, fieldWidth, 0));
    writeWord(p + 4, static_cast<uint32_t>(fieldWords));
  } else {
    writeWord(p, headerWord(hasNA, false, runWidth, fieldWidth, range.exponent));
    // packCodes made the fields relative to the smallest code, so its offset is added back to the
    // lowest mantissa.
    writeWord(p + 4, static_cast<uint32_t>(static_cast<int32_t>(range.low + codeOffset)));
  }
  for (int32_t i = 0; i < fieldWords; ++i) writeWord(p + 8 + 4 * i, words[static_cast<size_t>(i)]);
  if (useDictionary) {
    uint8_t* table = p + 8 + 4 * static_cast<int64_t>(fieldWords);
    for (int64_t k = 0; k < distinctCount; ++k) {
      writeDouble(table + 8 * k, values[static_cast<size_t>(firstPosition[static_cast<size_t>(k)])]);
    }
  }
  return static_cast<int32_t>(size);
}

int32_t packTexts(const char* values, int32_t width, int32_t n, std::span<uint8_t> out) {
  if (width <= 0 || n < 0) return -1;
  const int32_t dictionaryLimit = std::min(n / 2, kMaxDictionary);
  HashTable distinct;
  distinct.init(64);
  std::vector<int32_t> firstPosition;
  std::vector<int64_t> codes(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const char* text = values + static_cast<int64_t>(i) * width;
    // Bytes behind the first zero do not count, so texts that differ only there share one entry.
    const auto length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(width)));
    int32_t inserted = 0;
    int32_t* index = distinct.insertValue(inserted, {text, length});
    // There is no second form to fall back on, so too many distinct texts end the packing. The
    // hash table is released on this path too.
    if (index == nullptr ||
        (inserted != 0 && static_cast<int32_t>(firstPosition.size()) >= dictionaryLimit)) {
      distinct.destroy();
      return -1;
    }
    if (inserted != 0) {
      *index = static_cast<int32_t>(firstPosition.size());
      firstPosition.push_back(i);
    }
    codes[static_cast<size_t>(i)] = *index;
  }
  distinct.destroy();

  std::vector<uint32_t> words;
  int32_t runWidth = 0;
  int32_t fieldWidth = 0;
  int64_t codeOffset = 0;
  const int32_t fieldWords = packCodes(codes, runWidth, fieldWidth, codeOffset, words);
  const auto distinctCount = static_cast<int64_t>(firstPosition.size());
  const int64_t size = 8 + 4 * static_cast<int64_t>(fieldWords) + width * distinctCount;
  if (size > static_cast<int64_t>(out.size()) || size > INT32_MAX) return -1;

  uint8_t* p = out.data();
  writeWord(p, headerWord(false, false, runWidth, fieldWidth, 0));
  writeWord(p + 4, static_cast<uint32_t>(fieldWords));
  for (int32_t i = 0; i < fieldWords; ++i) writeWord(p + 8 + 4 * i, words[static_cast<size_t>(i)]);
  uint8_t* table = p + 8 + 4 * static_cast<int64_t>(fieldWords);
  for (int64_t k = 0; k < distinctCount; ++k) {
    const char* text = values + static_cast<int64_t>(firstPosition[static_cast<size_t>(k)]) * width;
    const size_t length = strnlen(text, static_cast<size_t>(width));
    uint8_t* entry = table + k * width;
    std::memcpy(entry, text, length);
    // The rest of the entry is zeroed, so stray bytes of the caller's buffer do not reach the
    // block.
    std::memset(entry + length, 0, static_cast<size_t>(width) - length);
  }
  return static_cast<int32_t>(size);
}

bool unpackNumbers(std::span<const uint8_t> block, std::span<double> out) {
  if (decodePackedNumbers(block, out)) return true;
  threadErrorSet(errorcode::kReadingFile);
  return false;
}

bool unpackTexts(std::span<const uint8_t> block, char* out, int32_t width, int32_t n) {
  if (decodePackedTexts(block, out, width, n)) return true;
  threadErrorSet(errorcode::kReadingFile);
  return false;
}

double decimalCountTolerance() { return std::bit_cast<double>(uint64_t{0x3CC80000} << 32); }

// Keeps one count for all values and raises it when a value needs more. For 0.5, 0.25 and 3 it
// goes to 1, then 2, and 3 passes at 2. With no values the result is 0.
bool findCommonDecimalCount(std::span<const double> values, double tolerance, int32_t& decimals) {
  int32_t k = 0;
  for (const double x : values) {
    if (std::isinf(x)) return false;
    if (isNA(x)) continue;
    // A value needing k decimals needs them all, so the count only grows.
    for (;; ++k) {
      if (k > 15) return false;
      const double scaled = x * powerOfTen(k);
      // The comparison includes equality so that zero, whose tolerance is also zero, passes at
      // once.
      if (std::fabs(scaled - std::nearbyint(scaled)) <= tolerance * std::fabs(scaled)) break;
    }
  }
  decimals = k;
  return true;
}

}  // namespace tamrix
