/*
 * Turns a date picture into the low byte and two flag bits of a format word. Tokens searches the
 * text once per keyword list, and complete compares the length of what was found with the whole
 * picture. A picture with the day ahead of the month is rewritten month first and searched again,
 * so the layout functions handle one order. The tokens present pick one of four families, whose
 * function derives the sub-code from spelling and order. The word is assigned after the last
 * check.
 */
#include "runtime/date_picture_word.h"

#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

enum TokenList { kMonth, kDay, kYear, kHour, kMinute, kSecond, kFraction, kPeriod, kMarker, kListCount };

// Keywords of each list, searched in this order.
constexpr std::string_view kMonthWords[] = {"mm", "MM", "Month", "Mon"};
constexpr std::string_view kDayWords[] = {"dd", "DD"};
// The four-letter spellings come first, since a search for yy would also succeed inside yyyy and
// leave two letters uncounted.
constexpr std::string_view kYearWords[] = {"yyyy", "YYYY", "yy", "YY"};
constexpr std::string_view kHourWords[] = {"HH", "hh", "hm"};
constexpr std::string_view kMinuteWords[] = {"MI", "mi"};
constexpr std::string_view kSecondWords[] = {"SS", "ss"};
constexpr std::string_view kFractionWords[] = {"SSS", "sss"};
// Bracketed forms precede the bare letters, because a search for S or Q would also hit the one
// inside [S]S or [Q]Q.
constexpr std::string_view kPeriodWords[] = {"[S]S",  "S",     "[Q]Q", "[q]Q", "[q]q", "Q", "q",
                                             "[M]MM", "[m]MM", "MM",   "Mon",  "WF",   "wf"};
constexpr std::string_view kMarkerWords[] = {"am"};

// An absent token keeps position npos, which compares greater than a real place; a test that one
// token follows another therefore needs found as well.
struct Token {
  std::string_view word;  // empty when the list found none
  size_t position = std::string::npos;
  bool found() const { return !word.empty(); }
  size_t end() const { return position + word.size(); }
};

bool isSeparator(char c) { return c == ':' || c == ' ' || c == '-' || c == '.' || c == '/' || c == ','; }

// The order of the words decides, not their place in the picture: the first word that occurs wins,
// at its leftmost occurrence and with its case matched.
template <size_t N>
Token findFirst(const std::string& picture, const std::string_view (&words)[N]) {
  for (std::string_view word : words) {
    const size_t at = picture.find(word);
    if (at != std::string::npos) return Token{word, at};
  }
  return Token{};
}

struct Tokens {
  Token list[kListCount];
  size_t firstComma = std::string::npos;

  explicit Tokens(const std::string& picture) {
    list[kMonth] = findFirst(picture, kMonthWords);
    list[kDay] = findFirst(picture, kDayWords);
    list[kYear] = findFirst(picture, kYearWords);
    list[kHour] = findFirst(picture, kHourWords);
    list[kMinute] = findFirst(picture, kMinuteWords);
    list[kSecond] = findFirst(picture, kSecondWords);
    list[kFraction] = findFirst(picture, kFractionWords);
    list[kPeriod] = findFirst(picture, kPeriodWords);
    list[kMarker] = findFirst(picture, kMarkerWords);
    if (list[kPeriod].word == "wf") list[kPeriod].word = "WF";
    firstComma = picture.find(',');
  }
  const Token& operator[](TokenList i) const { return list[i]; }

  // The period token is the month or seconds text itself, not a token of its own.
  bool periodIsMonthText() const {
    const std::string_view p = list[kPeriod].word;
    const std::string_view m = list[kMonth].word;
    return (p == "MM" && m == "MM") || (p == "Mon" && (m == "Mon" || m == "Month"));
  }
  bool periodIsSecondsText() const { return list[kPeriod].word == "S" && list[kSecond].word == "SS"; }

  // Checks by length that no character is left over. In YYYY[M]MM the month list also finds the MM
  // inside the period token, so the month is skipped and 4 + 5 makes the 9 characters; counting
  // both would give 11.
  bool complete(const std::string& picture) const {
    size_t sum = 0;
    for (int i = 0; i < kListCount; ++i) {
      const Token& t = list[i];
      if (!t.found() || i == kMarker) continue;
      if (i == kPeriod && (periodIsSecondsText() || periodIsMonthText())) continue;
      if (i == kMonth && t.word == "MM" && (list[kPeriod].word == "[M]MM" || list[kPeriod].word == "[m]MM")) {
        continue;
      }
      sum += t.word.size();
    }
    for (char c : picture) sum += isSeparator(c) ? 1 : 0;
    if (list[kMarker].found()) sum += 2;
    return sum == picture.size();
  }
};

bool isLast(const Token& t, const std::string& picture) { return t.found() && t.end() == picture.size(); }

bool twoDigitYear(const Tokens& t) { return t[kYear].word == "yy" || t[kYear].word == "YY"; }

// Sub-codes of the four families; -1 for a layout the family does not have.
int32_t dateSubCode(const Tokens& t) {
  const std::string_view month = t[kMonth].word;
  const std::string_view day = t[kDay].word;
  const bool yearFirst = t[kYear].position < t[kMonth].position && t[kYear].position < t[kDay].position;
  const bool yearLast = t[kYear].position > t[kMonth].position && t[kYear].position > t[kDay].position;
  if (yearFirst) {
    if (month == "Month") return 9;
    if (month == "Mon") return 8;
    if (month == "MM") return 3;
    return -1;
  }
  if (!yearLast || t[kMonth].position > t[kDay].position) return -1;
  // The month stands first by now, so a day before the comma is the form Month dd, yyyy with
  // sub-code 7; Month dd yyyy gives 6.
  const bool dayBeforeComma = t.firstComma != std::string::npos && t[kDay].position < t.firstComma;
  if (month == "MM") return day == "DD" ? 2 : 1;
  if (month == "mm") return day == "dd" ? 0 : 1;
  if (month == "Month") return dayBeforeComma ? 7 : 6;
  if (month == "Mon") return dayBeforeComma ? 5 : 4;
  return -1;
}

// Adds a time detail of 0 for minutes, 1 for seconds or 2 for a fraction to a date base of 0, 3 or
// 6. The finest time token has to end the picture. YYYY-MM-DD HH:MI:SS has detail 1 and base 6, so
// the sub-code is 7 and the word's low byte 0x97.
int32_t dateTimeSubCode(const Tokens& t, const std::string& picture) {
  int32_t time = -1;
  const bool seconds = t[kSecond].found();
  const bool fraction = t[kFraction].found();
  if (!seconds && !fraction && isLast(t[kMinute], picture)) {
    time = 0;
  } else if (seconds && !fraction && t[kSecond].position > t[kMinute].position &&
             isLast(t[kSecond], picture)) {
    time = 1;
  } else if (seconds && fraction && t[kFraction].position > t[kSecond].position &&
             isLast(t[kFraction], picture)) {
    time = 2;
  }
  if (time < 0) return -1;
  const std::string_view month = t[kMonth].word;
  const std::string_view day = t[kDay].word;
  const bool yearFirst = t[kYear].position < t[kMonth].position && t[kYear].position < t[kDay].position;
  if (yearFirst) return (day == "DD" && month == "MM") ? 6 + time : -1;
  if (t[kMonth].position > t[kDay].position) return -1;
  if (month == "mm" && day == "dd") return time;
  if ((month == "MM" && day == "dd") || (month == "mm" && day == "DD")) return 3 + time;
  return -1;
}

// Each hour spelling has three codes, counted up by detail: hh from 0, HH from 3, hm from 6. The
// hm form needs the marker behind the minutes or seconds, so hm:MI am gives 6.
int32_t timeSubCode(const Tokens& t) {
  const std::string_view hour = t[kHour].word;
  const bool seconds = t[kSecond].found() && t[kSecond].position > t[kHour].position;
  const bool fraction = seconds && t[kFraction].found() && t[kFraction].position > t[kSecond].position;
  const int32_t detail = fraction ? 2 : (seconds ? 1 : 0);
  if (hour == "hh") return detail;
  if (hour == "HH") return 3 + detail;
  if (hour == "hm" && t[kMarker].found()) {
    if (!seconds && t[kMinute].position < t[kMarker].position) return 6;
    if (seconds && t[kSecond].position < t[kMarker].position) return fraction ? 8 : 7;
  }
  return -1;
}

// With the year in front, the period has to end the picture and either touch the year or follow a
// colon or dash: YYYY[Q]Q gives 5, YYYYMon 8 and YYYY-Mon 9.
int32_t periodSubCode(const Tokens& t, const std::string& picture) {
  const Token& year = t[kYear];
  const Token& period = t[kPeriod];
  if (year.found() && year.position == 0) {
    if (!period.found()) return picture.size() == year.word.size() ? 1 : -1;
    if (!isLast(period, picture)) return -1;
    if (period.position != year.end()) {
      // The index cannot fall below 0: the picture starts with the year, and no period keyword
      // holds a y, so the period begins further right.
      const char before = picture[period.position - 1];
      if (before != ':' && before != '-') return -1;
    }
    const std::string_view p = period.word;
    if (p == "S") return 2;
    if (p == "[S]S") return 3;
    if (p == "Q" || p == "q") return 4;
    if (p == "[Q]Q" || p == "[q]Q" || p == "[q]q") return 5;
    if (p == "MM") return 6;
    if (p == "[M]MM" || p == "[m]MM") return 7;
    if (p == "Mon") return (period.position > 0 && picture[period.position - 1] == '-') ? 9 : 8;
    return -1;
  }
  if (period.found() && period.position == 0) {
    if (period.word == "WF") return 0;
    if (period.word == "Mon" && isLast(year, picture)) return 10;
  }
  return -1;
}

bool fail(const char* picture) {
  vstring detail(picture);
  threadErrorSetWithTexts(errorcode::kInvalidDisplayFormat, vstring(), detail);
  return false;
}

}  // namespace

bool parseDatePicture(const char* text, int16_t& word) {
  std::string picture(text == nullptr ? "" : text);
  if (picture.size() >= 2 && picture.front() == '"' && picture.back() == '"') {
    picture = picture.substr(1, picture.size() - 2);
  }
  for (size_t at = picture.find("mon"); at != std::string::npos; at = picture.find("mon", at + 3)) {
    picture[at] = 'M';
  }
  // A null text also ends here, so the fail calls below receive a text that is not null, in the
  // caller's spelling and not as rewritten.
  if (picture.empty()) return fail(text == nullptr ? "" : text);
  // Drops the day-first and two-digit-year flags of the earlier word; they return just when this
  // picture calls for them.
  uint16_t result = static_cast<uint16_t>(word) & ~0x2100u;

  Tokens tokens(picture);
  if (!tokens.complete(picture)) return fail(text);
  const Token& month = tokens[kMonth];
  const Token& day = tokens[kDay];
  if (month.found() && day.found() && day.position < month.position) {
    // Day before month: read the picture with the two exchanged.
    std::string swapped = picture;
    // The later token is replaced first, because the words may differ in length and a change in
    // front would shift the month's position. dd Month yyyy becomes dd dd yyyy and then Month dd
    // yyyy.
    swapped.replace(month.position, month.word.size(), day.word);
    swapped.replace(day.position, day.word.size(), month.word);
    picture = swapped;
    tokens = Tokens(picture);
    result |= 0x2000;
  }

  const bool hasYear = tokens[kYear].found();
  const bool hasMonth = tokens[kMonth].found();
  const bool hasDay = tokens[kDay].found();
  const bool hasHour = tokens[kHour].found();
  const bool hasMinute = tokens[kMinute].found();
  const bool hasTime = hasHour || hasMinute || tokens[kSecond].found() || tokens[kFraction].found();
  const bool hasMarker = tokens[kMarker].found();
  const bool periodFree = !tokens[kPeriod].found();
  int32_t family = 0;
  int32_t sub = -1;
  // MM, Mon and Month in a plain date also satisfy the period list, so periodIsMonthText lets such
  // a picture pass as one without a period.
  if (hasYear && hasMonth && hasDay && !hasTime && !hasMarker && (periodFree || tokens.periodIsMonthText())) {
    family = 0x80;
    sub = dateSubCode(tokens);
  } else if (hasYear && hasMonth && hasDay && hasHour && hasMinute && !hasMarker &&
             (periodFree || tokens.periodIsMonthText() || tokens.periodIsSecondsText())) {
    family = 0x90;
    sub = dateTimeSubCode(tokens, picture);
  } else if (!hasYear && !hasMonth && !hasDay && hasHour && tokens[kMinute].word == "MI" &&
             (periodFree || tokens.periodIsSecondsText())) {
    family = 0xA0;
    sub = timeSubCode(tokens);
  } else if (!hasDay && !hasTime && !hasMarker) {
    family = 0x70;
    sub = periodSubCode(tokens, picture);
  }
  if (sub < 0) return fail(text);
  if (family != 0xA0 && twoDigitYear(tokens)) result |= 0x100;
  // Replaces the whole low byte and keeps the other bits. dd/MM/YYYY is read as MM/dd/YYYY with
  // sub-code 1, so a word of 0 becomes 0x2000 | 0x80 | 1 = 0x2081.
  result =
      static_cast<uint16_t>((result & ~0xFFu) | static_cast<uint16_t>(family) | static_cast<uint16_t>(sub));
  word = static_cast<int16_t>(result);
  return true;
}

}  // namespace tamrix
