// The texts a sample gives back: the normalised text (every bound written as
// the date it stands for), the display text of dialogs and output headers,
// the bound keywords of a sample object, and the rewriting of sample texts
// when the user switches the day-month order of dates.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/date_structure.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The cast is needed because std::isdigit is undefined for negative values, which a plain char can
// hold for non-ASCII text.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

char upper(char c) { return textchars::asciiUpper(c); }

// Where the IF word of a sample text begins (either case, outside double
// quotes), or npos.
size_t findIfPart(std::string_view text) {
  // Only an IF between a blank and another blank or the end of the text counts, so a name such as
  // DIFF is passed over. The loop bound keeps i + 2 inside the text, and text[i + 3] is read only
  // after the end has been ruled out.
  bool quoted = false;
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || text[i] != ' ') continue;
    if (upper(text[i + 1]) == 'I' && upper(text[i + 2]) == 'F' &&
        (i + 3 == text.size() || text[i + 3] == ' '))
      return i + 1;
  }
  return std::string_view::npos;
}

// Chooses between the two ways boundText applies an offset to a dated panel: moving along the
// calendar, or keeping the offset as written text.
bool panelFollowsCalendar(const DateStructure& s) {
  return s.isIndexed() && s.hasRegularSections();
}

}  // namespace

// Tells the sign of an offset from the dashes inside a date. The first pass counts the dashes of
// the leading numeric part; with two or more, the first two belong to the date. "1990-01-05-3" has
// three dashes, so the one at position 10 is returned, while "1990-2" has one and gives position
// 4. Signs inside double quotes and a sign in first position are not offsets. Without an offset
// the result is npos.
size_t sampleOffsetSign(std::string_view bound) {
  int32_t dashes = 0;
  bool quoted = false;
  for (const char c : bound) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '.' || c == '/' || c == ':' || std::isalpha(static_cast<unsigned char>(c)) != 0) break;
    if (c == ' ' || c == '+') break;
    if (c == '-') ++dashes;
  }
  // The second pass starts outside quotes again and counts dashes from the beginning, so that seen
  // can be compared with the count of the first pass.
  quoted = false;
  int32_t seen = 0;
  for (size_t i = 0; i < bound.size(); ++i) {
    const char c = bound[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '-') ++seen;
    if (i == 0) continue;
    if (c == '+') return i;
    if (c == '-' && !(dashes >= 2 && seen <= 2)) return i;
  }
  return std::string_view::npos;
}

// The normalised text.

const vstring& sample::text(bool normalised) const {
  if (!normalised) return text_;
  // Built on the first request and kept, so anything that changes how dates are written must drop
  // displayText_, as convertDateOrder does. The returned reference is valid only until then.
  if (displayText_ == nullptr) displayText_ = std::make_unique<vstring>(normalisedText());
  return *displayText_;
}

vstring sample::normalisedText() const {
  ThreadErrorScope aside;
  command tokens(text_);
  std::string out;
  vstring token(tokens.nextTokenWithTime());
  if (token.equalsChars("@ALL")) {
    // A page with a structure is written by its first and last date, one without by its first and
    // last observation labels. With neither a structure nor observations no range is written. The
    // next token is fetched either way, because an IF may follow @ALL.
    if (structure_ != nullptr) {
      out = std::string(formatDateInCalendar(structure_->firstDate(), structure_->calendar()).view());
      out += ' ';
      out += formatDateInCalendar(structure_->lastDate(), structure_->calendar()).view();
    } else if (obsCount_ > 0) {
      out = std::string(obsLabel(0).view()) + " " + std::string(obsLabel(obsCount_ - 1).view());
    }
    token = tokens.nextToken();
  } else {
    // Bounds come in pairs, and each pass consumes a start and an end. The end is parsed with
    // isStart false, so the two bounds of a pair may read the same text differently.
    while (!token.isEmpty() && !token.equalsChars("IF") && !threadErrorPending()) {
      DatePair startDate, endDate;
      int32_t startOffset = 0, endOffset = 0;
      vstring ignored;
      if (!parseBound(startDate, startOffset, tokens, token, true, ignored)) break;
      token = tokens.nextTokenWithTime();
      if (!parseBound(endDate, endOffset, tokens, token, false, ignored)) break;
      if (!out.empty()) out += ' ';
      out += boundText(startDate, startOffset, true).view();
      out += ' ';
      out += boundText(endDate, endOffset, false).view();
      token = tokens.nextTokenWithTime();
    }
  }
  // The blank before IF is written even when no range precedes it, because findIfPart recognises
  // the word only after a blank.
  if (!threadErrorPending() && token.equalsChars("IF")) {
    command condition(vstringOf(trimmedView(tokens.remainder().view(), BlankSet::kSpaceTab)));
    condition.normalizeConditionSpacing();
    out += " IF ";
    out += condition.view();
  }
  // An unreadable sample still has to be shown, so the partly built text is dropped, the error is
  // cleared and the text is given back as it was entered.
  if (threadErrorPending()) {
    threadErrorClear();
    return text_;
  }
  return vstringOf(out);
}

// Gives the text of one bound, held to the dates of the page. Outside dated panels the bound
// becomes one observation number; in a dated panel it stays a date, because several cross-sections
// can share that date.
vstring sample::boundText(DatePair date, int32_t offset, bool isStart) const {
  bool outside = false;
  if (!isDatedPanel()) {
    int32_t obs = 0;
    (void)resolveBound(obs, date, offset, isStart, -1, outside);
    // The inner max keeps the upper limit at 0 on an empty page, since std::clamp requires that
    // the limits are not reversed.
    obs = std::clamp(obs, 0, std::max(obsCount_ - 1, 0));
    if (structure_ != nullptr && structure_->isDatedById())
      return vstring(formatDateInCalendar(structure_->obsDate(obs, false), structure_->calendar()));
    return vstring(obsLabel(obs));
  }
  const FrequencyCalendar& calendar = structure_->calendar();
  const DatePair earliest = structure_->firstDate();
  const DatePair latest = structure_->lastDate();
  // std::to_string writes the minus sign itself, so only a positive offset needs one added. The
  // callers pass no zero, which would come out without any sign.
  const auto signedOffset = [](int32_t n) { return (n > 0 ? "+" : "") + std::to_string(n); };
  // These two values stand for a different date in each section, so they stay keywords instead of
  // being turned into a date.
  if (date == kFirstOfEachSection || date == kLastOfEachSection) {
    std::string out = date == kFirstOfEachSection ? "@first" : "@last";
    if (offset != 0) out += signedOffset(offset);
    return vstringOf(out);
  }
  const auto written = [&calendar](DatePair d) {
    return std::string(formatDateInCalendar(d, calendar).view());
  };
  // Without an offset the dates are compared directly and not through calendar indexes, so a date
  // inside the page's range is written exactly as given.
  if (offset == 0) {
    if (pairLess(date, earliest)) return vstringOf(written(earliest));
    if (pairGreater(date, latest)) return vstringOf(written(latest));
    return vstringOf(written(date));
  }
  const int32_t at = calendar.dateToIndex(date, false);
  const int32_t firstAt = calendar.dateToIndex(earliest, false);
  const int32_t lastAt = calendar.dateToIndex(latest, false);
  if (panelFollowsCalendar(*structure_)) {
    // In 64 bits: an offset may be as large as an int32 holds.
    const int64_t moved = int64_t{at} + offset;
    // With firstAt 10, lastAt 20, at 18 and an offset of 5, moved is 23 and the latest date is
    // written. Only values from firstAt to lastAt reach the cast below, so it cannot lose digits.
    if (moved < firstAt) return vstringOf(written(earliest));
    if (moved > lastAt) return vstringOf(written(latest));
    return vstringOf(written(calendar.indexToDate(static_cast<int32_t>(moved), false)));
  }
  // Cross-sections that do not follow the calendar count offsets in their
  // own observations: the date is only brought to the nearer edge of the
  // page's dates, and the rest of the offset is written after it.
  DatePair moved = date;
  // With firstAt 100, at 97 and an offset of 5, three steps are used up in reaching the earliest
  // date and "+2" is written after it; an offset of 3 or less gives just the earliest date. The
  // other edge mirrors this. The comparisons use 64 bits because negating the smallest int32 would
  // overflow, and they ensure that rest is never zero at the final return.
  int32_t rest = offset;
  if (at < firstAt) {
    if (int64_t{rest} <= int64_t{firstAt} - at) return vstringOf(written(earliest));
    rest -= firstAt - at;
    moved = earliest;
  } else if (at > lastAt) {
    if (-int64_t{rest} <= int64_t{at} - lastAt) return vstringOf(written(latest));
    rest += at - lastAt;
    moved = latest;
  }
  return vstringOf(written(moved) + signedOffset(rest));
}

// Prepares a sample text for display. The range part only has its frequency separators changed,
// while the IF part only has its letter case changed. An empty given text means the sample's own
// text.
vstring sample::describeForOutput(bool lowerCase, const vstring& given, bool normalised) const {
  std::string out(given.isEmpty() ? text(normalised).view() : given.view());
  const size_t ifAt = findIfPart(out);
  const size_t rangeEnd = ifAt == std::string::npos ? out.size() : ifAt;
  const int32_t unit = textCalendar().baseUnit();
  char letter = 0;
  // A letter stands for one quarter, month or half-year, so a calendar with several units per
  // observation gets none and its separators stay as they are.
  if (textCalendar().unitsPerObservation() == 1) {
    if (unit == dateunit::kQuarter) letter = 'Q';
    if (unit == dateunit::kMonth) letter = 'M';
    if (unit == dateunit::kHalfYear) letter = 'S';
  }
  if (letter != 0) {
    const char separator = globalSettings().frequencyLetterDates != 0 ? letter : ':';
    bool quoted = false, inOffset = false;
    // On a quarterly page "1990.1+3" becomes "1990Q1+3" or "1990:1+3", depending on the setting.
    // Offsets are skipped up to the next blank, so a decimal point in one is not mistaken for a
    // separator. One character replaces one, which keeps rangeEnd valid.
    for (size_t i = 0; i < rangeEnd; ++i) {
      const char c = out[i];
      if (c == '"') quoted = !quoted;
      if (c == ' ') inOffset = false;
      if (quoted || inOffset) continue;
      if (i > 0 && (c == '+' || c == '-')) {
        inOffset = true;
        continue;
      }
      const bool candidate = c == '.' || c == ':' || upper(c) == letter;
      if (candidate && i > 0 && i + 1 < rangeEnd && isDigit(out[i - 1]) && isDigit(out[i + 1]))
        out[i] = separator;
    }
  }
  bool quoted = false;
  // Quoted strings in the condition keep their case, because they may be values to compare with.
  for (size_t i = rangeEnd; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    out[i] = lowerCase ? textchars::asciiLower(c) : upper(c);
  }
  return vstringOf(out);
}

// Bound keywords.

int32_t sample::parseBoundKeyword(vstring& text, bool endOfPeriod) {
  // Turns a bound into an observation number and, for keywords, replaces the caller's text by the
  // label of that observation. With an error already pending it returns 0 and leaves the text
  // alone.
  if (threadErrorPending()) return 0;
  std::string body(trimmedView(text.view(), BlankSet::kSpaceTab));
  if (body.size() >= 2 && body.front() == '"' && body.back() == '"') body = body.substr(1, body.size() - 2);
  for (char& c : body) c = upper(c);
  int32_t base = 0;
  size_t keyword = 0;
  if (body.starts_with("@FIRST")) {
    // The longer keyword has to be tried first; otherwise the ALL would be left over and evaluated
    // as an offset.
    keyword = body.starts_with("@FIRSTALL") ? 9 : 6;
  } else if (body.starts_with("@LAST")) {
    keyword = body.starts_with("@LASTALL") ? 8 : 5;
    base = obsCount_ - 1;
  }
  if (keyword != 0) {
    const std::string_view rest = trimmedView(std::string_view(body).substr(keyword), BlankSet::kSpaceTab);
    int32_t offset = 0;
    // On a page of ten observations "@LAST-2" has base 9 and gives 7. The result is not held to
    // the page, so "@FIRST-1" gives -1. If the offset cannot be evaluated, the base is returned
    // with the error pending and the text unchanged.
    if (!rest.empty()) offset = evaluateInteger(vstringOf(rest));
    if (threadErrorPending()) return base;
    // An offset that reaches past what an observation number holds stays
    // past the page's end at the largest or smallest one.
    const auto obs = static_cast<int32_t>(std::clamp<int64_t>(int64_t{base} + offset, INT32_MIN, INT32_MAX));
    text = obsLabel(obs);
    return obs;
  }
  if (structure_ == nullptr || !structure_->isDatedById()) return obsOfDateText(text, endOfPeriod);
  if (isDatedPanel()) {
    threadErrorSet(kPanelDateNotUniqueError);
    return 0;
  }
  const DatePair date = readDateWithCalendar(text, textCalendar(), endOfPeriod);
  if (date.isNA()) return -1;
  // This test must come before the next line, which reads the last observation. A date after that
  // last one returns obsCount_, one past the end.
  if (obsCount_ == 0) return 0;
  if (pairGreater(date, structure_->obsDate(obsCount_ - 1, false))) return obsCount_;
  // Finds the first observation that is not earlier than the date, which requires the page's dates
  // to ascend. For dates 10, 20, 30 and a wanted 15 the search ends at index 1. The check above
  // guarantees that such an observation exists.
  int32_t lo = 0, hi = obsCount_ - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (pairLess(structure_->obsDate(mid, false), date)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Replaces a keyword or a bound with an offset by the date it stands for. Plain dates are returned
// untouched, and so is a text that fails to parse, with its error cleared.
vstring sample::boundToDateText(const vstring& given, bool isStart) const {
  ThreadErrorScope aside;
  command tokens(given);
  const vstring token(tokens.nextTokenWithTime());
  if (token.isEmpty()) return given;
  DatePair date;
  int32_t offset = 0;
  vstring normalisedBound;
  const bool keyword = token[0] == '@';
  const bool signed_ =
      sampleOffsetSign(trimmedView(given.view(), BlankSet::kSpaceTab)) != std::string_view::npos;
  if (!keyword && !signed_) return given;
  if (!parseBound(date, offset, tokens, token, isStart, normalisedBound)) {
    threadErrorClear();
    return given;
  }
  // One date cannot stand for the first or last observation of every section.
  if (isDatedPanel() && (date == kFirstOfEachSection || date == kLastOfEachSection)) return given;
  vstring out = boundText(date, offset, isStart);
  if (threadErrorPending()) {
    threadErrorClear();
    return given;
  }
  return out;
}

// Day-month order.

vstring sample::convertBoundDateOrder(const vstring& bound) const {
  // The setting must already hold the new order when this runs: the text is read in the opposite
  // order and written in the current one. With day-first now set, "03/04/2001" is read as March 4
  // and written "04/03/2001". A second call would swap the fields back, so each text may be
  // converted only once per switch.
  const std::string_view all = trimmedView(bound.view(), BlankSet::kSpaceTab);
  const size_t sign = sampleOffsetSign(all);
  const std::string_view datePart = all.substr(0, std::min(sign, all.size()));
  const std::string_view offset = sign == std::string_view::npos ? std::string_view() : all.substr(sign);
  const bool quoted = datePart.size() >= 2 && datePart.front() == '"' && datePart.back() == '"';
  const std::string_view body = quoted ? datePart.substr(1, datePart.size() - 2) : datePart;
  if (body.empty() || body[0] == '@') return bound;
  // Count the numeric fields; a first field of four characters is a year
  // and leaves the order unambiguous.
  int32_t fields = 0;
  size_t i = 0;
  while (i < body.size()) {
    if (!isDigit(body[i])) {
      ++i;
      continue;
    }
    const size_t from = i;
    while (i < body.size() && isDigit(body[i])) ++i;
    if (fields == 0 && i - from == 4) return bound;
    ++fields;
  }
  // Two fields or fewer, as in "3/2001", leave no day and month to exchange.
  if (fields <= 2) return bound;
  const bool dayFirst = globalSettings().dayFirstDates != 0;
  const int32_t inverted = dayFirst ? datehint::kMonthFirst | datehint::kMonthFirstYearLast : 0x24;
  int32_t day = -1, ms = -1;
  if (!parseDateText(day, ms, body.data(), static_cast<int32_t>(body.size()), nullptr, true, false, nullptr,
                     inverted)) {
    return bound;
  }
  std::string picture = dayFirst ? "DD/MM/YYYY" : "MM/DD/YYYY";
  // A time of midnight has ms equal to 0 and is written as a date alone.
  if (ms > 0) picture += " HH:MI:SS";
  const vstring written(formatDateTime(DatePair{day, ms}, picture.c_str()));
  if (written.isEmpty()) return bound;
  // The quotes enclose only the date, so the offset goes back after the closing quote, as in
  // "04/03/2001"+2.
  std::string out = quoted ? "\"" + std::string(written.view()) + "\"" : std::string(written.view());
  out += offset;
  return vstringOf(out);
}

vstring sample::convertDateOrderText(const vstring& given) const {
  const std::string_view all = trimmedView(given.view(), BlankSet::kSpaceTab);
  std::string head(all.substr(0, std::min<size_t>(4, all.size())));
  for (char& c : head) c = upper(c);
  // Nothing follows @ALL but an optional condition, and conditions are not converted, so the whole
  // text can be returned.
  if (head == "@ALL") return given;
  ThreadErrorScope aside;
  command tokens(vstringOf(all));
  std::string out;
  for (;;) {
    const vstring token(tokens.nextTokenWithTime());
    if (token.isEmpty()) break;
    // Everything after IF is copied without conversion, so dates within the condition keep their
    // order.
    if (token.equalsIgnoreCase("IF")) {
      out += out.empty() ? "IF " : " IF ";
      out += trimmedView(tokens.remainder().view(), BlankSet::kSpaceTab);
      break;
    }
    if (!out.empty()) out += ' ';
    out += convertBoundDateOrder(token).view();
  }
  if (threadErrorPending()) {
    threadErrorClear();
    return given;
  }
  return vstringOf(out);
}

// The kept normalised text holds dates in the former order and has to go together with the change
// of text_.
void sample::convertDateOrder() {
  displayText_.reset();
  setText(convertDateOrderText(text_));
}

// Gives an entered sample text a uniform letter case without resolving its bounds. An empty entry
// stands for the current sample, whose normalised text is returned; without a current sample the
// result is empty.
vstring normaliseSampleText(const vstring& given) {
  const bool lower = globalSettings().lowerCaseNames != 0;
  vstring out = vstringOf(trimmedView(given.view(), BlankSet::kSpaceTab));
  if (out.isEmpty()) {
    const Page* page = currentPage();
    const auto* current = page != nullptr ? dynamic_cast<const sample*>(page->currentSample()) : nullptr;
    if (current == nullptr) return out;
    return current->describeForOutput(lower, vstring(), true);
  }
  if (lower) {
    out.lowerCaseOutsideQuotes();
  } else {
    out.upperCaseOutsideQuotes();
  }
  return out;
}

}  // namespace tamrix
