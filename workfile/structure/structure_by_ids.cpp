/*
 * Structures a page by identifier series: the identifiers sort and group the observations, and an
 * optional date series is the innermost of them. structurePageByIdentifiers drives the steps in a
 * fixed order: snapshot the page, resolve the date text, validate the series and remove marked
 * observations, check nesting and uniqueness, resize to the bounds, and bind the identifiers to
 * the page's WFStructure. The resize reads the sort that the uniqueness check leaves behind, so
 * the two cannot be swapped. Failures are reported through the thread error and undone from the
 * snapshot. Where no question may be asked, an option or a default decides instead.
 */
#include "workfile/structure/structure_by_ids.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/sample_range.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "tabulation/multi_key_sort.h"
#include "workfile/active_page.h"
#include "workfile/structure/identifier_order.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_bounds.h"

namespace tamrix {
namespace {

// The plain integer display of a cell number.
constexpr int16_t kCellIdFormatWord = 47;
// Dates before 1 January 1000 read as plain integers.
constexpr int32_t kDay10000101 = 364877;
// Above 2^53 a double can no longer hold each integer exactly, so a larger value does not count as
// a whole number in the date scan.
constexpr double kLargestWholeDate = 9007199254740992.0;  // 2^53

// Shared by all pages, not kept per request. The value is read at the moment of each question, so
// a change takes effect in the middle of a structuring too.
bool questionsOn = true;

bool batchMode() { return commandProcessorState().programRunning || commandProcessorState().noPrompt; }

// Questions are asked only interactively with the question flag set.
bool mayAsk() { return questionsOn && !batchMode(); }

// Yes goes on; anything else is the silent 999.
bool askToContinue(const std::string& text) {
  // With nobody to ask, the answer counts as yes. A caller that must stop instead has to test
  // mayAsk first, as checkPanelIdentifiers does before it offers a CELLID series.
  if (!mayAsk()) return true;
  if (ui::askYesNo(text)) return true;
  ui::clearStatusText();
  threadErrorSet(errorcode::kSilentStop);
  return false;
}

// Looks at batch mode alone and not at the question flag; a caller that wants the flag respected
// tests it before the call.
void tell(const std::string& text) {
  if (batchMode()) return;
  (void)ui::messageBoxFor(nullptr, "MSG_EXCLAMATION", text, ui::defaultAnswerOf("MSG_EXCLAMATION"));
}

bool isTextSeries(const series& s) { return dynamic_cast<const seriesAlpha*>(&s) != nullptr; }

// reorderPage and StructureSnapshot cast to series without a further check once this has returned
// true, so the test must keep covering the null pointer and the type.
bool isPlainNumeric(const object* o) {
  const auto* s = dynamic_cast<const series*>(o);
  return s != nullptr && !isTextSeries(*s) && s->kind() == serieskind::kNumeric &&
         s->valueKind() == typecode::kSeries;
}

// The display format decides here and not the values: a numeric series with a date format counts
// as dates whatever numbers it holds, and one without a format record does not.
bool displaysDates(const series& s) {
  const auto* record = const_cast<series&>(s).displayFormatRecord();
  return record != nullptr && isDateFormatWord(record->numberWord);
}

std::string textAt(const seriesAlpha& s, int32_t obs) {
  const char* cell = s.cellAddress(obs);
  if (cell == nullptr) return {};
  // The cell width bounds the search for the terminating zero, so a text that fills its cell is
  // not read past the end. A negative width counts as 0 and gives an empty text.
  return {cell, strnlen(cell, static_cast<size_t>(std::max(s.cellWidth(), 0)))};
}

// The result is a separate list, which lets restore delete objects of the page while it walks over
// them.
std::vector<object*> pageObjects(workfile& page) {
  std::vector<object*> out;
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) out.push_back(list.at(i));
  return out;
}

void deleteObject(workfile& page, nobject* o) {
  if (o == nullptr) return;
  // Opened before the deletion because restore deletes objects while the error that made the
  // structuring fail still has to be reported.
  const ThreadErrorScope keep;
  (void)page.changeObjectName(*o, nullptr, true, nullptr);
}

// The proposal may already be taken, so the series can end up with another name. Callers read the
// name back from the result and do not assume the proposal.
series* newNumericSeries(workfile& page, const std::string& proposal) {
  const vstring name(page.uniqueNameFor(vstring(proposal.c_str()), true));
  return series::constructNamed(name, true, true, serieskind::kNumeric);
}

// Observation i of every data series of the page takes the value of
// observation order[i].
void reorderPage(workfile& page, const std::vector<int32_t>& order) {
  // The order must be a permutation of the page's observations. The indexes are not checked, and a
  // repeated one would copy one observation twice and lose another.
  const auto n = static_cast<int32_t>(order.size());
  series::PageSortScope writable;
  for (object* o : pageObjects(page)) {
    if (page.isConstantSeries(o)) continue;
    if (auto* alpha = dynamic_cast<seriesAlpha*>(o)) {
      if (alpha->kind() != serieskind::kAlpha || alpha->obsCount() != n) continue;
      std::vector<std::string> before;
      before.reserve(order.size());
      for (int32_t i = 0; i < n; ++i) before.push_back(textAt(*alpha, i));
      for (int32_t i = 0; i < n; ++i) (void)alpha->setTextAt(i, before[static_cast<size_t>(order[i])], true);
      alpha->touch();
      continue;
    }
    if (!isPlainNumeric(o)) continue;
    auto* s = static_cast<series*>(o);
    std::span<double> values = s->elementSpan();
    if (static_cast<int32_t>(values.size()) != n) continue;
    // The old values are copied first, because writing in place would overwrite sources that later
    // observations still need. With order 2, 0, 1 the values 10, 20, 30 become 30, 10, 20.
    const std::vector<double> before(values.begin(), values.end());
    for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = before[static_cast<size_t>(order[i])];
    s->touch();
  }
  page.touch();
}

// Sets the page's observation count, keeping the first observations.
bool setPageCount(workfile& page, int32_t count) {
  if (count == page.obsCount()) return true;
  // The label of observation 0 stays the start of the page, so growing and cutting both happen at
  // the end. Observations that are to go must therefore be moved last before the call.
  const vstring first(page.range().obsLabel(0));
  return page.resize(first, count) == 1;
}

// The date identifier is the innermost member; its values as date numbers.
std::vector<double> valuesOf(const series& s) {
  std::vector<double> out(static_cast<size_t>(s.obsCount()));
  for (int32_t i = 0; i < s.obsCount(); ++i) out[static_cast<size_t>(i)] = s.valueAt(i);
  return out;
}

}  // namespace

// Blanks separate words only outside parentheses, so "A X( -1 ) B" gives the three words "A", "X(
// -1 )" and "B". A closing parenthesis without an opening one is an ordinary character, and an
// unclosed opening one takes the rest of the text into its word.
std::vector<std::string> structureWords(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    const size_t start = i;
    int32_t depth = 0;
    while (i < text.size() && (depth > 0 || std::isspace(static_cast<unsigned char>(text[i])) == 0)) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && depth > 0) --depth;
      ++i;
    }
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// What a page held before it was structured, so that a failure can put it
// back: values of every data series, range, count, current sample and the
// structure with its identifiers.
class StructureSnapshot {
 public:
  explicit StructureSnapshot(workfile& page) : page_(page), range_(page.range()) {
    sample_ = page.currentSample();
    sampleText_ = page.currentSampleText();
    for (object* o : pageObjects(page)) {
      // All objects are remembered, also those whose values are not saved, since isNew takes
      // anything absent from this set as created later and restore deletes it.
      objects_.insert(o);
      if (auto* alpha = dynamic_cast<seriesAlpha*>(o)) {
        Saved saved{alpha, true, {}, {}};
        for (int32_t i = 0; i < alpha->obsCount(); ++i) saved.texts.push_back(textAt(*alpha, i));
        values_.push_back(std::move(saved));
      } else if (isPlainNumeric(o)) {
        auto* s = static_cast<series*>(o);
        const std::span<double> v = s->elementSpan();
        values_.push_back(Saved{s, false, std::vector<double>(v.begin(), v.end()), {}});
      }
    }
    const WFStructure& st = page.structure();
    calendar_ = st.calendar_;
    dates_ = {st.firstDate_, st.latestStart_, st.earliestEnd_, st.lastDate_};
    indexed_ = st.indexed_;
    undated_ = st.undated_;
    if (st.indexed_ != 0 && st.irregular_ != nullptr) {
      const WFIrregular& ids = *st.irregular_;
      // Slots count from the innermost identifier while setIdentifiers takes the list from the
      // outermost, so the walk runs backwards. With three identifiers and the date in slot 0,
      // dateSlot_ becomes 2, and restore turns it back with 3 - 1 - 2 = 0.
      for (int32_t slot = ids.idCount() - 1; slot >= 0; --slot)
        ids_.push_back(dynamic_cast<nobject*>(ids.idSeries(slot)));
      dateSlot_ = ids.dateIdSlot() < 0 ? -1 : ids.idCount() - 1 - ids.dateIdSlot();
    }
  }
  StructureSnapshot(const StructureSnapshot&) = delete;
  StructureSnapshot& operator=(const StructureSnapshot&) = delete;

  bool isNew(const object* o) const { return objects_.count(o) == 0; }

  // Puts the page back; the first error stays the one reported.
  void restore() {
    const ThreadErrorScope keep;
    WFStructure& st = page_.structure();
    // The structure lets go of its identifiers before the loop below deletes new series, as some
    // of those may be identifiers at this point.
    st.removeIdentifiers(false, false);
    for (object* o : pageObjects(page_)) {
      if (isNew(o)) deleteObject(page_, dynamic_cast<nobject*>(o));
    }
    (void)setPageCount(page_, range_.obsCount());
    // An error raised while undoing must not stop the steps that follow. The scope opened at the
    // top looks after the error that is to be reported.
    threadErrorClear();
    page_.setRange(range_);
    series::PageSortScope writable;
    for (Saved& saved : values_) {
      if (saved.alpha) {
        auto* alpha = static_cast<seriesAlpha*>(saved.s);
        // Both kinds of copy stop at the shorter of the saved and the present length, so a page
        // whose count could not be put back is not written past its end.
        for (size_t i = 0; i < saved.texts.size() && static_cast<int32_t>(i) < alpha->obsCount(); ++i)
          (void)alpha->setTextAt(static_cast<int32_t>(i), saved.texts[i], true);
      } else {
        const std::span<double> v = saved.s->elementSpan();
        std::copy_n(saved.numbers.begin(), std::min(saved.numbers.size(), v.size()), v.begin());
      }
      saved.s->touch();
    }
    threadErrorClear();
    // The fields are written directly, because setDateCalendar would work out a range from the
    // date identifier and replace the one restored above.
    st.calendar_ = calendar_;
    st.firstDate_ = dates_[0];
    st.latestStart_ = dates_[1];
    st.earliestEnd_ = dates_[2];
    st.lastDate_ = dates_[3];
    st.undated_ = undated_;
    if (indexed_ != 0 && !ids_.empty()) {
      WFIrregular& ids = st.ensureIrregular();
      if (ids.setIdentifiers(ids_, dateSlot_ < 0 ? -1 : static_cast<int32_t>(ids_.size()) - 1 - dateSlot_) &&
          ids.buildPanelIndex()) {
        st.setIndexed(true);
        (void)ids.checkRegularSections();
      } else {
        // When the saved identifiers cannot be bound or indexed again, the page ends up without
        // identifiers; it must not be marked as indexed with no index behind it.
        st.irregular_.reset();
        st.setIndexed(false);
      }
    }
    threadErrorClear();
    // The sample comes after the range and the identifiers, since removing the identifiers above
    // also reset the range and refreshed the current sample.
    page_.setCurrentSample(sample_, sampleText_);
    st.stamp_.stampNow();
    page_.touch();
  }

 private:
  // One series with its old content. The alpha flag says which of numbers and texts is filled, and
  // it also decides the cast in restore.
  struct Saved {
    series* s = nullptr;
    bool alpha = false;
    std::vector<double> numbers;
    std::vector<std::string> texts;
  };
  // The page is held by reference and its objects by plain pointers: the snapshot owns none of
  // them and must not outlive the page.
  workfile& page_;
  vsample range_;
  nobject* sample_ = nullptr;
  vstring sampleText_;
  std::vector<Saved> values_;
  std::set<const object*> objects_;
  FrequencyCalendar calendar_;
  std::array<DatePair, 4> dates_{};
  int32_t indexed_ = 0;
  int32_t undated_ = 0;
  std::vector<nobject*> ids_;
  // The date's place in ids_, counted from the outermost identifier, or -1 without a date. This is
  // the reverse of the structure's own slot numbers.
  int32_t dateSlot_ = -1;
};

IdStructureOptions IdStructureOptions::fromWords(std::span<const std::string> words) {
  IdStructureOptions options;
  // Case and outer blanks do not matter, but the word must match whole. An unknown word is passed
  // over without an error, so a misspelt option simply has no effect.
  for (const std::string& w : words) {
    const std::string word = asciiUpperCopy(trimmedView(w, BlankSet::kCSpace));
    if (word == "DROPNA") options.dropNA = true;
    if (word == "DROPBAD") options.dropBad = true;
    if (word == "CREATE" || word == "CREATEID") options.createId = true;
  }
  return options;
}

bool structureQuestionsEnabled() { return questionsOn; }
void setStructureQuestionsEnabled(bool enabled) { questionsOn = enabled; }

void normaliseBoundTexts(std::string& start, std::string& end, bool& starts, bool& ends) {
  start = asciiUpperCopy(trimmedView(start, BlankSet::kCSpace));
  end = asciiUpperCopy(trimmedView(end, BlankSet::kCSpace));
  if (start.empty()) start = "@FIRST";
  if (end.empty()) end = "@LAST";
  // A flag that is already set turns the text into its ALL form and keeps the rest: with starts
  // true, "@FIRST+2" becomes "@FIRSTALL+2", since substr(6) leaves "+2". A text that has the ALL
  // form already is excluded, or ALL would be added twice.
  if (starts && start.starts_with("@FIRST") && !start.starts_with("@FIRSTALL"))
    start = "@FIRSTALL" + start.substr(6);
  if (ends && end.starts_with("@LAST") && !end.starts_with("@LASTALL")) end = "@LASTALL" + end.substr(5);
  auto ownBound = [](const std::string& text) {
    return (text.starts_with("@FIRST") && !text.starts_with("@FIRSTALL")) ||
           (text.starts_with("@LAST") && !text.starts_with("@LASTALL"));
  };
  // This has to follow the rewriting above. In the other order a plain "@FIRST" given with starts
  // false would first set the flag and then be turned into "@FIRSTALL".
  if (ownBound(start)) starts = true;
  if (ownBound(end)) ends = true;
}

// ---------------------------------------------------------------------------
// The date specification.

namespace {

// A page series by a list word; a lagged word (NAME(-1)) gives its name and
// offset.
series* memberSeries(workfile& page, const std::string& word, int32_t& lag) {
  lag = 0;
  std::string name = word;
  const size_t open = word.find('(');
  if (open != std::string::npos) {
    name = word.substr(0, open);
    // Without a closing parenthesis the lag is read to the end of the word. Text that does not
    // begin with a number gives lag 0, so "X(-1)" is series X with lag -1 and "X(A)" is X
    // unlagged.
    const size_t close = word.find(')', open);
    const std::string inside =
        word.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    char* endp = nullptr;
    lag = static_cast<int32_t>(std::strtol(inside.c_str(), &endp, 10));
    if (endp == inside.c_str()) lag = 0;
  }
  nobject* found = page.findObject(vstring(name.c_str()), 0, false);
  return dynamic_cast<series*>(found);
}

// A value holds whole days only (1), fractions of a day only (2), or
// neither (0).
int32_t dayKind(const series& s) {
  bool whole = true, fraction = true, any = false;
  for (int32_t i = 0; i < s.obsCount(); ++i) {
    const double v = s.valueAt(i);
    if (isNA(v)) continue;
    any = true;
    if (v != std::floor(v)) whole = false;
    if (v < 0 || v >= 1) fraction = false;
  }
  // Missing values do not count, and a series with nothing else is neither kind. A series of zeros
  // passes both tests and comes out as whole days, because that test is asked first.
  if (!any) return 0;
  return whole ? 1 : (fraction ? 2 : 0);
}

// Missing values are passed over, so a series made up entirely of them also gives true;
// validateIdentifierSeries refuses such a date later.
bool valuesAreDates(const series& s) {
  for (int32_t i = 0; i < s.obsCount(); ++i) {
    const double v = s.valueAt(i);
    if (isNA(v)) continue;
    if (dateToDayAndMillis(v).isNA()) return false;
  }
  return true;
}

// A new date series with the member's values shifted by its lag.
series* copiedDates(workfile& page, const series& member, int32_t lag) {
  series* out = newNumericSeries(page, "DATEID");
  if (out == nullptr) return nullptr;
  for (int32_t i = 0; i < out->obsCount(); ++i) {
    // placeholder
    const int32_t from = i + lag;
    (void)out->setValueAt(i, from >= 0 && from < member.obsCount() ? member.valueAt(from) : NA);
  }
  out->displayFormatRecord()->numberWord = const_cast<series&>(member).displayFormatRecord()->numberWord;
  return out;
}

}  // namespace

// Tries the readings in turn: one series displayed as dates, a day series plus a time series, date
// parts joined by dateSeriesFromList, and last a single numeric series whose values convert to
// dates. On success created says whether name is a new series, which the caller may delete once it
// is not needed. An empty text matches no reading and fails.
bool resolveDateSpecification(workfile& page, const std::string& text, std::string& name, bool& created) {
  name.clear();
  created = false;
  const std::string upper = asciiUpperCopy(trimmedView(text, BlankSet::kCSpace));
  const std::vector<std::string> list = structureWords(upper);
  std::vector<series*> members;
  std::vector<int32_t> lags;
  for (const std::string& w : list) {
    int32_t lag = 0;
    series* s = memberSeries(page, w, lag);
    if (s == nullptr) {
      threadErrorSetWithTexts(kDateSpecificationError, vstring(), vstring(w.c_str()));
      return false;
    }
    members.push_back(s);
    lags.push_back(lag);
  }
  if (members.size() == 1 && !isTextSeries(*members[0]) && displaysDates(*members[0])) {
    // An unlagged ordinary series serves as it is. A lagged one, or one of another kind, is copied
    // so that the identifier is a stored series with values of its own.
    if (lags[0] == 0 && members[0]->kind() == serieskind::kNumeric) {
      name = members[0]->name();
      return true;
    }
    series* copy = copiedDates(page, *members[0], lags[0]);
    if (copy == nullptr) return false;
    name = copy->name();
    created = true;
    return true;
  }
  if (members.size() == 2 && !isTextSeries(*members[0]) && !isTextSeries(*members[1]) &&
      displaysDates(*members[0]) && displaysDates(*members[1])) {
    const int32_t k0 = dayKind(*members[0]);
    const int32_t k1 = dayKind(*members[1]);
    // The two may come in either order, and each has had its own lag applied. Day 738000 and 0.25
    // add up to 738000.25, a quarter of the way through that day; a missing part makes the sum
    // missing.
    if ((k0 == 1 && k1 == 2) || (k0 == 2 && k1 == 1)) {
      series* sum = newNumericSeries(page, "DATEID");
      if (sum == nullptr) return false;
      for (int32_t i = 0; i < sum->obsCount(); ++i) {
        const int32_t a = i + lags[0], b = i + lags[1];
        const double x = a >= 0 && a < members[0]->obsCount() ? members[0]->valueAt(a) : NA;
        const double y = b >= 0 && b < members[1]->obsCount() ? members[1]->valueAt(b) : NA;
        (void)sum->setValueAt(i, isNA(x) || isNA(y) ? NA : x + y);
      }
      initDateFormatWord(sum->displayFormatRecord()->numberWord);
      name = sum->name();
      created = true;
      return true;
    }
  }
  if (!members.empty()) {
    std::vector<const series*> constMembers(members.begin(), members.end());
    if (series* built = dateSeriesFromList(constMembers, vstring("DATEID"), 0.9, false)) {
      name = built->name();
      created = true;
      return true;
    }
    // Failing to join the members as date parts is not final. Its error is cleared, as the last
    // reading below may still succeed and must not leave an error pending.
    threadErrorClear();
  }
  if (members.size() != 1 || isTextSeries(*members[0])) {
    threadErrorSet(kDateSpecificationError);
    return false;
  }
  // A single numeric series without a date format is what reaches this test, so the values
  // themselves have to show that they can be dates.
  if (!valuesAreDates(*members[0])) {
    threadErrorSet(kDateSpecificationError);
    return false;
  }
  if (lags[0] == 0 && members[0]->kind() == serieskind::kNumeric) {
    name = members[0]->name();
    return true;
  }
  series* copy = copiedDates(page, *members[0], lags[0]);
  if (copy == nullptr) return false;
  name = copy->name();
  created = true;
  return true;
}

// ---------------------------------------------------------------------------
// Validation.

namespace {

std::string dateText(double v) {
  const vstring& text = formatDateTime(dateToDayAndMillis(v));
  return text.text();
}

// Removes the marked observations: they go last and the page is cut.
bool removeMarked(workfile& page, const std::vector<uint8_t>& marked) {
  const auto n = static_cast<int32_t>(marked.size());
  const auto k = static_cast<int32_t>(std::count(marked.begin(), marked.end(), uint8_t{1}));
  if (k == 0) return true;
  // A page must keep at least one observation, so a request that marks them all is an error and
  // not a question.
  if (k == n) {
    threadErrorSet(kTooManyToRemoveError);
    return false;
  }
  if (!askToContinue(std::to_string(k) + " of the workfile's " + std::to_string(n) +
                     " observations will be deleted and can not be recovered.\n\nAre you sure?")) {
    return false;
  }
  // The identifiers go after the question, so that a refusal leaves them alone, and before the
  // reordering, because their index describes the old order.
  page.structure().removeIdentifiers(false, false);
  // Two passes keep the relative order within the kept and within the removed observations. Marks
  // 0, 1, 0, 1 give the order 0, 2, 1, 3, and the page is then cut to its first two.
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i)
    if (marked[static_cast<size_t>(i)] == 0) order.push_back(i);
  for (int32_t i = 0; i < n; ++i)
    if (marked[static_cast<size_t>(i)] != 0) order.push_back(i);
  reorderPage(page, order);
  return setPageCount(page, n - k);
}

// The NA (numeric) or blank (text) identifier question of step 6: 1 yes,
// 0 no, -1 cancelled.
int32_t askAboutMissing(bool text, const IdStructureOptions& options) {
  // Without questions DROPNA decides, for blank texts as well as for NA. When it is not given, the
  // observations stay and the missing value forms a group of its own.
  if (!mayAsk()) return options.dropNA ? 1 : 0;
  const std::string question =
      text ? "Cross-section index contains blank strings. If left in the workfile, blank string will be a "
             "cross-section group.\n\nRemove observations containing blank strings?"
           : "Cross-section index has NA's. If left in the workfile, NA will be a cross-section "
             "group.\n\nRemove observations containing NA?";
  const std::string_view style = "MSG_QUESTION_YNC";
  const int32_t answer = ui::messageBoxFor(nullptr, style, question, ui::defaultAnswerOf(style));
  if (answer == ui::kAnswerYes) return 1;
  if (answer == ui::kAnswerNo) return 0;
  return -1;
}

}  // namespace

// Fills list from the outermost to the innermost identifier and may shorten the page, so callers
// must read the observation count again afterwards. When recodeIntegers comes back true, the
// values of the date series have been rewritten in place and a calendar chosen for the old values
// no longer applies.
bool validateIdentifierSeries(workfile& page, const std::string& idText, std::vector<series*>& list,
                              const std::string& dateName, const IdStructureOptions& options,
                              bool& recodeIntegers) {
  recodeIntegers = false;
  list.clear();
  const std::vector<std::string> names =
      structureWords(asciiUpperCopy(trimmedView(idText, BlankSet::kCSpace)));
  for (const std::string& w : names) {
    // Identifiers are bound as stored series, so a lag is refused here. A lagged date gets through
    // because resolveDateSpecification has already replaced it by the name of a copy.
    if (w.find('(') != std::string::npos) {
      threadErrorSet(errorcode::kLagsInIndex);
      return false;
    }
  }
  // The date's name is part of the text by now and counts as well: eight identifiers in all pass,
  // nine do not.
  if (names.size() >= 9) {
    threadErrorSet(kTooManyDimensionsError);
    return false;
  }
  for (const std::string& w : names) {
    nobject* found = page.findObject(vstring(w.c_str()), 0, true);
    if (threadErrorPending()) return false;
    auto* s = dynamic_cast<series*>(found);
    if (s == nullptr) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(w.c_str()), vstring("is not a series"));
      return false;
    }
    list.push_back(s);
  }
  const int32_t n = page.obsCount();
  // The scans below only mark observations, and removeMarked takes them out together at the end.
  // Until then the indexes stay valid, and the user confirms one total.
  std::vector<uint8_t> marked(static_cast<size_t>(n), 0);
  series* date = nullptr;
  if (!dateName.empty()) {
    const std::string upperDate = asciiUpperCopy(trimmedView(dateName, BlankSet::kCSpace));
    auto isDate = [&](const series* s) {
      return asciiUpperCopy(trimmedView(s->name(), BlankSet::kCSpace)) == upperDate;
    };
    if (!list.empty() && isDate(list.back())) {
      date = list.back();
    } else {
      nobject* found = page.findObject(vstring(upperDate.c_str()), 0, true);
      if (threadErrorPending()) return false;
      date = dynamic_cast<series*>(found);
    }
    // The date may stand in the last place and nowhere else, so the search leaves that entry out.
    // The empty list needs its own case, as there is nothing before its end to step back to.
    const bool elsewhere = std::any_of(list.begin(), list.empty() ? list.end() : list.end() - 1, isDate);
    if (date != nullptr && isTextSeries(*date)) {
      threadErrorSet(kAlphaDateError);
      return false;
    }
    if (date == nullptr || list.empty() || list.back() != date || elsewhere) {
      threadErrorSet(kDateNotInnerError);
      return false;
    }
    // The date scan.
    int32_t missing = 0, invalid = 0;
    bool integers = true, started = false;
    double low = 0, high = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double v = date->valueAt(i);
      if (isNA(v)) {
        ++missing;
        marked[static_cast<size_t>(i)] = 1;
        continue;
      }
      if (dateToDayAndMillis(v).isNA()) {
        ++invalid;
        marked[static_cast<size_t>(i)] = 1;
        continue;
      }
      if (!started) {
        low = high = v;
        started = true;
      } else {
        low = std::min(low, v);
        high = std::max(high, v);
      }
      if (v < 0 || v > kLargestWholeDate || v != std::floor(v)) integers = false;
    }
    if (missing == n) {
      threadErrorSet(kDateIndexNAError);
      return false;
    }
    if (missing + invalid == n) {
      threadErrorSet(kDateIndexInvalidError);
      return false;
    }
    if (missing + invalid > 0) {
      // Without questions each kind of bad date needs its own option, DROPNA for missing and
      // DROPBAD for invalid ones. With questions a single answer covers both.
      if (batchMode() || !questionsOn) {
        if (missing > 0 && !options.dropNA) {
          threadErrorSet(kDateIndexNAError);
          return false;
        }
        if (invalid > 0 && !options.dropBad) {
          threadErrorSet(kDateIndexInvalidError);
          return false;
        }
      } else {
        std::string question = "Date series has ";
        if (missing > 0) question += std::to_string(missing) + " NA" + (missing > 1 ? "'s" : "");
        if (invalid > 0)
          question += std::string(missing > 0 ? " and " : "") + std::to_string(invalid) + " invalid dates";
        question += ".\n\nRemove these observations and continue?";
        if (!askToContinue(question)) return false;
      }
    }
    // At least one valid date exists here, since the returns above cover a series with none, so
    // low and high hold real values.
    const DatePair lowDate = dateToDayAndMillis(low);
    const DatePair highDate = dateToDayAndMillis(high);
    // The lowest date decides, together with all valid values being whole numbers: a series of 1
    // to 50 is taken as integers, not as days of the first year. Without questions the recoding
    // goes ahead.
    if (integers && lowDate.day < kDay10000101) {
      if (mayAsk()) {
        if (!askToContinue(
                "Date series appears to be a set of integers.\n\n Would you like to recode this as an "
                "integer date series?")) {
          return false;
        }
      }
      recodeIntegers = true;
    } else if (mayAsk()) {
      // Values with day 0 at both ends are plain times of day and are exempt from the range
      // question.
      const bool timeOnly = lowDate.day == 0 && highDate.day == 0;
      const bool outside = !isDateInSupportedRange(lowDate) || !isDateInSupportedRange(highDate);
      const bool hasDay = lowDate.day != 0 || highDate.day != 0;
      if (!timeOnly && outside && hasDay &&
          !askToContinue("Date series ranges from " + dateText(low) + " to " + dateText(high) +
                         ".\n\nAre you sure this is a valid date series?")) {
        return false;
      }
    }
  }
  // Missing identifiers other than the date.
  bool askedNumbers = false, askedTexts = false;
  bool dropNumbers = false, dropTexts = false;
  for (series* s : list) {
    if (s == date) continue;
    const bool text = isTextSeries(*s);
    // One question is asked for numeric identifiers and one for texts. The references let the
    // first answer hold for all later series of the same type.
    bool& asked = text ? askedTexts : askedNumbers;
    bool& drop = text ? dropTexts : dropNumbers;
    for (int32_t i = 0; i < n; ++i) {
      // An observation that is going anyway is skipped, so a missing value in it raises no
      // question.
      if (marked[static_cast<size_t>(i)] != 0) continue;
      const bool missing = text ? textAt(*static_cast<seriesAlpha*>(s), i).empty() : isNA(s->valueAt(i));
      if (!missing) continue;
      if (!asked) {
        asked = true;
        const int32_t answer = askAboutMissing(text, options);
        if (answer < 0) {
          threadErrorSet(errorcode::kSilentStop);
          return false;
        }
        drop = answer == 1;
      }
      if (!drop) break;
      marked[static_cast<size_t>(i)] = 1;
    }
  }
  if (!removeMarked(page, marked)) return false;
  if (threadErrorPending()) return false;
  // The recoding follows the removal, so the span is taken from the series at its final length and
  // invalid dates are gone from it. A number that yields no date becomes NA.
  if (recodeIntegers && date != nullptr) {
    series::PageSortScope writable;
    const std::span<double> values = date->elementSpan();
    for (double& v : values) {
      if (isNA(v)) continue;
      DatePair d;
      if (dateFromNumericCode(d.day, d.ms, datecode::kTimeWithoutDay, static_cast<int32_t>(std::floor(v)), 0,
                              0, false)) {
        v = datePairToNumber(d);
      } else {
        v = NA;
      }
    }
    date->touch();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Nesting, uniqueness and the calendar.

namespace {

void addKey(MultiKeySort& sort, const series& s) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&s)) {
    sort.addAlphaKey(*alpha, false, kTiesByEntry);
  } else {
    sort.addVector(s, false, kTiesByEntry);
  }
}

void sortByList(MultiKeySort& sort, std::span<series* const> list, int32_t n) {
  sort.reset(n, false);
  for (series* s : list) addKey(sort, *s);
  // Equal entries stay in observation order, which makes the result repeatable and gives the
  // CELLID numbers below their order within a group.
  sort.orderTiesByIndex();
}

}  // namespace

// Leaves sort ordered by the final list, as resizeForStructure needs it. When a CELLID series is
// added, list grows by one and dated, starts and ends are switched off, so the caller must go on
// with the changed values. With detect set, calendar is filled from the dates.
bool checkPanelIdentifiers(workfile& page, MultiKeySort& sort, std::vector<series*>& list, bool& dated,
                           bool& starts, bool& ends, FrequencyCalendar& calendar, bool detect,
                           const IdStructureOptions& options) {
  const int32_t n = page.obsCount();
  sort.reset(n, false);
  bool nestedInLater = false, nestedInEarlier = false;
  int32_t which = -1;
  const bool unique = findNestedIdentifiers(list, sort, nestedInLater, nestedInEarlier, which);
  if (threadErrorPending()) return false;
  const auto k = static_cast<int32_t>(list.size());
  if ((nestedInLater || nestedInEarlier) && which >= 0) {
    std::string detail = std::string(list[static_cast<size_t>(which)]->name()) + " is nested within ";
    if (nestedInLater) {
      // The other identifier can be named when there is just one candidate. With three
      // identifiers, number 1 can be nested in number 2 alone among the later ones, while number 0
      // has two candidates and gets the general wording.
      detail += which == k - 2 ? std::string(list[static_cast<size_t>(which + 1)]->name())
                               : "subsequent dimensions of the panel structure";
    } else {
      detail += which == 1 ? std::string(list[0]->name()) : "the previous dimensions of the panel structure";
    }
    threadErrorSetWithTexts(kIllegalPanelError, vstring(), vstring(detail.c_str()));
    return false;
  }
  // findNestedIdentifiers was handed the same sort object, so the order by the whole list is set
  // up again before runs are counted or entries read.
  sortByList(sort, list, n);
  if (!unique) {
    // A run at level 0 is one combination of all identifiers, so 10 observations in 8 runs mean 2
    // duplicates.
    const int32_t duplicates = n - sort.runCount(0);
    if (!options.createId) {
      // Tested separately because askToContinue takes a missing user for a yes, and a new
      // dimension must not appear in a batch run that did not ask for it.
      if (!mayAsk()) {
        threadErrorSet(kNotUniqueError);
        return false;
      }
      if (!askToContinue("Indicies do not uniquely identify observations.\n" + std::to_string(duplicates) +
                         (dated ? " duplicate date(s) " : " duplicate(s) ") +
                         "found.\n\nCreate CELLID series to identify observations?") ||
          !askToContinue("Adding CELLID as the inner index will create a " + std::to_string(k + 1) +
                         " dimension unbalanced undated panel.\n\nAre you sure you wish to continue?")) {
        return false;
      }
    }
    if (k + 1 > kMaxIdentifiers) {
      threadErrorSet(kTooManyDimensionsError);
      return false;
    }
    series* cell = newNumericSeries(page, "CELLID");
    if (cell == nullptr) return false;
    cell->displayFormatRecord()->numberWord = kCellIdFormatWord;
    int32_t number = 0;
    for (int32_t p = 0; p < n; ++p) {
      // A break after the previous entry starts a new group, so groups of 3 and 2 observations are
      // numbered 1, 2, 3, 1, 2. The loop runs over sorted places, hence the write goes through
      // entryAt.
      number = p == 0 || sort.breakLevel(p - 1) > 0 ? 1 : number + 1;
      (void)cell->setValueAt(sort.entryAt(p), number);
    }
    if (threadErrorPending()) return false;
    // The cell number is now the innermost identifier, a place that a date must hold to count as
    // one, so the panel goes on as undated and without bounds of its own per group.
    dated = false;
    starts = ends = false;
    list.push_back(cell);
    sortByList(sort, list, n);
    return true;
  }
  if (!dated) return true;
  const std::vector<double> dates = valuesOf(*list.back());
  int64_t gaps = 0;
  if (detect) {
    bool regular = false;
    int32_t duplicates = 0, gaps32 = 0, minStep = 0, maxStep = 0;
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::vector<uint8_t> levels(static_cast<size_t>(n), 0);
    for (int32_t p = 0; p < n; ++p) {
      order[static_cast<size_t>(p)] = sort.entryAt(p);
      // The level tells how the entry differs from the one before it in the sort. The first entry
      // has none before it and gets 0, and a negative level is raised to 0 to fit the unsigned
      // type.
      levels[static_cast<size_t>(p)] =
          static_cast<uint8_t>(p == 0 ? 0 : std::max<int8_t>(sort.breakLevel(p - 1), 0));
    }
    (void)calendar.detectFromDates(n, dates.data(), order.data(), levels.data(), regular, duplicates, gaps32,
                                   minStep, maxStep);
    // Of the findings, the gap count alone is used here. A calendar left without a usable
    // frequency is no error yet, because setDateCalendar has its own way of dealing with one.
    gaps = gaps32;
  } else {
    int32_t duplicates = 0;
    bool periodStarts = true;
    // Different dates can still share a period of a given calendar: 3 May and 17 May are distinct
    // values but the same month. The uniqueness test above does not see this.
    if (!countDateDuplicatesAndGaps(duplicates, gaps, periodStarts, dates, sort, calendar) ||
        duplicates > 0) {
      threadErrorSet(kDuplicateDatesError);
      return false;
    }
  }
  // Gaps are worth a question once they reach the number of observations, for example 100 gaps on
  // a page of 100. Without questions the structuring goes on.
  if (gaps >= n && !askToContinue("There are " + std::to_string(gaps) +
                                  " gaps in the data when the selected frequency is applied.\n\nContinue?")) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Resizing for the bounds.

namespace {

// Places the observations along the innermost identifier, either as calendar positions or, in rank
// mode, as ranks among its distinct values. The starting low of 0 and high of -1 stand for an
// empty span.
struct Positions {
  std::vector<int32_t> of;  // per observation
  int32_t low = 0;
  int32_t high = -1;
  bool rankMode = false;
  // Rank mode: one observation per rank, and the date positions of the
  // earliest and latest value when the values are dates.
  std::vector<int32_t> obsOfRank;
};

Positions positionsOf(const std::vector<series*>& list, const FrequencyCalendar* calendar,
                      const MultiKeySort& sort, bool noRegular) {
  Positions out;
  const series& inner = *list.back();
  const int32_t n = inner.obsCount();
  out.of.assign(static_cast<size_t>(n), kNoPosition);
  const bool singleGroup = sort.keyCount() <= 1 || sort.runCount(1) <= 1;
  // A single group keeps its calendar positions even when noRegular is set; that flag changes the
  // scale for panels of several groups only. Without a calendar there is nothing but ranks to go
  // by.
  out.rankMode = calendar == nullptr || (!singleGroup && noRegular);
  if (!out.rankMode) {
    bool any = false;
    for (int32_t i = 0; i < n; ++i) {
      const double v = inner.valueAt(i);
      if (isNA(v)) continue;
      bool skipped = false;
      const int32_t p = calendar->dateToIndex(dateToDayAndMillis(v), false, &skipped);
      // A date that the calendar skips is treated like a missing one: it keeps kNoPosition and
      // does not widen the span from low to high.
      if (skipped) continue;
      out.of[static_cast<size_t>(i)] = p;
      out.low = any ? std::min(out.low, p) : p;
      out.high = any ? std::max(out.high, p) : p;
      any = true;
    }
    return out;
  }
  // Ranks of the innermost identifier's distinct values.
  MultiKeySort byValue;
  if (list.size() == 1 && calendar == nullptr) {
    // A single identifier is unique, so each observation is its own rank;
    // the ranks follow the page's sort, which is the observation order once
    // the page is sorted and keeps an unsorted page from looking emptied.
    for (int32_t p = 0; p < n; ++p) {
      out.obsOfRank.push_back(sort.entryAt(p));
      out.of[static_cast<size_t>(sort.entryAt(p))] = p;
    }
    out.low = 0;
    out.high = n - 1;
    return out;
  }
  {
    byValue.reset(n, false);
    addKey(byValue, inner);
    byValue.orderTiesByIndex();
  }
  int32_t rank = -1;
  for (int32_t p = 0; p < n; ++p) {
    // Equal neighbours share a rank, so the sorted values 5, 5, 7, 9 get 0, 0, 1, 2. The first
    // observation of each rank is kept so that the value can be read back from the rank.
    if (p == 0 || byValue.breakLevel(p - 1) > 0) {
      ++rank;
      out.obsOfRank.push_back(byValue.entryAt(p));
    }
    out.of[static_cast<size_t>(byValue.entryAt(p))] = rank;
  }
  out.low = 0;
  out.high = rank;
  return out;
}

// In rank mode with a calendar an explicit date bound becomes a rank.
void dateBoundToRank(StructureBound& bound, bool isEnd, const Positions& pos, const series& inner,
                     const FrequencyCalendar& calendar) {
  if (bound.kind != boundkind::kDate || pos.obsOfRank.empty()) return;
  auto positionOfRank = [&](int32_t r) {
    return calendar.dateToIndex(dateToDayAndMillis(inner.valueAt(pos.obsOfRank[static_cast<size_t>(r)])),
                                false);
  };
  const auto k = static_cast<int32_t>(pos.obsOfRank.size());
  const int32_t earliest = positionOfRank(0);
  const int32_t latest = positionOfRank(k - 1);
  if (!isEnd) {
    // A start before the first date keeps its distance in calendar periods as a negative rank:
    // with the earliest date at position 10, a start at 7 becomes -3.
    if (bound.offset < earliest) {
      bound.offset = bound.offset - earliest;
    } else {
      // The start moves up to the first rank at or after it. For ranks at positions 10, 12 and 15
      // a start at 13 gives rank 2.
      int32_t before = 0;
      while (before < k && positionOfRank(before) < bound.offset) ++before;
      bound.offset = before;
    }
  } else if (bound.offset > latest) {
    // An end past the last date counts on from the last rank: with ranks at 10, 12 and 15, an end
    // at 17 becomes 17 - 15 + 3 - 1 = 4, two beyond rank 2.
    bound.offset = bound.offset - latest + k - 1;
  } else {
    // The end moves down to the last rank at or before it, so with the same three ranks an end at
    // 13 gives rank 1. An end before the first date leaves -1.
    int32_t r = -1;
    while (r + 1 < k && positionOfRank(r + 1) <= bound.offset) ++r;
    bound.offset = r;
  }
}

}  // namespace

// Expects sort to be ordered by list, as checkPanelIdentifiers leaves it. The plan, its limits and
// the question come before the first change, so a bad bound or a refusal at that stage leaves the
// page as it was.
bool resizeForStructure(workfile& page, std::vector<series*>& list, const FrequencyCalendar* calendar,
                        MultiKeySort& sort, StructureBound start, StructureBound end, ResizeFlags flags,
                        bool noRegular) {
  const int32_t n = page.obsCount();
  if (list.empty() || n < 1) return true;
  const Positions pos = positionsOf(list, calendar, sort, noRegular);
  const series& inner = *list.back();
  // The plan compares bounds with positions, so both must be on one scale. In rank mode a bound
  // given as a date still holds a calendar position and is converted first.
  if (pos.rankMode && calendar != nullptr) {
    dateBoundToRank(start, false, pos, inner, *calendar);
    dateBoundToRank(end, true, pos, inner, *calendar);
  }
  // Groups of the outer identifiers.
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) order[static_cast<size_t>(p)] = sort.entryAt(p);
  // Holds the sorted place of each group's last entry, not an observation number. A group is a run
  // of equal outer identifiers; with a single identifier the whole page is one group ending at n -
  // 1.
  std::vector<int32_t> groupLast;
  const int32_t groupLevel = 1;
  const int32_t groups = sort.keyCount() > 1 ? sort.runCount(groupLevel) : 1;
  // Each group's end is found from the one before, so the runs are walked once.
  for (int32_t g = 0; g < groups; ++g) {
    const int32_t previous = g == 0 ? -1 : groupLast.back();
    groupLast.push_back(sort.keyCount() > 1 ? sort.nthRunEndAfter(previous, groupLevel, 0) : n - 1);
  }
  const ResizePlan plan = planResize(order, groupLast, pos.of, pos.low, pos.high, start, end, flags);
  if (plan.boundOutOfRange) {
    threadErrorSet(kBadBoundError);
    return false;
  }
  if (!checkResizePlan(plan, n, calendar != nullptr, pos.low, pos.high, globalSettings().maxObservations))
    return false;
  if ((plan.inserted >= 1 || plan.removed >= 1) && !askToContinue(resizeQuestionText(plan))) return false;
  page.structure().removeIdentifiers(false, false);
  if (threadErrorPending()) return false;
  // When the count stays the same the page needs sorting at most, and a page already in order is
  // not rewritten at all.
  if (plan.inserted == 0 && plan.removed == 0) {
    if (!sort.isIdentityOrder()) reorderPage(page, order);
    return !threadErrorPending();
  }
  const ResizedOrder layout =
      buildResizedOrder(order, groupLast, pos.of, pos.low, pos.high, start, end, flags);
  const auto total = static_cast<int32_t>(layout.newOrder.size());
  // New observations are first added at the end and filled there; the reordering below brings them
  // to their places. On a page of 10, three new ones are observations 10 to 12 until then.
  if (plan.inserted >= 1) {
    if (!setPageCount(page, total)) return false;
    series::PageSortScope writable;
    for (size_t j = 0; j < layout.sourceOfNew.size(); ++j) {
      const int32_t obs = n + static_cast<int32_t>(j);
      const int32_t source = layout.sourceOfNew[j];
      const int32_t position = layout.positionOfNew[j];
      for (series* s : list) {
        // The outer identifiers are copied from the source observation. The innermost one differs
        // from observation to observation and is worked out from the position below.
        if (s == &inner) continue;
        if (auto* alpha = dynamic_cast<seriesAlpha*>(s)) {
          (void)alpha->setTextAt(obs, textAt(*alpha, source), true);
        } else {
          s->elementSpan()[static_cast<size_t>(obs)] = s->valueAt(source);
        }
      }
      double value = NA;
      // The calendar can be used without a test here, because positionsOf chooses rank mode
      // whenever there is none.
      if (!pos.rankMode) {
        value = datePairToNumber(calendar->indexToDate(position, false));
      } else if (position >= pos.low && position <= pos.high) {
        value = inner.valueAt(pos.obsOfRank[static_cast<size_t>(position)]);
      } else if (calendar != nullptr && !pos.obsOfRank.empty()) {
        const int32_t earliest =
            calendar->dateToIndex(dateToDayAndMillis(inner.valueAt(pos.obsOfRank.front())), false);
        const int32_t latest =
            calendar->dateToIndex(dateToDayAndMillis(inner.valueAt(pos.obsOfRank.back())), false);
        // Carries the distance beyond the known ranks back to the calendar, undoing
        // dateBoundToRank: rank -3 with low 0 and the earliest date at 10 gives position 7.
        // Without a calendar such a rank has no value and stays NA.
        const int32_t at = position < pos.low ? position - pos.low + earliest : position - pos.high + latest;
        value = datePairToNumber(calendar->indexToDate(at, false));
      }
      if (auto* alpha = dynamic_cast<seriesAlpha*>(const_cast<series*>(&inner))) {
        // A text can be taken over from a known rank but not continued past the last one, so
        // outside the span the cell is not written.
        if (position >= pos.low && position <= pos.high)
          (void)alpha->setTextAt(obs, textAt(*alpha, pos.obsOfRank[static_cast<size_t>(position)]), true);
      } else {
        const_cast<series&>(inner).elementSpan()[static_cast<size_t>(obs)] = value;
      }
    }
  }
  reorderPage(page, layout.newOrder);
  // The cut takes observations off the end, so it has to follow the reordering, which puts those
  // to be removed last.
  if (plan.removed >= 1 && !setPageCount(page, total - layout.removedCount)) return false;
  return !threadErrorPending();
}

bool resizeForStructureTexts(workfile& page, std::vector<series*>& list, bool dated,
                             const FrequencyCalendar* calendar, MultiKeySort& sort, const std::string& start,
                             const std::string& end, ResizeFlags flags, bool noRegular) {
  if (start.empty() || end.empty()) {
    threadErrorSet(errorcode::kStartOrEndMissing);
    return false;
  }
  StructureBound first, last;
  // An undated calendar counts as no calendar, so the bounds are then parsed without one and
  // resizeForStructure works with ranks.
  const FrequencyCalendar* usable =
      dated && calendar != nullptr && calendar->baseUnit() != 0 ? calendar : nullptr;
  if (!parseStructureBound(start, usable, false, first) || !parseStructureBound(end, usable, true, last))
    return false;
  return resizeForStructure(page, list, usable, sort, first, last, flags, noRegular);
}

// ---------------------------------------------------------------------------
// The structure's side.

void WFStructure::removeIdentifiers(bool deletePart, bool notify) {
  if (page_ == nullptr) return;
  // A page with neither identifiers nor dates has nothing to undo. A regular dated page has no
  // identifiers either but does go on, and loses its dates below.
  if (indexed_ == 0 && page_->range().frequency() == kUndatedCode) return;
  // Read before the flags are cleared, as it decides further down whether the identifier part is
  // dropped.
  const bool wasIndexed = indexed_ != 0;
  indexed_ = datedById_ = 0;
  if (irregular_ != nullptr) {
    WFIrregular& ids = *irregular_;
    std::vector<nobject*> owned;
    for (int32_t slot = 0; slot < ids.idCount(); ++slot) {
      auto* s = dynamic_cast<nobject*>(ids.idSeries(slot));
      if (s == nullptr) continue;
      s->setStateByte(0);
      if ((ids.idFlags(slot) & idflag::kOwnedSeries) != 0) owned.push_back(s);
    }
    // The page deletes owned series once; the part forgets them first.
    (void)ids.setStoredIdentifiers(0, -1);
    for (nobject* s : owned) deleteObject(*page_, s);
    if (deletePart || wasIndexed) irregular_.reset();
  }
  // An undated calendar leaves the page with a plain range of its observation count. The
  // identifiers must be gone by now, or setDateCalendar would still find their date.
  setDateCalendar(FrequencyCalendar());
  stamp_.stampNow();
  page_->touch();
  (void)notify;
}

// Sets the page's range from a calendar and the earliest value of the date identifier. Without a
// date identifier, a valid date or a frequency, the page gets a plain range of its observation
// count. The date identifier may be replaced on the way, so callers build the panel index
// afterwards.
void WFStructure::setDateCalendar(const FrequencyCalendar& given) {
  if (page_ == nullptr) return;
  const int32_t n = page_->obsCount();
  const IdentifierValues* dates = irregular_ != nullptr && irregular_->dateIdSlot() >= 0
                                      ? irregular_->valuesOf(irregular_->dateIdSlot())
                                      : nullptr;
  DatePair earliest = kNADate;
  if (dates != nullptr) {
    // Starts as missing so that the first real date is accepted whatever its size. If there is
    // none, the earliest date is missing too and the plain range is used.
    double low = NA;
    for (int32_t i = 0; i < n; ++i) {
      const double v = dates->identifierNumber(i);
      if (!isNA(v) && (isNA(low) || v < low)) low = v;
    }
    earliest = dateToDayAndMillis(low);
  }
  const int32_t code = given.baseUnit() == 0 ? kUndatedCode : given.frequencyCode(nullptr);
  vsample range(n);
  if (dates == nullptr || earliest.isNA() || code == kUndatedCode || code == kNoFrequency) {
    page_->setRange(range);
    if (dates != nullptr && code == kNoFrequency) {
      tell(
          "Frequency of date series could not be determined or is not currently supported by Tamrix.\n\n"
          "Workfile will be set to an equivalent structure using integer dates.");
      // The dates become their positions in the date order.
      auto* old = dynamic_cast<series*>(irregular_->idSeries(irregular_->dateIdSlot()));
      std::vector<double> distinct;
      for (int32_t i = 0; i < n; ++i) {
        const double v = dates->identifierNumber(i);
        if (!isNA(v)) distinct.push_back(v);
      }
      std::sort(distinct.begin(), distinct.end());
      // Equal dates in different groups must get the same integer, so the ranks are taken over
      // distinct values: the dates 5, 9, 5 become 1, 2, 1.
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      series* replacement = old != nullptr ? newNumericSeries(*page_, std::string(old->name())) : nullptr;
      if (replacement != nullptr) {
        for (int32_t i = 0; i < n; ++i) {
          const double v = dates->identifierNumber(i);
          double out = NA;
          if (!isNA(v)) {
            const auto rank = std::lower_bound(distinct.begin(), distinct.end(), v) - distinct.begin();
            out = datePairToNumber(dateOfCalendarParts(kUndatedCode, static_cast<int32_t>(rank) + 1, 0, 0));
          }
          (void)replacement->setValueAt(i, out);
        }
        std::vector<nobject*> list;
        // Runs from the highest slot down because setIdentifiers takes the outermost identifier
        // first. The replacement goes in at the date's place and the others are passed on as they
        // were.
        for (int32_t slot = irregular_->idCount() - 1; slot >= 0; --slot) {
          auto* s = dynamic_cast<nobject*>(irregular_->idSeries(slot));
          list.push_back(slot == irregular_->dateIdSlot() ? replacement : s);
        }
        // The date identifier keeps its slot (slots count from the innermost).
        const int32_t dateSlot = irregular_->dateIdSlot();
        old->setStateByte(0);
        (void)irregular_->setIdentifiers(list, dateSlot);
      }
    }
  } else {
    FrequencyCalendar shifted = given;
    // Moves the calendar so that the earliest date falls on position 0. The work is done on a
    // copy, as the position has to be looked up in the calendar as it was given.
    shifted.movePositions(given.dateToIndex(earliest, false));
    const DatePair first = shifted.indexToDate(0, false);
    // The range counts n periods on from the earliest date, also for a panel whose groups repeat
    // the same dates. An empty page uses position 0 for both ends.
    const DatePair last = shifted.indexToDate(std::max(n - 1, 0), false);
    vsample dated(shifted, first, last);
    (void)dated.setCount(n);
    page_->setRange(dated);
  }
  obsCount_ = n;
  if (nobject* current = page_->currentSample()) {
    // The sample belongs to this page, so the page is made the active one while the sample is
    // refreshed.
    const ActivePageScope scope(page_);
    current->refresh(true);
  }
  page_->setCurrentSample(page_->currentSample(), page_->currentSampleText());
}

}  // namespace tamrix

namespace tamrix {

bool WFStructure::bindIdentifierSeries(std::span<nobject* const> list, bool dated,
                                       const FrequencyCalendar& calendar) {
  if (page_ == nullptr || threadErrorPending()) return false;
  refreshFromPage();
  irregular_ = std::make_unique<WFIrregular>(this);
  // Slot 0 is the innermost identifier, so a date has to be the last series in the list; -1 means
  // that there is no date.
  if (!irregular_->setIdentifiers(list, dated ? 0 : -1)) {
    irregular_.reset();
    indexed_ = datedById_ = 0;
    threadErrorSet(kTooManyDimensionsError);
    return false;
  }
  indexed_ = 1;
  datedById_ = dated ? 1 : 0;
  // Must come after setIdentifiers, whose date values it reads, and before buildPanelIndex,
  // because it may put integer dates in place of the date identifier.
  setDateCalendar(dated ? calendar : FrequencyCalendar());
  if (threadErrorPending()) return false;
  // A failure from here on leaves the structure marked as indexed. structurePageByIdentifiers
  // answers a false result by restoring its snapshot.
  if (!irregular_->buildPanelIndex()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return false;
  }
  (void)irregular_->checkRegularSections();
  undated_ = 0;
  computeBounds();
  stamp_.stampNow();
  return true;
}

bool WFStructure::dropIdentifiersKeepingRange() {
  if (page_ == nullptr) return false;
  // Copied before the identifiers go, since removeIdentifiers replaces the page's range with an
  // undated one.
  const vsample regular = page_->range();
  removeIdentifiers(false, false);
  page_->setRange(regular);
  // Removing the identifiers left the samples on the undated calendar in
  // between: they follow the page back to its dates.
  if (nobject* current = page_->currentSample()) {
    const ActivePageScope scope(page_);
    current->refresh(true);
  }
  undated_ = 0;
  stamp_.stampNow();
  return !threadErrorPending();
}

}  // namespace tamrix

namespace tamrix {

bool structurePageByIdentifiers(workfile& page, const IdStructureRequest& request) {
  if (threadErrorPending()) return false;
  workfile& target = page;
  const ActivePageScope scope(&target);
  std::string ids = asciiUpperCopy(trimmedView(request.ids, BlankSet::kCSpace));
  const std::string dateText = asciiUpperCopy(trimmedView(request.dates, BlankSet::kCSpace));
  std::string start = request.start;
  std::string end = request.end;
  bool starts = request.starts;
  bool ends = request.ends;
  normaliseBoundTexts(start, end, starts, ends);

  // Taken before the date text is resolved, because that step can already create a series. Series
  // made after this point count as new, and restore deletes them.
  StructureSnapshot snapshot(target);
  auto fail = [&] {
    snapshot.restore();
    return false;
  };
  std::string dateName;
  bool createdDate = false;
  if (!dateText.empty()) {
    if (request.allowSpecification) {
      if (!resolveDateSpecification(target, dateText, dateName, createdDate)) return fail();
    } else {
      // Without allowSpecification the text is taken as the name of one series, and
      // validateIdentifierSeries is left to find it.
      dateName = dateText;
    }
    // The date goes last in the text, which makes it the innermost identifier;
    // validateIdentifierSeries refuses it in any other place.
    ids = ids.empty() ? dateName : ids + " " + dateName;
  }
  std::vector<series*> list;
  bool recode = false;
  if (!validateIdentifierSeries(target, ids, list, dateName, request.options, recode)) return fail();
  bool dated = !dateName.empty();
  // Recoded integer dates no longer fit the requested calendar, so an empty one is used. Its base
  // unit of 0 then makes the next step detect the frequency from the new values.
  FrequencyCalendar calendar = recode ? FrequencyCalendar() : request.calendar;
  MultiKeySort sort;
  const bool detect = dated && calendar.baseUnit() == 0;
  if (!checkPanelIdentifiers(target, sort, list, dated, starts, ends, calendar, detect, request.options))
    return fail();
  const ResizeFlags flags{request.between, starts, ends};
  if (!resizeForStructureTexts(target, list, dated, dated ? &calendar : nullptr, sort, start, end, flags,
                               request.noRegular)) {
    return fail();
  }
  WFStructure& st = target.structure();
  std::vector<nobject*> members(list.begin(), list.end());
  if (!st.bindIdentifierSeries(members, dated, calendar)) return fail();
  WeekdayTimeWindow window;
  // Dates that form a regular span under a known frequency can be expressed by the page's range
  // alone, so the identifiers are dropped and the page becomes a regular dated one.
  if (dated && st.isRegularDateSpan() && st.calendar().frequencyCode(&window) != kNoFrequency) {
    if (structureQuestionsEnabled() && dateText != "@DATE")
      tell("Date series has no duplicates or gaps.\n\nConverting to regular frequency.");
    if (!st.dropIdentifiersKeepingRange()) return fail();
    // The range now carries the dates, so a date series made for this call is deleted. A series
    // that was on the page before is kept.
    if (createdDate) {
      nobject* made = target.findObject(vstring(dateName.c_str()), 0, false);
      deleteObject(target, made);
    }
  }
  if (threadErrorPending()) return fail();
  (void)target.updateSamples();
  // The last test for failure is behind us: an error from updating the samples is cleared and does
  // not undo the new structure.
  threadErrorClear();
  target.touch();
  return true;
}

bool applyIdStructure(workfile& page, IdStructureRequest request, int32_t code,
                      const WeekdayTimeWindow* window) {
  if (threadErrorPending()) return false;
  // Zero or kNoFrequency leaves the calendar empty, which makes structurePageByIdentifiers detect
  // the frequency from the dates.
  if (code != 0 && code != kNoFrequency) {
    int32_t units = 1;
    const int32_t unit = splitFrequencyCode(code, units);
    std::string base = asciiUpperCopy(trimmedView(request.start, BlankSet::kCSpace));
    // An empty start or one that begins with @ is not a date the calendar could be based on, so
    // the page's present first date is used. It is read here, before the structuring changes the
    // page.
    if (base.empty() || base[0] == '@') {
      const WFStructure& st = page.structure();
      base = formatDateInCalendar(st.firstDate(), st.calendar()).text();
    }
    FrequencyCalendar calendar;
    (void)calendar.configure(unit, units, window, base.c_str(), 2, true);
    request.calendar = calendar;
  } else {
    request.calendar = FrequencyCalendar();
  }
  return structurePageByIdentifiers(page, request);
}

}  // namespace tamrix
