// Setting a sample from its text: date pairs in the page calendar's forms,
// keywords, offsets, a sample object's name and an IF condition; how each
// bound becomes an observation on regular, undated, irregular and panel
// pages; the warnings and the failure paths.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/compiled_expression.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr const char* kRangeErrorDetail = "Range Error";
constexpr const char* kNoObservationsWarning = "WARNING: Sample contains no observations.";
constexpr const char* kOutsideWarning =
    "WARNING: Sample specification includes observations outside of the workfile range."
    " Only observations inside the workfile range have been included."
    "\n\nHINT: Select Structure/Resize from the \\Workfile\\Proc menu if you want to expand the workfile "
    "range.";
// Sample texts naming sample objects whose texts name others: deeper than
// this is a loop.
constexpr int32_t kMaxNesting = 16;

// Trims blanks outside the quotes only, and removes one pair of quotes. A lone quote mark is kept,
// because both ends must be separate characters.
std::string_view unquotedView(std::string_view s) {
  s = trimmedView(s, BlankSet::kSpaceTab);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// parseBound uses these to decide whether two neighbouring tokens belong to one offset expression.
bool isOffsetOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

// The position of " IF " outside double quotes, or npos.
size_t findIfWord(std::string_view text) {
  // A doubled quote flips the state twice and so leaves it unchanged. The match needs a blank on
  // both sides, so an IF at the very start or end of the text is not found; callers pad or rewrite
  // the text for that.
  bool quoted = false;
  for (size_t i = 0; i + 4 <= text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text.substr(i, 4) == " IF ") return i;
  }
  return std::string_view::npos;
}

// The largest count of a unit offset ("+3M") read: no calendar reaches past
// a hundred million units of anything.
constexpr int32_t kLargestUnitCount = 100000000;

// An observation number worked out in 64 bits, brought back into 32: an
// offset may be as large as an int32 holds, and anything past the page is
// as far past it as the page's own length.
int32_t boundedObservation(int64_t obs) {
  // The lower limit is one above the smallest int32, so the single step back that resolveBound may
  // take afterwards cannot overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(obs, INT32_MIN + 1, INT32_MAX));
}

}  // namespace

// Where dates come from.

bool sample::isDatedPanel() const {
  return structure_ != nullptr && structure_->isDatedById() && structureHasCrossSections();
}

// Texts are read in the page structure's own calendar when it is dated by an ID; otherwise the
// calendar held by the sample itself decides.
const FrequencyCalendar& sample::textCalendar() const {
  if (structure_ != nullptr && structure_->isDatedById()) return structure_->calendar();
  return calendar_;
}

// Setting from text.

void sample::setFromText(const vstring& text, int32_t warnMode, bool restoreOnFailure) {
  if (threadErrorPending()) return;
  setFromTextChecked(text, warnMode, restoreOnFailure);
}

void sample::setFromTypedText(const vstring& text, int32_t warnMode, bool restoreOnFailure) {
  if (threadErrorPending()) return;
  // The flag reaches applyCondition through the member, not through a parameter, and makes the
  // compile demand that names exist. It must be lowered again so that later calls of setFromText
  // keep the looser rule.
  namesMustExist_ = true;
  setFromTextChecked(text, warnMode, restoreOnFailure);
  namesMustExist_ = false;
}

void sample::setFromTextChecked(const vstring& given, int32_t warnMode, bool restoreOnFailure) {
  displayText_.reset();
  if (dependencySpec* spec = dependencySpecification()) (void)spec->refreshSources();
  // A blank text is refused before the flags, the stored text or the nesting depth change, so
  // restoreOnFailure has nothing to undo here.
  if (trimmedView(given.view(), BlankSet::kSpaceTab).empty()) {
    threadErrorSet(kIllegalSampleError);
    return;
  }
  // Copied now because text_ is overwritten below, before the condition has been proved to
  // compile.
  const vstring previous(text_);
  vstring work(given);
  work.unquoteDoubled();
  work.upperCaseOutsideQuotes();
  std::string body(trimmedView(work.view(), BlankSet::kSpaceTab));
  // A name followed adds two levels, one here and one in copyFromNamed. Counting from zero, nested
  // texts run at depths 1, 3, 5 and so on, and the ninth reaches 17 and fails. Nothing returns at
  // that point: the pending error makes the lookup and parsePairs step aside, and the common
  // failure path below takes over.
  ++nesting_;
  // A loop of names fails as any other text does.
  if (nesting_ > kMaxNesting) threadErrorSetWithTexts(kIllegalSampleError, vstring(), given);

  command tokens(vstringOf(body));
  const std::string first(tokens.nextToken().view());
  // A condition alone applies to the whole range: "IF X>0" becomes "@ALL IF X>0". A bare "IF"
  // becomes "@ALL IF" and is then cut back to "@ALL ", which has no condition.
  if (first == "IF") body = "@ALL " + body;
  if (body == "@ALL IF") body = "@ALL ";

  // A sample object's name, with a further condition.
  if (!threadErrorPending() && !first.empty() && first != "IF" && first[0] != '@' &&
      std::isdigit(static_cast<unsigned char>(first[0])) == 0) {
    // This lookup is only a try. A first word that names no sample may still be a date, so its
    // error is cleared and parsing goes on with the pairs.
    Page* page = currentPage();
    const sample* named = nullptr;
    if (page != nullptr) {
      named = dynamic_cast<const sample*>(page->findObject(vstringOf(first), typecode::kSample, false));
      threadErrorClear();
    }
    if (named != nullptr) {
      // The inner call made by copyFromNamed has already recomputed, stored the text and notified
      // dependents, with warnings off, so this level only has to balance the depth and leave.
      copyFromNamed(*named, tokens.remainder());
      --nesting_;
      return;
    }
  }

  bool outside = false;
  vstring normalised;
  (void)parsePairs(vstringOf(body), outside, normalised);
  std::string liveCondition;
  if (!threadErrorPending()) {
    const size_t at = findIfWord(body);
    if (at != std::string::npos) {
      vstring condition = vstringOf(trimmedView(std::string_view(body).substr(at + 4), BlankSet::kSpaceTab));
      if (!condition.isEmpty()) {
        text_.setText(normalised);
        // No recompute yet, as one follows for all texts below. The call may replace the condition
        // with its compiled text, and it is that form which is stored and watched.
        applyCondition(condition, false);
        if (!threadErrorPending()) {
          normalised = vstring(normalised).concatChars(" IF ").concat(condition);
          if (liveCondition_ != 0) liveCondition.assign(condition.view());
        }
      }
    }
  }
  --nesting_;

  if (threadErrorPending()) {
    // The code and message must be read before the new error replaces them. Whatever went wrong,
    // callers see kSampleTextError with the first cause as its detail.
    const int32_t code = currentThreadErrorCode();
    const vstring detail =
        code == errorcode::kRange ? vstring(kRangeErrorDetail) : vstring(formatThreadErrorMessage(false));
    threadErrorSetWithTexts(kSampleTextError, vstring(), detail);
    if (restoreOnFailure) {
      // The error has to leave the thread before the previous text is applied, because parsePairs
      // and applyCondition do nothing while one is pending.
      SavedError failure;
      failure.takeFromThread();
      namesMustExist_ = false;  // the previous text was accepted under the stored rule
      // Restoring is switched off for this call, otherwise a previous text that fails too would
      // call itself again without end.
      setFromTextChecked(previous, 0, false);
      if (!threadErrorPending()) return;  // `failure` stands again
      threadErrorClear();
      // Reached when even the previous text no longer applies, for instance because it was blank.
      // The sample falls back on setAllText(), yet keeps the previous text as its stored one.
      setAllText();
      normalised = previous;
    } else {
      // Without a restore the sample ends up with no observations, and the stored text is the part
      // that was parsed before the failure.
      if (obsCount_ > 0) std::memset(flagBytes(), 0, static_cast<size_t>(obsCount_));
    }
    recompute(true);
    setText(normalised);
    touch();
    return;
  }

  // parsePairs left first_ and last_ spanning the whole page, so the bounds and counts must be
  // taken from the final flags before anyone reads them.
  recompute(true);
  setText(normalised);
  touch();

  // The sample is already set at this point; a warning does not undo it. An empty sample takes
  // precedence over one that reaches outside. For the latter, mode 1 shows a message and any other
  // nonzero mode raises an error instead.
  if (warnMode != 0 && !ui::dialogsSuppressed()) {
    if (includedCount_ == 0) {
      (void)ui::messageBox("MSG_EXCLAMATION", kNoObservationsWarning);
    } else if (outside) {
      if (warnMode == 1) {
        (void)ui::messageBox("MSG_EXCLAMATIONBIG", kOutsideWarning);
      } else {
        threadErrorSet(kOutsideWorkfileError);
      }
    }
  }

  if (!liveCondition.empty()) {
    ThreadErrorScope keep;
    (void)makeDependencySpec(vstringOf(liveCondition), 2, page_, false);
  }
  notifyDependents(kUpdateValuesChanged, false);
  if (Page* page = currentPage(); page != nullptr && page->currentSample() == this)
    page->setListWindowRefresh(true);
}

void sample::copyFromNamed(const sample& named, const vstring& rest) {
  displayText_.reset();
  ++nesting_;
  std::string text(trimmedView(named.text_.view(), BlankSet::kSpaceTab));
  const std::string_view more = trimmedView(rest.view(), BlankSet::kSpaceTab);
  // Two conditions are joined with brackets so that an OR inside either keeps its meaning: "1990
  // 1995 IF X>0" used with "IF Y<5" gives "1990 1995 IF (X>0) AND (Y<5)". The blank test keeps a
  // word such as IFX from being taken for IF.
  if (more.size() >= 2 && more.substr(0, 2) == "IF" && (more.size() == 2 || more[2] == ' ')) {
    const std::string_view condition = trimmedView(more.substr(2), BlankSet::kSpaceTab);
    const size_t at = findIfWord(text);
    if (at != std::string::npos) {
      const std::string_view before = std::string_view(text).substr(0, at + 4);
      const std::string_view c0 = trimmedView(std::string_view(text).substr(at + 4), BlankSet::kSpaceTab);
      text = std::string(before) + "(" + std::string(c0) + ") AND (" + std::string(condition) + ")";
    } else if (!condition.empty()) {
      text += " IF ";
      text += condition;
    }
  }
  // The copy below restores the sample on failure, so the text is applied
  // without a restore of its own (one per nesting level would double the
  // work at every level of a loop of names).
  sample kept(*this);
  setFromTextChecked(vstringOf(text), 0, false);
  --nesting_;
  // The failure is set aside while the copy is put back, so the caller finds the old sample
  // together with the error.
  if (threadErrorPending()) {
    SavedError failure;
    failure.takeFromThread();
    assign(kept);
  }
}

void sample::setFromTextLive(const vstring& given, int32_t warnMode) {
  if (threadErrorPending()) return;
  // Without a base unit the sample has no calendar to read dates with, so it borrows one from the
  // page's current sample, or from the page range if there is none.
  if (calendar_.baseUnit() == 0) {
    if (const Page* page = currentPage()) {
      const auto* current = dynamic_cast<const sample*>(page->currentSample());
      copyDateBase(current != nullptr ? static_cast<const basedate&>(*current) : page->range());
    }
  }
  displayText_.reset();
  vstring work(given);
  work.upperCaseOutsideQuotes();
  const std::string whole(trimmedView(work.view(), BlankSet::kSpaceTab));
  const size_t at = findIfWord(" " + whole);
  std::string range = whole, condition;
  if (at != std::string::npos) {
    range = std::string(
        trimmedView(std::string_view(whole).substr(0, at == 0 ? 0 : at - 1), BlankSet::kSpaceTab));
    condition = std::string(trimmedView(std::string_view(whole).substr(at + 3), BlankSet::kSpaceTab));
  }
  if (!condition.empty()) {
    // The condition is compiled before the range is applied, so that a faulty one is reported with
    // its own message. The sample then keeps the typed text but includes no observations.
    const std::unique_ptr<CompiledExpression> check = makeCompiledExpression();
    ActivePageScope scope(page_ != nullptr ? page_ : currentPage());
    if (check == nullptr || !check->compileText(vstringOf(condition), 0)) {
      const vstring message(formatThreadErrorMessage(false));
      threadErrorClear();
      setText(vstringOf(whole));
      if (obsCount_ > 0) std::memset(flagBytes(), 0, static_cast<size_t>(obsCount_));
      recompute(true);
      threadErrorSetWithTexts(kSampleTextError, vstring(), message);
      return;
    }
  }
  setFromText(vstringOf(range.empty() ? "@ALL" : range), warnMode, false);
  if (threadErrorPending()) {
    setText(vstringOf(whole));
    return;
  }
  // Set even when there is no condition now: a later text with an IF sees this flag in
  // setFromTextChecked and gets its own dependency specification.
  liveCondition_ = 1;
  if (condition.empty()) return;
  // Built before applyCondition, which may rewrite its argument. The stored text thus keeps the
  // condition as typed, apart from case, while the dependency specification receives the compiled
  // form.
  const std::string stored = std::string(text_.view()) + " IF " + condition;
  vstring applied(vstringOf(condition));
  applyCondition(applied, true);
  if (threadErrorPending()) return;
  setText(vstringOf(stored));
  {
    ThreadErrorScope keep;
    (void)makeDependencySpec(applied, 4, page_, false);
  }
  // setFromText checked for an empty sample before the condition was applied, so a sample emptied
  // by the condition has to be caught here.
  if (warnMode != 0 && includedCount_ == 0 && !ui::dialogsSuppressed())
    (void)ui::messageBox("MSG_EXCLAMATION", kNoObservationsWarning);
}

// The range part.

bool sample::parsePairs(const vstring& text, bool& outside, vstring& normalised) {
  // Flags are not written until the pairs have been read, so a syntax error leaves the old ones in
  // place for the caller to restore or clear. Ordinary pages resolve each bound while parsing;
  // dated panels first collect the pairs and then resolve them for each cross-section.
  normalised.clear();
  if (threadErrorPending()) return false;
  ++nesting_;
  struct Nesting {
    int32_t& depth;
    ~Nesting() { --depth; }
  } nestingGuard{nesting_};
  command tokens(text);
  vstring token(tokens.nextTokenWithTime());
  if (token.isEmpty()) {
    threadErrorSet(kIllegalSampleError);
    return false;
  }
  if (token.equalsChars("@ALL")) {
    normalised = "@ALL";
    const vstring after(tokens.nextToken());
    if (!after.isEmpty() && !after.equalsChars("IF")) {
      threadErrorSet(kIllegalSampleError);
      return false;
    }
    setAll(true);
    normalised = "@ALL";
    return true;
  }

  struct Bound {
    DatePair date;
    int32_t offset = 0;
  };
  std::string written;
  const auto appendBound = [&written](const vstring& bound, bool isStart) {
    if (!written.empty()) written += isStart ? "  " : " ";
    written += bound.view();
  };
  const bool panel = isDatedPanel();
  const auto typedText = [&tokens](int32_t from) {
    const int32_t to = std::min(tokens.readPosition(), tokens.length());
    return vstringOf(
        trimmedView(tokens.view().substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
                    BlankSet::kSpaceTab));
  };
  std::vector<std::pair<Bound, Bound>> pairs;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t previousEnd = -1;
  while (!token.isEmpty() && !token.equalsChars("IF")) {
    Bound start, end;
    vstring startText, endText;
    int32_t typedFrom = tokens.previousPosition();
    if (!parseBound(start.date, start.offset, tokens, token, true, startText)) break;
    // On panels the bounds are kept as typed, offset words included.
    if (panel) startText = typedText(typedFrom);
    int32_t a = 0, b = 0;
    if (!panel) {
      if (static_cast<int32_t>(ranges.size()) >= kMaxSamplePairs) {
        threadErrorSet(kIllegalSampleError);
        break;
      }
      const bool beyond = resolveBound(a, start.date, start.offset, true, -1, outside);
      if (threadErrorPending()) break;
      // Pairs must rise and may not touch the same observation: after a pair ending at index 4 the
      // next must start at 5 or later. The initial -1 lets the first pair start at 0.
      if (a <= previousEnd) {
        threadErrorSet(errorcode::kRange);
        break;
      }
      if (beyond || a >= obsCount_) {
        threadErrorSet(kOutsideWorkfileError);
        break;
      }
    }
    appendBound(startText, true);
    token = tokens.nextTokenWithTime();
    if (token.isEmpty() || token.equalsChars("IF")) {
      threadErrorSet(errorcode::kRange);
      break;
    }
    typedFrom = tokens.previousPosition();
    if (!parseBound(end.date, end.offset, tokens, token, false, endText)) break;
    if (panel) endText = typedText(typedFrom);
    // The result can be ignored because b tells enough. An end past the page has been pulled back
    // to the last observation, and one before the page is negative and fails the b < a test, so
    // the stored ranges stay inside the flag array.
    if (!panel) {
      (void)resolveBound(b, end.date, end.offset, false, -1, outside);
      if (threadErrorPending()) break;
      if (b < a) {
        threadErrorSet(errorcode::kRange);
        break;
      }
      if (a < 0) {
        threadErrorSet(kOutsideWorkfileError);
        break;
      }
      ranges.emplace_back(a, b);
      previousEnd = b;
    }
    appendBound(endText, false);
    pairs.emplace_back(start, end);
    token = tokens.nextTokenWithTime();
  }
  // Assigned before the error test, so that a failing text still hands back the bounds accepted so
  // far.
  normalised = vstringOf(written);
  if (threadErrorPending()) return false;

  if (!panel) {
    if (obsCount_ > 0) std::memset(flagBytes(), 0, static_cast<size_t>(obsCount_));
    for (const auto& [a, b] : ranges) std::memset(flagBytes() + a, 1, static_cast<size_t>(b - a + 1));
    // The widest bounds make applyCondition visit each flagged observation; the recompute that
    // follows narrows them.
    first_ = 0;
    last_ = obsCount_ - 1;
    return true;
  }

  // Dated panels: each pair applies within every cross-section where it
  // moves forward.
  std::vector<uint8_t> fresh(static_cast<size_t>(obsCount_), 0);
  const int32_t sections = structure_->crossSectionCount();
  std::vector<int32_t> lastEnd(static_cast<size_t>(sections), -1);
  bool anySet = false;
  for (const auto& [start, end] : pairs) {
    for (int32_t k = 0; k < sections; ++k) {
      int32_t a = 0, b = 0;
      // A section the pair misses is skipped, not treated as an error. For the pair 1990 1995, a
      // section with data for 1992 to 2000 contributes 1992 to 1995, and one starting in 1996
      // contributes nothing because the end falls before its first observation.
      const bool beyond = resolveBound(a, start.date, start.offset, true, k, outside);
      if (beyond || a < 0 || a >= obsCount_ || a <= lastEnd[static_cast<size_t>(k)]) continue;
      if (resolveBound(b, end.date, end.offset, false, k, outside)) continue;
      if (b < a) continue;
      std::fill(fresh.begin() + a, fresh.begin() + b + 1, uint8_t{1});
      lastEnd[static_cast<size_t>(k)] = b;
      anySet = true;
    }
    // A pair that could not be resolved must not block the next one, since resolveBound gives up
    // while an error is pending. The text fails only if no pair set anything in any section.
    threadErrorClear();
  }
  if (!anySet) {
    threadErrorSet(errorcode::kRange);
    return false;
  }
  if (obsCount_ > 0) std::memcpy(flagBytes(), fresh.data(), fresh.size());
  first_ = 0;
  last_ = obsCount_ - 1;
  return true;
}

// Splits a bound into its date and an offset, and may read further tokens to complete the offset;
// a token that does not belong is put back. With a sign found inside the token, "1990Q1+4" gives
// the date 1990Q1 and an offset of 4 observations.
bool sample::parseBound(DatePair& date, int32_t& offset, command& text, const vstring& token, bool isStart,
                        vstring& normalisedBound) const {
  offset = 0;
  date = kNADate;
  normalisedBound.clear();
  if (threadErrorPending()) return false;
  vstring upper(token);
  upper.upperCaseOutsideQuotes();
  const std::string bound(upper.view());

  const size_t signAt = sampleOffsetSign(bound);

  std::string datePart, offsetText;
  if (signAt != std::string::npos) {
    datePart = std::string(unquotedView(std::string_view(bound).substr(0, signAt)));
    offsetText = bound.substr(signAt);
  } else {
    datePart = std::string(unquotedView(bound));
    const vstring next(text.nextToken());
    if (!next.isEmpty() && (next[0] == '+' || next[0] == '-')) {
      offsetText = std::string(next.view());
    } else {
      text.unread();
    }
  }
  if (!offsetText.empty()) {
    // Tokens are joined while an operator stands on either side of the gap, so "+2", "*", "3"
    // becomes "+2*3". A following date has no operator beside it, so it ends the offset and is
    // unread.
    for (;;) {
      const vstring next(text.nextToken());
      if (next.isEmpty()) break;
      if (isOffsetOperator(offsetText.back()) || isOffsetOperator(next[0])) {
        offsetText += std::string(next.view());
        continue;
      }
      text.unread();
      break;
    }
  }

  date = boundDate(vstringOf(datePart), isStart, true, true);
  if (threadErrorPending()) return false;
  const bool perSection = date == kFirstOfEachSection || date == kLastOfEachSection;
  std::string unitOffset;
  if (!offsetText.empty()) {
    offset = evaluateInteger(vstringOf(offsetText));
    if (threadErrorPending()) {
      // A per-section marker is not a real date, so it can be moved by observations but not by
      // calendar units.
      if (perSection) return false;
      // A count and a unit: 2Y, -3M.
      const std::string_view o(offsetText);
      size_t p = 1;
      while (p < o.size() && std::isdigit(static_cast<unsigned char>(o[p])) != 0) ++p;
      const std::string unitName(trimmedView(o.substr(p), BlankSet::kSpaceTab));
      const int32_t unit = p > 1 && !unitName.empty()
                               ? frequencyUnitCode(unitName.c_str(), static_cast<int32_t>(unitName.size()))
                               : 0;
      if (unit == 0) return false;
      threadErrorClear();
      int32_t count = 0;
      // Digits stop being added once the limit is passed. The largest value that can arise is
      // 100000000 * 10 + 9 = 1000000009, which still fits an int32, and the test below then
      // rejects it.
      for (size_t i = 1; i < p && count <= kLargestUnitCount; ++i) count = count * 10 + (o[i] - '0');
      if (o[0] == '-') count = -count;
      if (std::abs(count) > kLargestUnitCount || (!addUnitsToDate(date, unit, count) && date.isNA())) {
        threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), vstringOf(bound));
        return false;
      }
      // The date itself has been moved, so no observation offset may remain or the shift would
      // count twice. The unit text is kept for the normalised bound instead.
      offset = 0;
      unitOffset = offsetText;
    }
  }
  std::string written = datePart;
  if (signAt != std::string::npos || !offsetText.empty()) {
    if (!unitOffset.empty()) {
      // Units are stored as written, but a number offset is stored as its value: "+2*3" becomes
      // "+6", and an offset that comes to zero disappears.
      written += unitOffset;
    } else if (offset != 0) {
      written += (offset > 0 ? "+" : "") + std::to_string(offset);
    }
  }
  // A quoted date keeps its quotes.
  if (!bound.empty() && bound[0] == '"' && signAt == std::string::npos) written = bound;
  normalisedBound = vstringOf(written);
  return true;
}

// Turns one word into a date, taking an end bound to the end side of its period through !isStart.
// The first and last keywords use the page structure, or the first and last observation when there
// is none.
DatePair sample::boundDate(const vstring& given, bool isStart, bool calendarParse,
                           bool allowPerCrossSection) const {
  if (threadErrorPending()) return kNADate;
  const FrequencyCalendar& calendar = textCalendar();
  const std::string text(trimmedView(given.view(), BlankSet::kSpaceTab));
  if (text.empty() || text[0] != '@') {
    if (calendarParse) return readDateWithCalendar(given, calendar, !isStart);
    int32_t day = -1, ms = -1;
    const std::string_view body = unquotedView(text);
    if (body.empty() ||
        !parseDateText(day, ms, body.data(), static_cast<int32_t>(body.size()), nullptr, true, !isStart,
                       nullptr, datehint::kUserOrder | globalSettings().dateOrderHint())) {
      threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), given);
      return kNADate;
    }
    return DatePair{day, ms};
  }
  std::string word(text);
  word = asciiUpperCopy(word);
  const DateStructure* s = structure_;
  DatePair date = kNADate;
  if (word == "@FIRSTMAX") {
    date = s != nullptr ? s->latestStart() : obsToDate(0);
  } else if (word == "@FIRSTMIN") {
    date = s != nullptr ? s->firstDate() : obsToDate(0);
  } else if (word == "@LASTMAX") {
    date = s != nullptr ? s->lastDate() : obsToDate(obsCount_ - 1);
  } else if (word == "@LASTMIN") {
    date = s != nullptr ? s->earliestEnd() : obsToDate(obsCount_ - 1);
  } else if (word == "@FIRST") {
    // Sections that start on different dates have no common first date, so a marker is returned
    // and resolveBound works it out for each section. If they all start together, the plain date
    // will do. isDatedPanel() also ensures that s is not null.
    if (allowPerCrossSection && isDatedPanel() && !(s->firstDate() == s->latestStart()))
      return kFirstOfEachSection;
    date = s != nullptr ? s->firstDate() : obsToDate(0);
  } else if (word == "@LAST") {
    if (allowPerCrossSection && isDatedPanel() && !(s->lastDate() == s->earliestEnd()))
      return kLastOfEachSection;
    date = s != nullptr ? s->lastDate() : obsToDate(obsCount_ - 1);
  } else if (word == "@NOW") {
    int32_t day = -1, ms = -1;
    if (!parseDateText(day, ms, "@NOW", 4, nullptr, true, false, nullptr, 0)) {
      threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), given);
      return kNADate;
    }
    // Written and read back through the standard date-time text.
    const vstring written(formatDateTime(DatePair{day, ms}, "YYYY-MM-DD HH:MI:SS"));
    // The round trip through text drops any fraction of a second, as the format ends at whole
    // seconds.
    if (!parseDateText(day, ms, written.text(), written.length(), nullptr, true, false, nullptr, 0)) {
      threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), given);
      return kNADate;
    }
    date = DatePair{day, ms};
  } else {
    threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), given);
    return kNADate;
  }
  if (date.hasDay()) date = calendar.periodBoundary(date, false, !isStart);
  return date;
}

// Returns true when the bound misses the page or section, with obs outside it. An illegal date
// returns false but sets the thread error, so callers must test both. The outside flag is only
// ever raised here, so it gathers over all pairs.
bool sample::resolveBound(int32_t& obs, DatePair date, int32_t offset, bool isStart, int32_t crossSection,
                          bool& outside) const {
  obs = isStart ? obsCount_ : -1;
  if (threadErrorPending()) return true;
  const FrequencyCalendar& calendar = textCalendar();
  const bool marker = date == kFirstOfEachSection || date == kLastOfEachSection;
  const bool undated = calendar.baseUnit() == dateunit::kUndated;
  // An undated bound carries its number in ms and -1 as its day; any other calendar needs a real
  // day.
  if (!marker && (undated ? date.day != -1 || date.ms == -1 : !date.hasDay())) {
    const vstring written = date.isNA() ? vstring("NA") : vstring(formatDateInCalendar(date, calendar));
    threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), written);
    return false;
  }

  if (structure_ == nullptr || !structure_->isDatedById()) {
    bool skipped = false;
    obs = boundedObservation(int64_t{calendar.dateToIndex(date, false, &skipped)} + offset);
    // With 100 observations, a start worked out as -3 becomes 0 and an end of 105 becomes 99, both
    // marked outside. A start of 100 or more is not pulled back but reported as missed.
    if (isStart) {
      if (obs < 0) {
        obs = 0;
        outside = true;
      }
      return obs >= obsCount_;
    }
    // When dateToIndex reports a skipped date, an end takes the observation before the index it
    // returned, while a start takes that index itself.
    if (skipped) --obs;
    if (obs < 0) return true;
    if (obs >= obsCount_) {
      obs = obsCount_ - 1;
      outside = true;
    }
    return false;
  }

  const bool panel = structureHasCrossSections();
  int32_t lo = 0, hi = obsCount_ - 1;
  if (panel) {
    if (crossSection < 0 || crossSection >= structure_->crossSectionCount() ||
        structure_->crossSectionRange(crossSection, lo, hi) == 0) {
      obs = -1;
      return true;
    }
  }
  if (marker) {
    // In a section covering 10 to 19, the first marker with offset 2 gives 12 and the last marker
    // with offset -3 gives 16.
    obs = boundedObservation(int64_t{date == kFirstOfEachSection ? lo : hi} + offset);
    if (isStart && obs < lo) {
      obs = lo;
      outside = true;
    }
    if (!isStart && obs > hi) {
      obs = hi;
      outside = true;
    }
  } else {
    // The walk leaves a start on the first observation not before the date and an end on the last
    // one not after it. If there is none, obs stops one step past the far edge and the final tests
    // report a miss.
    if (isStart) {
      obs = lo;
      while (obs <= hi && pairLess(structure_->obsDate(obs, true), date)) ++obs;
    } else {
      obs = hi;
      while (obs >= lo && pairGreater(structure_->obsDate(obs, false), date)) --obs;
    }
    if (offset != 0) {
      // Offsets count from the date itself when the walk stopped at the
      // edge it moves away from.
      const bool atEdge = isStart ? obs == lo && offset > 0 : obs == hi && offset < 0;
      int64_t shift = offset;
      // Say annual data begin in 1995 and the start is 1990+7. The walk stops at 1995, five years
      // late, so the shift becomes 7 - 5 = 2 and the bound lands on 1997 rather than 2002.
      if (atEdge) {
        shift += int64_t{calendar.dateToIndex(date, false)} -
                 calendar.dateToIndex(structure_->obsDate(obs, !isStart), false);
      }
      obs = boundedObservation(obs + shift);
      const bool clamps = (isStart && obs < lo) || (!isStart && obs > hi);
      if (isStart && obs < lo) obs = lo;
      if (!isStart && obs > hi) obs = hi;
      // On a panel a short section would trip this constantly, so clamping there is not reported;
      // without an offset the date is compared with the limits of the whole structure instead.
      if (clamps && !panel) outside = true;
    } else if (isStart ? pairLess(date, structure_->firstDate())
                       : pairGreater(date, structure_->lastDate())) {
      outside = true;
    }
  }
  if (obs < lo) {
    obs = -1;
    return true;
  }
  if (obs > hi) {
    obs = obsCount_;
    return true;
  }
  return false;
}

// The condition.

void sample::applyCondition(vstring& condition, bool recomputeAfter) {
  // Flags are only ever cleared here, so the condition narrows the range and the range flags and
  // bounds must be set beforehand. The condition is evaluated on the sample's own page, or on the
  // current one if it has none.
  if (threadErrorPending()) return;
  ActivePageScope scope(page_ != nullptr ? page_ : currentPage());
  const std::unique_ptr<CompiledExpression> compiled = makeCompiledExpression();
  if (compiled == nullptr) return;
  CompiledExpression& expression = *compiled;
  if (!expression.compileText(condition, namesMustExist_ ? exprcompile::kNamesMustExist : 0)) return;
  if (!expression.compiledText().empty()) condition.assignView(expression.compiledText());
  expression.bindData(false);
  expression.setEvaluationMode(true);
  if (threadErrorPending()) return;
  uint8_t* flags = flagBytes();
  for (int32_t obs = std::max(first_, 0); obs <= last_ && obs < obsCount_; ++obs) {
    if (flags[obs] == 0) continue;
    const double value = expression.evaluateAt(obs);
    // A failed evaluation costs just this observation: the error is cleared so that the loop can
    // go on and the sample as a whole does not fail.
    if (threadErrorPending()) {
      threadErrorClear();
      flags[obs] = 0;
      continue;
    }
    // A missing value counts as false; any other nonzero value, negative ones included, keeps the
    // observation.
    if (isNA(value) || value == 0.0) flags[obs] = 0;
  }
  if (recomputeAfter) recompute(true);
}

}  // namespace tamrix
