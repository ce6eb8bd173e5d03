#include "runtime/display_format.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/date_picture_word.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {

namespace {

uint16_t bitsOf(int16_t word) { return static_cast<uint16_t>(word); }
int16_t wordOf(uint32_t bits) { return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF)); }
int32_t nibble(int32_t n) { return n < -15 || n > 15 ? 15 : (n < 0 ? -n : n); }

using textchars::isBlank;

char* numberText() { return threadBlock().numberText; }

const char* intoNumberText(const char* text) {
  char* out = numberText();
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(kNumberTextCapacity));
  std::memcpy(out, text, n);
  out[n] = '\0';
  return out;
}

// The time part that full precision adds: as far as the value has minutes,
// seconds or milliseconds.
const char* timeSuffix(int32_t ms) {
  if (ms % 1000 != 0) return " hh:MI:SS.SSS";
  if (ms % 60000 != 0) return " hh:MI:SS";
  return " hh:MI";
}

// A time picture widened to seconds or milliseconds when the value has them.
std::string widenedTime(const std::string& picture, int32_t ms) {
  const size_t minute = picture.find("MI");
  if (minute == std::string::npos) return picture;
  size_t end = minute + 2;
  int32_t shown = 0;
  if (picture.compare(end, 3, ":SS") == 0) {
    shown = 1;
    end += 3;
    if (picture.compare(end, 4, ".SSS") == 0) {
      shown = 2;
      end += 4;
    }
  }
  const int32_t needed = ms % 1000 != 0 ? 2 : (ms % 60000 != 0 ? 1 : 0);
  if (needed <= shown) return picture;
  return picture.substr(0, minute + 2) + ":SS" + (needed == 2 ? ".SSS" : "") + picture.substr(end);
}

const char* formatWithPicture(DatePair date, const std::string& picture, const FrequencyCalendar* calendar) {
  char* out = numberText();
  int32_t written = 0;
  (void)formatDateByPicture(date, picture.c_str(), out, kNumberTextCapacity, &written, calendar,
                            globalSettings().frequencyLetterDates != 0);
  out[std::clamp(written, 0, kNumberTextCapacity)] = '\0';
  return out;
}

std::string periodPicture(int32_t count, bool dayFirstBit, const std::string& year) {
  switch (count) {
    case 1: return year;
    case 2: return year + ":S";
    case 3: return year + "[S]S";
    case 4: return year + ":Q";
    case 5: return year + "[Q]Q";
    case 6: return year + ":MM";
    case 7: return year + "[M]MM";
    case 8: return year + "Mon";
    case 9: return year + "-Mon";
    case 10: return "Mon-" + year;
    case 11: return dayFirstBit ? "dd/MM/" + year : "mm/DD/" + year;
    default: return std::string();
  }
}

std::string datePicture(int32_t d, const std::string& y) {
  switch (d) {
    // The format dialog and the picture parser give sub-code 1 to
    // "mm/DD/YYYY", the counterpart of day-first 17 "dd/MM/YYYY".
    case 1: return "mm/DD/" + y;
    case 2: return "MM/DD/" + y;
    case 3: return y + "-MM-DD";
    case 4: return "Mon dd " + y;
    case 5: return "Mon dd, " + y;
    case 6: return "Month dd " + y;
    case 7: return "Month dd, " + y;
    case 8:
    case 24: return y + " Mon dd";
    case 9:
    case 25: return y + " Month dd";
    case 16: return "dd/mm/" + y;
    case 17: return "dd/MM/" + y;
    case 18: return "DD/MM/" + y;
    case 19: return y + "/MM/DD";
    case 20: return "dd Mon " + y;
    case 21: return "dd Mon, " + y;
    case 22: return "dd Month " + y;
    case 23: return "dd Month, " + y;
    default: return "mm/dd/" + y;
  }
}

std::string dateTimePicture(int32_t d, const std::string& y) {
  switch (d) {
    case 0: return "mm/dd/" + y + " hh:MI";
    case 1: return "mm/dd/" + y + " hh:MI:SS";
    case 2: return "mm/dd/" + y + " hh:MI:SS.SSS";
    case 3: return "mm/DD/" + y + " HH:MI";
    case 4: return "mm/DD/" + y + " HH:MI:SS";
    case 5: return "mm/DD/" + y + " HH:MI:SS.SSS";
    case 6:
    case 22: return y + "-MM-DD HH:MI";
    case 7:
    case 23: return y + "-MM-DD HH:MI:SS";
    case 8:
    case 24: return y + "-MM-DD HH:MI:SS.SSS";
    case 16: return "dd/mm/" + y + " hh:MI";
    case 17: return "dd/mm/" + y + " hh:MI:SS";
    case 18: return "dd/mm/" + y + " hh:MI:SS.SSS";
    case 19: return "dd/MM/" + y + " HH:MI";
    case 20: return "dd/MM/" + y + " HH:MI:SS";
    case 21: return "dd/MM/" + y + " HH:MI:SS.SSS";
    default: return "mm/dd/" + y + " HH:MI";
  }
}

const char* timePicture(int32_t count) {
  static constexpr const char* kPictures[] = {"hh:MI",    "hh:MI:SS",    "hh:MI:SS.SSS",
                                              "HH:MI",    "HH:MI:SS",    "HH:MI:SS.SSS",
                                              "hm:MI am", "hm:MI:SS am", "hm:MI:SS.SSS am"};
  return (count >= 0 && count < 9) ? kPictures[count] : nullptr;
}

const char* formatDateValue(double value, int16_t word, bool fullPrecision,
                            const FrequencyCalendar* calendar) {
  const int32_t kind = formatKindBits(word);
  const DatePair date = dateToDayAndMillis(value);
  if (date.isNA()) return intoNumberText(kind == formatkind::kPeriod ? "######" : "########");
  const uint16_t bits = bitsOf(word);
  const std::string y = (bits & formatbit::kTwoDigitYear) ? "YY" : "YYYY";
  const bool dayFirstBit = (bits & formatbit::kDecimalComma) != 0;
  const bool dayFirstSetting = globalSettings().dayFirstDates != 0;
  const int32_t count = bits & 0xF;
  const int32_t d = count + ((dayFirstBit && kind != formatkind::kTimeOfDay) ? 16 : 0);
  const int32_t ms = std::max(date.ms, 0);

  if (kind == formatkind::kPeriod) {
    if (fullPrecision && calendar != nullptr && calendar->periodBoundary(date, false, false) != date) {
      std::string picture = dayFirstSetting ? "dd/mm/YYYY" : "mm/dd/YYYY";
      if (ms != 0) picture += timeSuffix(ms);
      return formatWithPicture(date, picture, calendar);
    }
    int32_t selected = count;
    if (selected == 0 && calendar != nullptr) {
      const bool brackets = globalSettings().bracketPeriodDates != 0;
      switch (calendar->frequencyCode()) {
        case 10: selected = 1; break;
        case 11: selected = brackets ? 3 : 2; break;
        case 12: selected = brackets ? 5 : 4; break;
        case 13: selected = brackets ? 7 : 6; break;
        case 17:
        case 18:
        case 19: selected = 11; break;
        default: break;
      }
    }
    const std::string picture = periodPicture(selected, dayFirstBit, y);
    if (!picture.empty()) return formatWithPicture(date, picture, calendar);
    // Other counts: the text the page's calendar gives for the value.
    const char* own = calendar != nullptr ? calendar->displayPicture(0, 0, dayFirstSetting) : nullptr;
    const vstring& text = formatDateTime(date, own != nullptr && *own != '\0' ? own : nullptr, calendar,
                                         globalSettings().frequencyLetterDates != 0);
    return intoNumberText(text.text());
  }
  if (kind == formatkind::kDateTime) {
    std::string picture = dateTimePicture(d, y);
    if (fullPrecision) picture = widenedTime(picture, ms);
    return formatWithPicture(date, picture, calendar);
  }
  if (kind == formatkind::kTimeOfDay) {
    const char* base = timePicture(count);
    if (base == nullptr) return intoNumberText("");
    std::string picture = fullPrecision ? widenedTime(base, ms) : std::string(base);
    if (fullPrecision && date.day > 0) picture = (dayFirstSetting ? "dd/mm/YYYY " : "mm/dd/YYYY ") + picture;
    return formatWithPicture(date, picture, calendar);
  }
  std::string picture = datePicture(d, y);
  if (fullPrecision && ms != 0) picture += timeSuffix(ms);
  return formatWithPicture(date, picture, calendar);
}

}  // namespace

void initDateFormatWord(int16_t& word) { word = wordOf(globalSettings().dayFirstDates != 0 ? 0x2080 : 0x80); }

void packSignedNibble(int16_t& word, int32_t n) {
  word = wordOf(static_cast<uint32_t>((n < 0 ? 0x10 : 0x30) | nibble(n)));
}

void setLowNibbleCount(int16_t& word, int32_t n) {
  word = wordOf((bitsOf(word) & ~0xFu) | static_cast<uint32_t>(nibble(n)));
}

void setNibbleHigh(int16_t& word, int32_t bits) {
  word = wordOf((static_cast<uint32_t>(bits) & ~0xFu) | (bitsOf(word) & 0xFu));
}

void setKindBits(int16_t& word, int32_t bits) {
  word = wordOf((bitsOf(word) & ~0xF0u) | (static_cast<uint32_t>(bits) & 0xF0u));
}

void setHighByte(int16_t& word, int32_t bits) {
  word = wordOf((bitsOf(word) & 0xFFu) | (static_cast<uint32_t>(bits) & 0xFF00u));
}

int32_t displayFormatKind(int16_t word) { return bitsOf(word) & 0xFFF0; }

int16_t labelFormatWord(int16_t word) {
  if (formatKindBits(word) != formatkind::kSignificant) return word;
  return wordOf((bitsOf(word) & ~0xF0u) | static_cast<uint32_t>(formatkind::kGeneral));
}

void DisplayFormat::init() { *this = globalSettings().defaultDisplayFormat; }

void DisplayFormat::init(int32_t valueKind) {
  if (valueKind == 0) {
    init();
    return;
  }
  numberWord = alternateWord = textWord = 0x19;
  packSignedNibble(numberWord, valueKind);
  packSignedNibble(alternateWord, valueKind);
  packSignedNibble(textWord, 2);
  textWord = wordOf(bitsOf(textWord) | 0x8000u);
  columnWidth = 120;
  extra = -1;
  settings[0] = 2;
  settings[1] = 1;
  settings[2] = 8;
}

int16_t DisplayFormat::wordFor(int32_t valueKind) const {
  switch (valueKind) {
    case 1:
    case 2: return isDateFormatWord(numberWord) ? alternateWord : numberWord;
    case 3:
    case 4:
    case 5: return textWord;
    case 6:
    case 7: return alternateWord;
    default: return numberWord;
  }
}

bool DisplayFormat::parse(const char* text) {
  std::string trimmed(text == nullptr ? "" : text);
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
  size_t start = 0;
  while (start < trimmed.size() && isBlank(trimmed[start])) ++start;
  trimmed.erase(0, start);
  vstring upper;
  upper.assignUpper(trimmed.c_str());

  NumberSpec spec;
  if (!parseNumberPicture(upper.text(), spec)) {
    // Pictures keep their case: "mm" and "MM" differ.
    int16_t word = numberWord;
    if (!parseDatePicture(trimmed.c_str(), word)) return false;
    numberWord = word;
    return true;
  }
  if (spec.width > 0) {
    threadErrorSet(kPadWidthNotAllowedError);
    return false;
  }
  int32_t kind = 0;
  switch (spec.conversion) {
    case 'C': kind = formatkind::kSignificant; break;
    case 'G': kind = formatkind::kGeneral; break;
    case 'F': kind = formatkind::kFixed; break;
    case 'E': kind = formatkind::kExponent; break;
    case 'P': kind = formatkind::kPercent; break;
    case 'R': kind = formatkind::kFraction; break;
    default: {
      vstring subject("Incomplete format specified");
      threadErrorSetWithTexts(errorcode::kMessageText, subject, vstring());
      return false;
    }
  }
  int16_t word = 0;
  setLowNibbleCount(word, spec.precision);
  uint32_t bits = bitsOf(word) | static_cast<uint32_t>(kind);
  if (spec.flags & numflag::kThousands) bits |= formatbit::kThousands;
  if (spec.flags & numflag::kParentheses) bits |= formatbit::kParentheses;
  if (spec.flags & numflag::kDecimalComma) bits |= formatbit::kDecimalComma;
  if (spec.flags & numflag::kPercentSign) bits |= formatbit::kPercentSign;
  numberWord = wordOf(bits);
  return true;
}

void specFromWord(int16_t word, NumberSpec& spec) {
  const uint16_t bits = bitsOf(word);
  switch (bits & 0xF0) {
    case 0x10: spec.conversion = 'C'; break;
    case 0x20: spec.conversion = 'G'; break;
    case 0x30: spec.conversion = 'F'; break;
    case 0x40: spec.conversion = 'E'; break;
    case 0x50: spec.conversion = 'P'; break;
    case 0x60: spec.conversion = 'R'; break;
    case 0x70: spec.conversion = 'j'; break;
    case 0x80: spec.conversion = 'i'; break;
    default: break;
  }
  spec.precision = bits & 0xF;
  spec.width = 0;
  spec.widthMode = 0;
  int32_t flags = (bits & formatbit::kThousands) ? 0x8002 : 0x2;
  if (bits & formatbit::kParentheses) flags |= numflag::kParentheses;
  if (bits & formatbit::kDecimalComma) flags |= numflag::kDecimalComma;
  if (bits & formatbit::kPercentSign) flags |= numflag::kPercentSign;
  spec.flags = flags;
}

namespace {

const char* formatValueInCalendar(double value, int16_t word, bool fullPrecision,
                                  const FrequencyCalendar* calendar) {
  if (isDateFormatWord(word)) {
    if (isNA(value)) return intoNumberText(kNAText);
    return formatDateValue(value, word, fullPrecision, calendar);
  }
  if (isNA(value)) return intoNumberText(kNAText);
  NumberSpec spec;
  if (fullPrecision) {
    spec.conversion = 'g';
    spec.precision = 16;
  } else {
    specFromWord(word, spec);
  }
  char* out = numberText();
  const int32_t status = formatNumberBySpec(value, spec, out, kNumberTextCapacity);
  if (status != kFormatDone && status != kFormatFewerDigits) {
    const int32_t n = std::clamp(spec.precision + 1, 0, kNumberTextCapacity);
    std::memset(out, '#', static_cast<size_t>(n));
    out[n] = '\0';
  }
  return out;
}

}  // namespace

const char* formatValueByDisplayCode(double value, int16_t word, bool fullPrecision, const PageLookup* page) {
  return formatValueInCalendar(value, word, fullPrecision, page != nullptr ? page->pageCalendar() : nullptr);
}

int32_t scanFlagsForWord(int16_t word) {
  const uint16_t bits = bitsOf(word);
  const int32_t kind = bits & 0xF0;
  if (kind < formatkind::kPeriod) {
    NumberSpec spec;
    specFromWord(word, spec);
    return spec.flags;
  }
  const bool dayFirst = (bits & formatbit::kDecimalComma) != 0 || globalSettings().dayFirstDates != 0;
  int32_t hints = datehint::kUserOrder | (dayFirst ? datehint::kDayFirst : datehint::kMonthFirst);
  const int32_t count = bits & 0xF;
  switch (kind) {
    case formatkind::kPeriod:
      if (count == 2 || count == 3) hints |= datehint::kPackedSemester;
      if (count == 4 || count == 5) hints |= datehint::kPackedQuarter;
      if (count == 6 || count == 7) hints |= datehint::kPackedMonth;
      break;
    case formatkind::kDate:
      if (count == 3 || count == 8 || count == 9) hints |= datehint::kYearFirst;
      break;
    case formatkind::kDateTime:
      if (count >= 6 && count <= 8) hints |= datehint::kYearFirst;
      break;
    case formatkind::kTimeOfDay: hints |= datehint::kTimeOfDay; break;
    default: break;
  }
  return hints;
}

double textToValue(const char* text, int16_t word) {
  if (isDateFormatWord(word)) {
    int32_t day = -1, ms = -1;
    if (!parseDateText(day, ms, text, -1, nullptr, true, false, nullptr, scanFlagsForWord(word))) return NA;
    return datePairToNumber(DatePair{day, ms});
  }
  NumberSpec spec;
  spec.conversion = 'g';
  spec.precision = kAnyPrecision;
  // A decimal-comma word reads its own text back.
  spec.flags = numflag::kThousands | ((bitsOf(word) & formatbit::kDecimalComma) ? numflag::kDecimalComma : 0);
  double value = NA;
  const int32_t status = scanNumberBySpec(spec, text, -1, nullptr, &value, nullptr);
  return (status == kScanNumber || status == kScanNotAllowed) ? value : NA;
}

double textToNumberWithValueMap(const char* text, int32_t length, int16_t word,
                                const ValueLabelLookup* valueMap) {
  const std::string copy(
      text == nullptr ? "" : text,
      text == nullptr ? 0 : (length < 0 ? std::strlen(text) : static_cast<size_t>(length)));
  if (valueMap != nullptr) {
    double value = NA;
    if (valueMap->numberForLabel(copy, value)) return value;
  }
  return textToValue(copy.c_str(), word);
}

vstring& valueText(double value, int16_t word, bool fullPrecision, const ValueLabelLookup* valueMap,
                   const FrequencyCalendar* calendar) {
  if (valueMap != nullptr) {
    const int32_t index = valueMap->labelIndexOf(value);
    if (index >= 0) return nextTempString().assign(valueMap->labelAt(index));
  }
  return nextTempString().assignChars(formatValueInCalendar(value, word, fullPrecision, calendar));
}

}  // namespace tamrix
