/*
 * Carries out the text, word-list and date functions of compiled expressions, one opcode per call.
 * textFunction offers the opcode to the text functions first and then to the date functions; a
 * false result means that neither knows it. Arguments come by position in a TextCallArgs, and the
 * answer goes into the number or the text that the caller passed in. Dates travel as doubles, a
 * day number plus the fraction of the day, and are turned into day and millisecond pairs for the
 * calendar routines. A bad unit or period text also sets the thread error.
 */
#include "lang/rpn/rpn_text_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/code_page.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"

namespace tamrix::rpn {
namespace {

// Kept as a double so that dividing milliseconds by it keeps the fraction: 21600000 ms is 0.25 of
// a day.
constexpr double kMsPerDay = 86400000.0;

// A position or count: 1 to 2 147 483 647, else invalid (0).
int32_t countOf(double x) {
  // The negated comparison also turns away a NaN, for which x < 1.0 would be false. 0.9 is
  // rejected, and the cast below drops a fraction, so 2.9 counts as 2.
  if (isNA(x) || !(x >= 1.0) || x > 2147483647.0) return 0;
  return static_cast<int32_t>(x);
}

// Strips spaces and tabs only, from the chosen ends. The two indexes stop where they meet, so a
// text of nothing but blanks comes out with length 0.
vstring trimmed(const vstring& s, bool left, bool right) {
  int32_t first = 0;
  int32_t last = s.length();
  while (left && first < last && (s[first] == ' ' || s[first] == '\t')) ++first;
  while (right && last > first && (s[last - 1] == ' ' || s[last - 1] == '\t')) --last;
  vstring out;
  out.assignSubstring(s, first, last - first);
  return out;
}

// Keeps an error that is already pending, so the first cause is the one reported.
void badDate(const vstring& text) {
  if (threadErrorPending()) return;
  vstring quoted("'");
  quoted.append(text).appendChar('\'');
  threadErrorSetWithTexts(errorcode::kBadDateFormat, vstring(), quoted);
}

// The base unit of a unit text, or error 1083 naming it and 0.
int32_t unitOf(const vstring& text) {
  const int32_t unit = frequencyUnitCode(text.text(), text.length());
  // kUndated is a code the lookup knows, but it is refused here like an unknown text, so callers
  // need to test only for 0.
  if (unit == 0 || unit == dateunit::kUndated) badDate(text);
  return unit == dateunit::kUndated ? 0 : unit;
}

// The unit is checked before the value, so a bad unit text raises its error even when the date is
// NA. A step below 1 gives NA and a fraction is dropped: 2.7 means periods of 2 units.
double dateFloor(double value, const vstring& unitText, double step) {
  const int32_t unit = unitOf(unitText);
  if (unit == 0 || isNA(value)) return NA;
  const int32_t n = countOf(step);
  if (n == 0) return NA;
  const FrequencyCalendar calendar(unit, n, 0);
  return dateValue(calendar.periodBoundary(datePairOfValue(value), false, false));
}

// Replaces as vstring::replaceCounted does, the three texts meeting as
// their characters when one of them is kept as UTF-8.
void replaceInOneForm(vstring& s, const vstring& search, const vstring& replacement, int32_t n) {
  // Works on copies because the call below brings them to a common form in place; the caller's
  // search and replacement texts stay as they are.
  std::string texts[3] = {std::string(s.view()), std::string(search.view()), std::string(replacement.view())};
  if (!platform::programTextsInOneForm({&texts[0], &texts[1], &texts[2]})) {
    s.replaceCounted(search, replacement, n, false);
    return;
  }
  // The copies are now UTF-8, so the result has to be turned back into the program's own form
  // afterwards, or s would be left in another encoding than it came in.
  s.assignView(texts[0]).replaceCounted(vstring(texts[1].c_str()), vstring(texts[2].c_str()), n, false);
  s.assignView(platform::programTextOfUtf8(s.view()));
}

}  // namespace

int32_t collateTexts(const vstring& a, const vstring& b) { return platform::compareUserText(a.view(), b.view()); }

// A pair without a time of day has ms at -1, which counts as midnight: day 10 with 21600000 ms is
// 10.25, with -1 it is 10.
double dateValue(DatePair date) {
  if (!date.hasDay()) return NA;
  return date.day + (date.ms > 0 ? date.ms / kMsPerDay : 0.0);
}

// Inverse of dateValue, to the nearest millisecond. NA, negative values and values too large for
// the int32_t day give the empty pair, which callers detect with hasDay.
DatePair datePairOfValue(double value) {
  if (isNA(value) || value < 0 || value > 2147483647.0) return DatePair{};
  const double day = std::floor(value);
  auto ms = static_cast<int32_t>(std::llround((value - day) * kMsPerDay));
  int32_t d = static_cast<int32_t>(day);
  // Rounding can reach a full day: 9.9999999999 has a fraction worth 86399999.99 ms, which rounds
  // to 86400000 and becomes day 10 at 0 ms. The increment cannot overflow, as the largest value
  // let in has no fraction.
  if (ms >= 86400000) {
    ++d;
    ms = 0;
  }
  return DatePair{d, ms};
}

namespace {

// The functions of texts and words: false for a code of none of them.
bool stringFunction(int32_t code, const TextCallArgs& a, double& number, vstring& out) {
  const vstring empty;
  // An absent argument reads as an empty text, so the cases need no null test. A case whose
  // numbers are unusable may return true without touching out, which then keeps what the caller
  // passed in.
  auto text = [&](int32_t i) -> const vstring& { return a.texts[i] != nullptr ? *a.texts[i] : empty; };
  const double* x = a.numbers;
  switch (code) {
    case 25079: number = text(0).isEmpty() ? 1.0 : 0.0; return true;  // ISEMPTY
    // The cast fixes the sign whatever the platform's plain char is: a first byte of 200 gives
    // -56.
    case 25111: number = text(0).isEmpty() ? 0.0 : static_cast<signed char>(text(0)[0]); return true;
    case 25112: {  // CHR
      if (!isNA(x[0]) && x[0] > 0 && x[0] <= 255)
        out.assignChar(static_cast<char>(static_cast<int32_t>(x[0])));
      return true;
    }
    // Lengths and positions count characters, as the scalar functions do.
    case 25113:
    case 25114: number = static_cast<double>(platform::programTextLength(text(0).view())); return true;
    case 25115: {  // VAL
      // The missing-value text, in any case, holds no number.
      const vstring t = trimmed(text(0), true, true);
      number = !t.isEmpty() && t.isNumericText() && !t.equalsIgnoreCase("NA") ? t.toDouble() : NA;
      return true;
    }
    case 25246:  // VAL2: read by the given number format
      number = readWithDisplayFormat(text(0).text(), text(1).text());
      return true;
    case 25116: {  // STR
      if (!isNA(x[0])) out.assign(formatWithPrintf(x[0], cformat::kFifteenDigits));
      return true;
    }
    case 25244: {  // STR2
      if (!isNA(x[0])) out.assign(formatWithDisplayFormat(x[0], text(1).text()));
      return true;
    }
    case 25117: out = trimmed(text(0), true, false); return true;
    case 25118: out = trimmed(text(0), false, true); return true;
    case 25119: out = trimmed(text(0), true, true); return true;
    case 25120: out.assignView(platform::programTextUpperCase(text(0).view())); return true;
    case 25121: out.assignView(platform::programTextLowerCase(text(0).view())); return true;
    // A doubled quote inside becomes one, as in @STRIPQUOTES and @WORD of
    // scalar expressions.
    case 25122: out.assign(text(0)).unquoteDoubled(); return true;
    case 25123: out.assign(text(0)).stripOuterParens(); return true;
    case 25124: number = text(0).countWords(); return true;
    case 25125: out.assign(text(0).uniqueWords()); return true;
    case 25126: out.assign(text(0).sortWords(vstring())); return true;
    case 25252: out.assign(text(0).sortWords(text(1))); return true;
    case 25229: {  // LEFT
      const int32_t n = countOf(x[1]);
      if (n > 0) out.assignView(platform::programTextSlice(text(0).view(), 0, static_cast<size_t>(n)));
      return true;
    }
    case 25230: {  // RIGHT
      const auto n = static_cast<size_t>(countOf(x[1]));
      const size_t length = platform::programTextLength(text(0).view());
      // A count at or above the length starts at 0, which keeps the unsigned subtraction from
      // wrapping: with 5 characters, n 2 starts at 3 and n 9 at 0.
      if (n > 0) out.assignView(platform::programTextSlice(text(0).view(), n >= length ? 0 : length - n, n));
      return true;
    }
    case 25231:  // MID
    case 25327: {
      const int32_t from = countOf(x[1]);
      // The form without a count takes the rest of the text by asking for the largest int32_t.
      const int32_t n = code == 25231 ? 2147483647 : countOf(x[2]);
      if (from > 0 && n > 0) {
        // Positions start at 1 and slices at 0: from 3 with n 2 on abcdef takes offset 2 and gives
        // cd.
        out.assignView(platform::programTextSlice(text(0).view(), static_cast<size_t>(from - 1), static_cast<size_t>(n)));
      }
      return true;
    }
    case 25232: {  // WLEFT
      const int32_t n = countOf(x[1]);
      if (n > 0) out.assign(text(0).firstWords(n));
      return true;
    }
    case 25233: {  // WRIGHT
      const int32_t n = countOf(x[1]);
      if (n > 0) out.assign(text(0).lastWords(n));
      return true;
    }
    case 25234:  // WMID
    case 25328: {
      const int32_t from = countOf(x[1]);
      const int32_t n = code == 25234 ? 2147483647 : countOf(x[2]);
      const int32_t words = text(0).countWords();
      // The count is cut to the words that remain: with 5 words, from 4 and n 9, it is min(9, 2) =
      // 2. Comparing with the remainder, instead of adding from and n, avoids an overflow when n
      // is the largest int32_t.
      if (from > 0 && n > 0 && from <= words) out.assign(text(0).words(from, std::min(n, words - from + 1)));
      return true;
    }
    case 25235:  // WORD
    case 25236: {
      const int32_t n = countOf(x[1]);
      if (n > 0 && n <= text(0).countWords()) {
        out.assign(text(0).words(n, 1));
        // The two opcodes differ only here: 25235 also removes the quotes of the word, 25236
        // returns it as it stands in the list.
        if (code == 25235) out.unquoteDoubled();
      }
      return true;
    }
    case 25237: number = text(0).findWord(text(1), false); return true;
    case 25238: number = text(0).findWord(text(1), true); return true;
    case 25239: out.assign(text(0).wordsAlsoIn(text(1))); return true;
    case 25240: out.assign(text(0).wordsNotIn(text(1))); return true;
    case 25241: out.assign(text(0).unionWords(text(1))); return true;
    case 25242: out.assign(text(0).intersectWords(text(1))); return true;
    case 25243: out.assign(text(0).uniqueWordsNotIn(text(1))); return true;
    case 25245:  // INSTR
    case 25329: {
      // A third argument that is NA or below 1 gives 0 without a search.
      const int32_t n = code == 25245 ? 1 : countOf(x[2]);
      number = n > 0 ? static_cast<double>(platform::programTextFind(text(0).view(), text(1).view(),
                                                                      static_cast<size_t>(n)))
                     : 0.0;
      return true;
    }
    case 25330: {  // INSERT (s, t, n)
      // As @INSERT in scalar expressions: a position below 1 leaves s as
      // it is.
      out.assign(text(0));
      // Clamped before the cast, since converting a double outside the int32_t range is undefined
      // in C++. NA becomes 0 and skips the insertion.
      const int32_t n = isNA(x[2]) ? 0 : static_cast<int32_t>(std::fmin(std::fmax(x[2], 0.0), 2147483647.0));
      if (n >= 1 && !text(1).isEmpty()) {
        std::string s(text(0).view());
        std::string inserted(text(1).view());
        // Both texts must be in one form before the offset is worked out, because the offset of
        // character n depends on how the characters are stored.
        const bool utf8 = platform::programTextsInOneForm({&s, &inserted});
        s.insert(platform::programTextOffset(s, static_cast<size_t>(n)), inserted);
        out.assignView(utf8 ? platform::programTextOfUtf8(s) : s);
      }
      return true;
    }
    case 25337:  // REPLACE
    case 25357: {  // REPLACE4
      // Without a count argument up to 9999999 occurrences are replaced. A count that is NA or
      // below 1 returns the text unchanged.
      const int32_t n = code == 25337 ? 9999999 : countOf(x[3]);
      out.assign(text(0));
      if (n > 0) replaceInOneForm(out, text(1), text(2), n);
      return true;
    }
    case 25353: out.assign(text(0).replaceWordsByPattern(text(1), text(2))); return true;
    default: return false;
  }
}

// The functions of dates and their texts: false for a code of none of them.
bool dateFunction(int32_t code, const TextCallArgs& a, double& number, vstring& out) {
  const vstring empty;
  auto text = [&](int32_t i) -> const vstring& { return a.texts[i] != nullptr ? *a.texts[i] : empty; };
  const double* x = a.numbers;
  switch (code) {
    case 25129:  // DATEVAL
    case 25248: {
      int32_t day = -1, ms = -1;
      const vstring t = trimmed(text(0), true, true);
      // 25129 works out the layout from the text, with the user's date order as a hint; 25248
      // reads it by the picture in the second argument.
      const bool ok = code == 25129
                          ? parseDateText(day, ms, t.text(), t.length(), nullptr, true, false, nullptr,
                                          datehint::kUserOrder | globalSettings().dateOrderHint())
                          : parseDateByPicture(day, ms, text(1).text(), t.text(), t.length());
      number = ok ? dateValue(DatePair{day, ms}) : NA;
      return true;
    }
    case 25130:  // DATESTR
    case 25249: {
      const DatePair d = datePairOfValue(x[0]);
      if (d.hasDay()) out.assign(formatDateTime(d, code == 25130 ? nullptr : text(1).text()));
      return true;
    }
    case 25127: {  // STRDATE
      if (a.obsDate.hasDay()) out.assign(formatDateTime(a.obsDate, text(0).text()));
      return true;
    }
    case 25131: out.assign(formatDateTime(currentLocalDateTime(), text(0).text())); return true;
    case 25128:  // DATEPART
    case 25247: {
      // 25128 takes the date of the current observation and has the component code as its first
      // argument; 25247 is given a date value first, which moves the code to position 1.
      const DatePair d = code == 25128 ? a.obsDate : datePairOfValue(x[0]);
      const vstring& f = text(code == 25128 ? 0 : 1);
      const int32_t v = d.hasDay() ? dateComponentByCode(d, f.text()) : -1;
      number = v < 0 ? NA : v;
      return true;
    }
    case 25132: {  // ISPERIOD
      int32_t day = -1, ms = -1, unit = 0, count = 0;
      const vstring t = trimmed(text(0), true, true);
      if (!parseDateTextCore(day, ms, t.text(), t.length(), nullptr, true, nullptr, 0, unit, count)) {
        badDate(text(0));
        number = NA;
        return true;
      }
      DatePair start{day, ms};
      DatePair end = start;
      // The period runs from start up to, but not including, end. If the text names no unit, or
      // the addition fails, it lasts one day: with start at day 100, an observation at 100.5 gives
      // 1 and one at 101 gives 0.
      if (unit == 0 || !addUnitsToDate(end, unit, std::max(count, 1))) end.day = start.day + 1;
      const double v = dateValue(a.obsDate);
      number = isNA(v) ? NA : (v >= dateValue(start) && v < dateValue(end) ? 1.0 : 0.0);
      return true;
    }
    case 25250:  // MAKEDATE
    case 25333:
    case 25356: {
      const int32_t values = code == 25250 ? 1 : code == 25333 ? 2 : 3;
      bool isDate = true;
      // The format text follows the values in the argument list, so their count, 1 to 3, is also
      // its position.
      const int32_t conversion = parseDateComponentFormat(text(values).text(), values, isDate);
      // As @MAKEDATE in scalar expressions: the parts of a date that are
      // not given are 1 (the start of its period), those of a time 0.
      const double missing = isDate ? 1.0 : 0.0;
      DatePair d;
      const bool ok = !threadErrorPending() &&
                      datePairFromComponentsMember(d, conversion, x[0], values > 1 ? x[1] : missing,
                                                   values > 2 ? x[2] : missing);
      number = ok ? dateValue(d) : NA;
      return true;
    }
    case 25331: {  // DATEADD (date, n, unit)
      const int32_t unit = unitOf(text(2));
      DatePair d = datePairOfValue(x[0]);
      // Set beforehand, so that a bad unit, a missing date or a missing amount reports NA.
      number = NA;
      if (unit != 0 && d.hasDay() && !isNA(x[1])) {
        (void)addAmountToDate(d, unit, x[1]);
        number = dateValue(d);
      }
      return true;
    }
    case 25332: {  // DATEDIFF (date1, date2, unit)
      const int32_t unit = unitOf(text(2));
      const DatePair d1 = datePairOfValue(x[0]);
      const DatePair d2 = datePairOfValue(x[1]);
      int32_t n = 0;
      // Whole units, rounded down. The unit was looked up first, so a bad one raises its error
      // even when a date is missing.
      number = unit != 0 && d1.hasDay() && d2.hasDay() && unitsBetweenDates(n, d1, d2, unit, kRoundDown)
                   ? static_cast<double>(n)
                   : NA;
      return true;
    }
    case 25251: number = dateFloor(x[0], text(1), 1.0); return true;
    case 25334: number = dateFloor(x[0], text(1), x[2]); return true;
    default: return false;
  }
}

}  // namespace

bool textFunction(int32_t code, const TextCallArgs& a, double& number, vstring& out) {
  // The date switch runs only when the text switch has declined the opcode. When both decline,
  // number and out are untouched.
  return stringFunction(code, a, number, out) || dateFunction(code, a, number, out);
}

}  // namespace tamrix::rpn
