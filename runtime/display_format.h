#pragma once
// Display format words: the 16-bit words that series, groups, matrices and
// table cells keep to say how a value is shown (a number form with its digit
// count and flags, or a date picture), the format record that holds them, and
// the conversions between values and text through a word.
//
// Word layout: bits 0-3 digit count; bits 4-7 kind (0x10 significant digits,
// 0x20 general, 0x30 fixed, 0x40 exponent, 0x50 percent, 0x60 fraction, 0x70
// and up dates and times); bit 8 two-digit years (dates); bit 12 thousands
// separators; bit 13 decimal comma (dates: day before month); bit 14
// parentheses for negatives; bit 15 trailing percent sign.

#include <cstdint>

namespace tamrix {

class PageLookup;

struct NumberSpec;
class FrequencyCalendar;
class ValueLabelLookup;
class vstring;

namespace formatkind {
inline constexpr int32_t kSignificant = 0x10;
inline constexpr int32_t kGeneral = 0x20;
inline constexpr int32_t kFixed = 0x30;
inline constexpr int32_t kExponent = 0x40;
inline constexpr int32_t kPercent = 0x50;
inline constexpr int32_t kFraction = 0x60;
inline constexpr int32_t kPeriod = 0x70;
inline constexpr int32_t kDate = 0x80;
inline constexpr int32_t kDateTime = 0x90;
inline constexpr int32_t kTimeOfDay = 0xA0;
}  // namespace formatkind

namespace formatbit {
inline constexpr int32_t kTwoDigitYear = 0x100;
inline constexpr int32_t kThousands = 0x1000;
inline constexpr int32_t kDecimalComma = 0x2000;  // dates: day before month
inline constexpr int32_t kParentheses = 0x4000;
inline constexpr int32_t kPercentSign = 0x8000;
}  // namespace formatbit

// Error raised by a display format text with a pad width.
inline constexpr int32_t kPadWidthNotAllowedError = 1520;

// Word helpers, each on a word in place.
void initDateFormatWord(int16_t& word);
void packSignedNibble(int16_t& word, int32_t n);
void setLowNibbleCount(int16_t& word, int32_t n);
void setNibbleHigh(int16_t& word, int32_t bits);
void setKindBits(int16_t& word, int32_t bits);
void setHighByte(int16_t& word, int32_t bits);
// The word without its digit count.
int32_t displayFormatKind(int16_t word);
// The word that writes a value on its own, as a label or a text, rather than
// in a column: the fixed-characters kind fills a column's room with digits
// (1 shows as 1.000000), so it becomes the general kind with as many
// significant digits; every other word is kept as the user chose it.
int16_t labelFormatWord(int16_t word);
// Bits 4-7 of the word.
inline int32_t formatKindBits(int16_t word) { return static_cast<uint16_t>(word) & 0xF0; }
inline bool isDateFormatWord(int16_t word) { return formatKindBits(word) >= formatkind::kPeriod; }

// The format record of a spreadsheet or object.
struct DisplayFormat {
  int16_t numberWord = 0x19;
  int16_t alternateWord = 0x19;
  int16_t textWord = static_cast<int16_t>(0x8032);
  int16_t columnWidth = 120;
  int16_t extra = -1;
  uint8_t settings[3] = {2, 1, 8};

  bool operator==(const DisplayFormat&) const = default;

  // A copy of the program's default display format.
  void init();
  // Words made from a signed digit count (packSignedNibble): negative for
  // fixed characters, positive for fixed decimals; 0 is init().
  void init(int32_t valueKind);
  // The word that shows values of a kind.
  int16_t wordFor(int32_t valueKind) const;
  // Sets numberWord from a format text (F.3, G, FT(.2), or a date picture);
  // on an error (1520, 998, 1502) the word is kept.
  [[nodiscard]] bool parse(const char* text);
};

// The NumberSpec of a numeric word.
void specFromWord(int16_t word, NumberSpec& spec);

// The value shown by a word, in the thread's numberText. Period kinds show
// dates in the calendar of the page the value belongs to (none: no page).
const char* formatValueByDisplayCode(double value, int16_t word, bool fullPrecision,
                                     const PageLookup* page = nullptr);
// The flags with which text typed under a word is read: number flags for
// numeric kinds, date reader hints for date kinds.
int32_t scanFlagsForWord(int16_t word);
// Text typed under a word back to a value: a date number for date kinds
// (NA when it is no date), a number otherwise.
double textToValue(const char* text, int16_t word);
// As textToValue, through the labels of a value map when one is given.
double textToNumberWithValueMap(const char* text, int32_t length, int16_t word,
                                const ValueLabelLookup* valueMap);
// The label of the value in a value map, or the value shown by the word; a temporary.
vstring& valueText(double value, int16_t word, bool fullPrecision, const ValueLabelLookup* valueMap,
                   const FrequencyCalendar* calendar = nullptr);

}  // namespace tamrix
