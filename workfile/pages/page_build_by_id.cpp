/*
 * Turns the identifier series of one or more source pages into the rows of a new page.
 * buildPageFromIdentifiers pairs each page with its identifier names, and prepareSource reduces
 * each page to sorted rows with a marker at the end of every distinct key. Those rows are then
 * merged, crossed with each other or crossed with a date range; the results go through IdColumn
 * values and writeColumn into the new page, which is structured last. Sources are prepared before
 * Destination creates anything, so a bad name, sample or date leaves no page to remove. The
 * current page and the pending thread error are shared throughout, and the two guard classes keep
 * both consistent on early returns.
 */
#include "workfile/pages/page_build_by_id.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "objects/object_names.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "tabulation/key_columns.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/identifier_merge.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

// One source page: its identifier series, their key columns, and its
// identifier rows sorted with NA rows left out.
struct SourcePage {
  workfile* page = nullptr;
  std::vector<series*> ids;
  // Parallel to ids: keys[j] is the sort key of ids[j], and row comparisons and type checks index
  // both with the same j.
  std::vector<KeyColumn> keys;
  // Holds observation numbers of the source page, with groupEnd set to 1 on the last kept row of
  // each distinct key and 0 elsewhere.
  SortedIdRows sorted;
};

// Copies the values out of the series, so the column stays usable without it. Entry i belongs to
// observation i, which lets row numbers from the sort index the column directly.
IdColumn columnOf(const series& s) {
  IdColumn c;
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&s)) {
    c.alpha = true;
    c.width = alpha->cellWidth();
    for (int32_t i = 0; i < alpha->obsCount(); ++i) {
      const char* cell = alpha->cellAddress(i);
      // A text that fills the cell has no terminator inside it, so the length is bounded by the
      // cell width.
      c.texts.emplace_back(cell, strnlen(cell, static_cast<size_t>(c.width)));
    }
  } else {
    for (int32_t i = 0; i < s.obsCount(); ++i) c.numbers.push_back(s.valueAt(i));
  }
  return c;
}

// Hands over the series' own cell buffer or element span where columnOf builds new lists. The
// series must therefore stay in place while the keys are in use.
KeyColumn keyOf(const series& s) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&s)) {
    return KeyColumn::ofTexts(
        StrnVector::overData(const_cast<char*>(alpha->cellBuffer()), alpha->cellWidth(), alpha->obsCount()));
  }
  return KeyColumn::ofNumbers(s.elementSpan());
}

// Finds the identifier series of a page, sorts its sample observations by
// them and keeps the rows without a missing identifier.
bool prepareSource(SourcePage& source, const std::vector<std::string>& names, const std::string& sampleText,
                   bool uniqueValues) {
  ActivePageScope scope(source.page);
  for (const std::string& name : names) {
    // Only a page of unique values refuses a parenthesis here: "ID(-1)" is reported as a lag
    // instead of being looked up as a name.
    if (uniqueValues && name.find('(') != std::string::npos) {
      threadErrorSet(errorcode::kLagsInIndex);
      return false;
    }
    nobject* found = source.page->findObject(vstring(name.c_str()), 0, true);
    if (found == nullptr) return false;
    auto* s = dynamic_cast<series*>(found);
    if (s == nullptr) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(name.c_str()), vstring("is not a series"));
      return false;
    }
    source.ids.push_back(s);
    source.keys.push_back(keyOf(*s));
  }
  sample smpl(source.page->range());
  smpl.setFromText(vstring(sampleText.c_str()), 0, false);
  if (threadErrorPending()) return false;
  MultiKeySort sort = MultiKeySort::fromSample(smpl);
  for (series* s : source.ids) sort.addVector(*s, false, kTiesAsSorted);
  // Equal keys are ordered by observation, so the rows within a run have a defined order.
  sort.orderTiesByIndex();
  if (threadErrorPending()) return false;
  // Run number of every sort place at the level of all keys.
  const int32_t runs = sort.runCount(0);
  const auto count = static_cast<int32_t>(source.keys.size());
  int32_t place = 0;
  for (int32_t k = 0; k < runs; ++k) {
    // The run after the last place read: the runs are walked once.
    const int32_t end = sort.nthRunEndAfter(place - 1, 0, 0);
    // Position in sorted.rows of the last row kept from this run. It stays -1 when every row of
    // the run has a missing identifier, and then no key end is marked. With runs {4, 7} and {2},
    // where observation 2 is missing its identifier, rows becomes 4, 7 and groupEnd becomes 0, 1.
    int32_t lastKept = -1;
    for (; place <= end; ++place) {
      const int32_t obs = sort.entryAt(place);
      if (anyIdMissing(count, source.keys, obs)) continue;
      source.sorted.rows.push_back(obs);
      source.sorted.groupEnd.push_back(0);
      lastKept = static_cast<int32_t>(source.sorted.rows.size()) - 1;
    }
    if (lastKept >= 0) source.sorted.groupEnd[static_cast<size_t>(lastKept)] = 1;
  }
  // A unique build separates an empty sample from one that holds nothing but missing identifiers,
  // so this test must come before the one on the kept rows. The other methods report both cases
  // with one error that names the page.
  if (uniqueValues && sort.entryCount() == 0) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    return false;
  }
  if (uniqueValues && source.sorted.rows.empty()) {
    threadErrorSetWithTexts(errorcode::kNoObservationsInSample, vstring(),
                            vstring("after NA's are excluded"));
    return false;
  }
  if (source.sorted.rows.empty()) {
    threadErrorSetWithTexts(kNoValidIdObservationsError, vstring(), vstring(source.page->name()));
    return false;
  }
  return true;
}

// The name of a new identifier series: the source's name when legal (a free
// name formed from it when taken), else a free name from the fallback.
std::string newSeriesName(workfile& page, const std::string& proposal, const char* fallback) {
  // Zero from the name check means legal. An empty proposal skips the check and goes straight to
  // the fallback.
  if (!proposal.empty() && isValidObjectName(vstring(proposal.c_str()), false) == 0) {
    return std::string(page.uniqueNameFor(vstring(proposal.c_str()), true).view());
  }
  // A refused proposal is not a failure of the build, so whatever error the check left is dropped
  // before the fallback is used.
  threadErrorClear();
  return std::string(page.uniqueNameFor(vstring(fallback), true).view());
}

// How a new identifier series looks: shown as dates, or with the display
// attributes and value map of the source series (of the source page) it
// was taken from.
struct ColumnLook {
  bool dates = false;
  // Null means that no display attributes or value map are copied; sourcePage is read only when
  // this is set.
  const series* source = nullptr;
  workfile* sourcePage = nullptr;
};

// The source's value map goes into the new page under its own name unless
// an object of that name is there already, and is attached to the series.
void copyValueMap(workfile& page, const ColumnLook& look, series& target) {
  const std::string mapName = asciiUpperCopy(std::string(look.source->valMapName().view()));
  if (mapName.empty()) return;
  const vstring name(mapName.c_str());
  const auto* map = look.sourcePage == nullptr
                        ? nullptr
                        : dynamic_cast<const ValMap*>(look.sourcePage->findObject(name, 0, false));
  // Two identifiers can share one map: the first copies it, and the second finds the name taken
  // and only attaches. The attachment is tried even if the source page had no such map;
  // writeColumn clears any error that leaves.
  if (map != nullptr && page.findObject(name, 0, false) == nullptr) {
    if (map->copy(name) == nullptr) return;
  }
  (void)target.attachValMap(name, false, false);
}

// Makes one identifier series in the given page and fills it from the column, entry i going to
// observation i. Failing to create or fill the series fails the call, while trouble with its look
// does not.
bool writeColumn(workfile& page, const std::string& name, const IdColumn& values,
                 const ColumnLook& look = {}) {
  ActivePageScope scope(&page);
  series* made = nullptr;
  if (values.alpha) {
    seriesAlpha* s =
        seriesAlpha::constructNamed(std::max(values.width, 1), vstring(name.c_str()), true, true);
    if (s == nullptr) return false;
    for (int32_t i = 0; i < values.size(); ++i) {
      // Empty texts are not written, so those cells keep the content the new series starts with.
      if (!values.texts[static_cast<size_t>(i)].empty())
        (void)s->setTextAt(i, values.texts[static_cast<size_t>(i)], true);
    }
    made = s;
  } else {
    series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr) return false;
    for (int32_t i = 0; i < values.size(); ++i)
      (void)s->setValueAt(i, values.numbers[static_cast<size_t>(i)]);
    made = s;
  }
  // The results of the single writes are ignored, so this one test catches their errors. It has to
  // precede the copying of the look, which ends by clearing the thread error.
  if (threadErrorPending()) return false;
  if (look.source != nullptr) {
    *made->displayFormatRecord() = *const_cast<series*>(look.source)->displayFormatRecord();
    copyValueMap(page, look, *made);
    threadErrorClear();
  }
  // Comes after the copied display record so that the date format wins when a column has both a
  // source and the dates flag, as the date identifier of a unique page does. Text identifiers keep
  // their text display.
  if (look.dates && !values.alpha) initDateFormatWord(made->displayFormatRecord()->numberWord);
  return true;
}

// Series made in the source pages to resolve a date specification; they are
// deleted when the build ends, whatever its outcome.
class TemporaryDateSeries {
 public:
  TemporaryDateSeries() = default;
  // A copy would hold the same list and delete the same series names a second time.
  TemporaryDateSeries(const TemporaryDateSeries&) = delete;
  TemporaryDateSeries& operator=(const TemporaryDateSeries&) = delete;
  ~TemporaryDateSeries() {
    // The lookups and deletions below run while an error may be pending for the caller; the scope
    // keeps them from replacing it.
    const ThreadErrorScope keep;
    for (auto& [page, name] : made_) {
      // Looked up again by name, not through a stored pointer, so a series that is already gone is
      // skipped.
      nobject* o = page->findObject(vstring(name.c_str()), 0, false);
      if (o != nullptr) (void)page->changeObjectName(*o, nullptr, true, nullptr);
    }
  }
  // The name of the date series the specification gives in the page, or
  // empty with the error pending.
  std::string resolve(workfile& page, const std::string& specification) {
    ActivePageScope scope(&page);
    std::string name;
    bool created = false;
    if (!resolveDateSpecification(page, specification, name, created)) return std::string();
    // Only series made for the specification are listed. A date series the user already had is
    // used as it is and survives the destructor.
    if (created) made_.emplace_back(&page, name);
    if (page.findObject(vstring(name.c_str()), 0, false) == nullptr) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(name.c_str()), vstring("is missing"));
      return std::string();
    }
    return name;
  }

 private:
  std::vector<std::pair<workfile*, std::string>> made_;
};

// Creates the destination page; on any later failure it is deleted and the
// previous page made current again.
class Destination {
 public:
  Destination(workbook& holder, workfile* previous) : holder_(holder), previous_(previous) {}
  ~Destination() {
    // Nothing is undone when creation never succeeded or when keep() was called.
    if (page_ == nullptr || kept_) return;
    // Code and texts are copied out first, because deleting the page and activating another may
    // disturb the thread error. They are put back as the last step, so the caller sees the cause
    // of the failure.
    const int32_t code = currentThreadErrorCode();
    const vstring subject = threadErrorRecord().subject;
    const vstring detail = threadErrorRecord().detail;
    threadErrorClear();
    for (int32_t i = 0; i < holder_.pageCount(); ++i) {
      if (holder_.pages().pageAt(i) == page_) {
        // removePageAt gives the page up to the caller, which has to delete it.
        delete holder_.removePageAt(i);
        break;
      }
    }
    if (previous_ != nullptr) holder_.activatePage(previous_);
    threadErrorSetWithTexts(code, subject, detail);
  }
  workfile* create(int32_t n, const std::string& pageName) {
    if (createUndatedPage(&holder_, n, 0, vstring(pageName.c_str()), vstring()) == nullptr) return nullptr;
    // Creation leaves the new page current, which is how it is found. page_ is set only after
    // success, so a failed creation gives the destructor nothing to remove.
    page_ = holder_.currentPage();
    return page_;
  }
  // Must be called only after the last step that can fail; any return before it deletes the page.
  void keep() { kept_ = true; }

 private:
  workbook& holder_;
  workfile* previous_;
  workfile* page_ = nullptr;
  bool kept_ = false;
};

// The first word alone: " ID YEAR " gives "ID", and blank text gives an empty string.
std::string trimmedWord(const std::string& text) {
  const std::vector<std::string> all = whitespaceWords(text);
  return all.empty() ? std::string() : all.front();
}

// The date numbers (day + milliseconds / 86,400,000) of the positions of
// the request's date range in the calendar of its frequency selection.
bool rangeDates(const PageCreateRequest& request, std::vector<double>& dates) {
  int32_t code = 0;
  WeekdayTimeWindow window;
  if (!request.frequencyFromSelection(code, window)) return false;
  int32_t perObservation = 1;
  const int32_t unit = splitFrequencyCode(code, perObservation);
  FrequencyCalendar calendar;
  (void)calendar.configure(unit, perObservation, &window, request.rangeStart.c_str(), 2, false);
  const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
  int32_t startDay = -1, startMs = -1, endDay = -1, endMs = -1;
  if (!parseDateText(startDay, startMs, request.rangeStart.c_str(), -1, nullptr, true, false, &calendar,
                     hints) ||
      !parseDateText(endDay, endMs, request.rangeEnd.c_str(), -1, nullptr, true, true, &calendar, hints)) {
    threadErrorSet(kInvalidDateRangeError);
    return false;
  }
  const int64_t first = calendar.dateToIndex(DatePair{startDay, startMs}, false);
  bool skipped = false;
  int64_t last = calendar.dateToIndex(DatePair{endDay, endMs}, false, &skipped);
  // When the calendar reports the end date as skipped, the index it returned lies past the range,
  // so the range ends one position earlier.
  if (skipped) --last;
  // Also catches a range whose only position was removed by the step back: first 10 and last 9 is
  // an error, not an empty page.
  if (last < first) {
    threadErrorSet(kInvalidDateRangeError);
    return false;
  }
  if (last - first + 1 > std::numeric_limits<int32_t>::max()) {
    threadErrorSet(errorcode::kTooManyObservations);
    return false;
  }
  for (int64_t p = first; p <= last; ++p) {
    const DatePair d = calendar.indexToDate(static_cast<int32_t>(p), false);
    // Day 100 with 21,600,000 ms gives 100.25. A position without a date gives NaN.
    dates.push_back(d.isNA() ? std::nan("") : d.day + static_cast<double>(d.ms) / kMsPerDay);
  }
  return true;
}

// Each distinct identifier value repeated over the dates, with "DATEID"
// cycling through them.
int32_t buildRangeCross(workbook& holder, workfile* previous, const SourcePage& source, std::string idName,
                        const std::vector<double>& dates, const std::string& pageName) {
  const auto m = static_cast<int64_t>(dates.size());
  const auto n = static_cast<int64_t>(firstRowOfEachKey(source.sorted).size());
  // The product is formed in 64 bits and checked before it is narrowed for the page size. Three
  // identifiers over 12 dates give 36 observations.
  if (m * n > std::numeric_limits<int32_t>::max()) {
    threadErrorSet(errorcode::kTooManyObservations);
    return 0;
  }
  Destination destination(holder, previous);
  workfile* page = destination.create(static_cast<int32_t>(m * n), pageName);
  if (page == nullptr) return 0;
  std::string dateName = "DATEID";
  // An identifier itself called DATEID would collide with the date column, so the pair becomes
  // DATEID1 and DATEID2.
  if (idName == dateName) {
    idName += "1";
    dateName += "2";
  }
  idName = newSeriesName(*page, idName, "ID");
  IdColumn ids;
  // Each identifier value fills m consecutive rows while the dates run through once: A, B over d1,
  // d2 gives A A B B beside d1 d2 d1 d2.
  replicateIdValues(ids, columnOf(*source.ids[0]), source.sorted, static_cast<int32_t>(m), true);
  if (!writeColumn(*page, idName, ids)) return 0;
  // The free name is asked for after the identifier series exists, so that it cannot be given the
  // same name.
  dateName = newSeriesName(*page, dateName, "DATEID");
  IdColumn dateColumn;
  for (int64_t k = 0; k < n; ++k)
    dateColumn.numbers.insert(dateColumn.numbers.end(), dates.begin(), dates.end());
  if (!writeColumn(*page, dateName, dateColumn, ColumnLook{true, nullptr, nullptr})) return 0;
  if (!structureBuiltPageByIdentifiers(*page, dateName, {idName})) return 0;
  destination.keep();
  return 1;
}

}  // namespace

bool structureBuiltPageByIdentifiers(workfile& page, const std::string& dateId,
                                     const std::vector<std::string>& ids) {
  IdStructureRequest request;
  // Joins the names with single blanks in the order given: FIRM and PLANT become "FIRM PLANT".
  for (const std::string& id : ids) request.ids += (request.ids.empty() ? "" : " ") + id;
  request.dates = dateId;
  // The date is the name of a series already written into the page, so it must not be read as a
  // date specification.
  request.allowSpecification = false;
  return structurePageByIdentifiers(page, request);
}

int32_t buildPageFromIdentifiers(PageCreateRequest& request) {
  const int32_t method = request.method;
  const bool crossing = method == idmethod::kCross || method == idmethod::kDateCross;
  const bool ranged = method == idmethod::kRangeCross;
  if (request.holder == nullptr) {
    threadErrorSet(errorcode::kPageNotFound);
    return 0;
  }
  workbook& holder = *request.holder;
  workfile* previous = holder.currentPage();
  // Page names and the identifier names of each page.
  std::vector<std::string> pageNames = whitespaceWords(request.pages);
  // idNames[p] belongs to pageNames[p]; each branch below has to fill both lists in step.
  std::vector<std::vector<std::string>> idNames;
  bool dated = !request.dateId.empty();
  if (method == idmethod::kCross) {
    pageNames.push_back(request.page2);
    idNames = {{asciiUpperCopy(request.idSeries)}, {asciiUpperCopy(request.idSeries2)}};
    dated = false;
  } else if (method == idmethod::kDateCross) {
    // The date identifier's page first.
    pageNames = {request.page2,
                 request.pages.empty() ? request.page2 : whitespaceWords(request.pages).front()};
    idNames = {{asciiUpperCopy(request.dateId)}, {asciiUpperCopy(request.idSeries)}};
  } else if (ranged) {
    // A range cross uses one source page and, below, the first word of the identifier list.
    pageNames.resize(1);
    idNames = {{asciiUpperCopy(trimmedWord(request.idSeries))}};
    dated = false;
  } else {
    std::vector<std::string> ids;
    // The date identifier takes slot 0. The resolved name is stored there, and the merge treats
    // column 0 as the date column.
    if (dated) ids.push_back(asciiUpperCopy(request.dateId));
    for (const std::string& w : whitespaceWords(request.idSeries)) ids.push_back(asciiUpperCopy(w));
    idNames.assign(pageNames.size(), ids);
  }
  const std::string sampleText = request.sample.empty() ? std::string("@ALL") : request.sample;
  std::vector<SourcePage> sources(pageNames.size());
  // Lives until the function returns, since sources points at the date series it may have made and
  // their values are read while columns are written. The Destination objects are created later and
  // so destroyed earlier.
  TemporaryDateSeries temporaries;
  for (size_t p = 0; p < pageNames.size(); ++p) {
    sources[p].page = holder.findPageByName(vstring(pageNames[p].c_str()));
    if (sources[p].page == nullptr) {
      threadErrorSetWithTexts(errorcode::kPageNotFound, vstring(pageNames[p].c_str()), vstring());
      return 0;
    }
    // The date identifier (a series or a date specification such as the
    // parts of "@DATE(YEAR, MONTH)") resolved into one date series.
    const bool dateSlot = method == idmethod::kDateCross ? p == 0 : dated;
    if (dateSlot) {
      const std::string name = temporaries.resolve(*sources[p].page, request.dateId);
      if (name.empty()) {
        if (previous != nullptr) holder.activatePage(previous);
        return 0;
      }
      // The resolved name may differ from page to page. The merged column is named after the one
      // of the first page.
      idNames[p][0] = name;
    }
    if (!prepareSource(sources[p], idNames[p], sampleText, method == idmethod::kUnique)) {
      if (previous != nullptr) holder.activatePage(previous);
      return 0;
    }
  }
  if (ranged) {
    std::vector<double> dates;
    if (!rangeDates(request, dates)) return 0;
    return buildRangeCross(holder, previous, sources[0], idNames[0][0], dates, request.pageName);
  }
  if (!crossing) {
    // The merge compares key j of one page with key j of another, which needs number against
    // number or text against text. Crossed lists are never compared, so they may differ in type.
    for (size_t p = 1; p < sources.size(); ++p) {
      for (size_t j = 0; j < sources[0].ids.size(); ++j) {
        if (sources[p].keys[j].isText() != sources[0].keys[j].isText()) {
          std::string detail = "- series: " + idNames[0][j];
          threadErrorSetWithTexts(kIdTypesDifferError, vstring(), vstring(detail.c_str()));
          return 0;
        }
      }
    }
  }

  Destination destination(holder, previous);
  std::vector<std::string> names;
  std::string dateName;
  if (!crossing) {
    std::vector<SortedIdRows> sorted;
    for (const SourcePage& s : sources) sorted.push_back(s.sorted);
    const auto count = static_cast<int32_t>(sources[0].keys.size());
    // Compares observation ra of page pa with observation rb of page pb over all identifiers;
    // pages are given as indexes into sources.
    auto compare = [&](int32_t pa, int32_t ra, int32_t pb, int32_t rb) {
      return compareIdRows(count, sources[static_cast<size_t>(pa)].keys, ra,
                           sources[static_cast<size_t>(pb)].keys, rb);
    };
    std::vector<int32_t> pageOf;
    std::vector<int32_t> rowOf;
    std::vector<uint8_t> ends;
    // Returns the number of distinct keys kept, which becomes the page size. Pages with 1, 2, 3
    // and 2, 4 give four keys as a union and one as an intersection. An empty result is refused
    // before a page is created.
    const int32_t keys =
        mergeIdentifiers(sorted, compare, method == idmethod::kIntersection, pageOf, rowOf, ends);
    if (keys == 0) {
      threadErrorSet(kNoOutputObservationsError);
      return 0;
    }
    workfile* page = destination.create(keys, request.pageName);
    if (page == nullptr) return 0;
    for (size_t j = 0; j < static_cast<size_t>(count); ++j) {
      std::vector<IdColumn> columns;
      for (const SourcePage& s : sources) columns.push_back(columnOf(*s.ids[j]));
      std::vector<const IdColumn*> inputs;
      // Pointers are taken only once columns is complete, because push_back may move its elements
      // while it grows.
      for (const IdColumn& c : columns) inputs.push_back(&c);
      IdColumn target;
      target.alpha = columns[0].alpha;
      if (!combineIdColumns(target, inputs, pageOf, rowOf, ends)) return 0;
      const bool dateSlot = dated && j == 0;
      const std::string name = newSeriesName(*page, idNames[0][j], dateSlot ? "DATEID" : "ID");
      ColumnLook look{dateSlot, nullptr, nullptr};
      // Only a unique page has exactly one source series behind each column, so only there is a
      // look taken over.
      if (method == idmethod::kUnique) {
        look.source = sources[0].ids[j];
        look.sourcePage = sources[0].page;
      }
      if (!writeColumn(*page, name, target, look)) return 0;
      if (dateSlot) {
        dateName = name;
      } else {
        names.push_back(name);
      }
    }
    if (!structureBuiltPageByIdentifiers(*page, dateName, names)) return 0;
  } else {
    const SortedIdRows& first = sources[0].sorted;
    const SortedIdRows& second = sources[1].sorted;
    const auto k1 = static_cast<int32_t>(firstRowOfEachKey(first).size());
    const auto k2 = static_cast<int32_t>(firstRowOfEachKey(second).size());
    // 70,000 by 40,000 keys make 2,800,000,000, past the 32-bit limit, hence the 64-bit product.
    const int64_t total = int64_t{k1} * k2;
    if (total > std::numeric_limits<int32_t>::max()) {
      threadErrorSet(errorcode::kTooManyObservations);
      return 0;
    }
    workfile* page = destination.create(static_cast<int32_t>(total), request.pageName);
    if (page == nullptr) return 0;
    std::string name1 = idNames[0][0];
    std::string name2 = idNames[1][0];
    // Two pages often use the same identifier name: ID crossed with ID becomes ID1 and ID2.
    if (name1 == name2) {
      name1 += "1";
      name2 += "2";
    }
    const bool dateCross = method == idmethod::kDateCross;
    name1 = newSeriesName(*page, name1, dateCross ? "DATEID" : "ID");
    IdColumn outer;
    // The first list varies slowest and the second is cycled whole: A, B crossed with 1, 2, 3
    // gives A A A B B B beside 1 2 3 1 2 3.
    replicateIdValues(outer, columnOf(*sources[0].ids[0]), first, k2, true);
    if (!writeColumn(*page, name1, outer, ColumnLook{dateCross, nullptr, nullptr})) return 0;
    name2 = newSeriesName(*page, name2, "ID");
    IdColumn inner;
    replicateIdValues(inner, columnOf(*sources[1].ids[0]), second, k1, false);
    if (!writeColumn(*page, name2, inner)) return 0;
    const bool structured = dateCross ? structureBuiltPageByIdentifiers(*page, name1, {name2})
                                      : structureBuiltPageByIdentifiers(*page, std::string(), {name1, name2});
    if (!structured) return 0;
  }
  // Reached only when the page is filled and structured; until here every return removes it.
  destination.keep();
  return 1;
}

}  // namespace tamrix
