/*
 * Reshapes the active page from long to wide: observations that share the observation identifiers
 * become one observation of a new page, and a column that varies among them becomes one series per
 * value of the unstacking identifier. pageUnstackCommand collects the settings from the line and
 * the dialog, and unstackPage does the work. It first reads and checks the identifiers, sorts the
 * observations, and records in an UnstackLayout where each one goes; the new page is created only
 * after those checks pass. The columns keep pointing into the source page while they are copied,
 * so the source must stay alive and unchanged until the end.
 */
#include "workfile/pages/page_unstack.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/keywords/option_words.h"
#include "objects/object_list.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_destination.h"
#include "workfile/pages/page_pools.h"
#include "workfile/pages/page_stack.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/page_words.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

// Longest NAMEPAT text taken from the command line; pageUnstackCommand cuts off what follows.
constexpr size_t kMaxPattern = 7;

PageUnstackDialog& unstackDialog() {
  static PageUnstackDialog dialog;
  return dialog;
}

// Plain ASCII ranges, so the result does not depend on the locale.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One column of the source page, read as numbers or texts.
struct Column {
  // After columnOf returns true exactly one of numeric and alpha is set, and the methods rely on
  // that: they test alpha and otherwise use numeric unchecked. The pointers do not own what they
  // point to.
  nobject* object = nullptr;
  const series* numeric = nullptr;
  const seriesAlpha* alpha = nullptr;
  std::string name;

  // An empty text counts as NA, which also bars it as an identifier value.
  bool isNAAt(int32_t i) const {
    return alpha != nullptr ? alpha->textAt(i).empty() : isNA(numeric->valueAt(i));
  }
  // Negative, zero or positive; NA first.
  int32_t compare(int32_t i, int32_t j) const {
    if (alpha != nullptr) {
      const int32_t c = alpha->textAt(i).compare(alpha->textAt(j));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double a = numeric->valueAt(i), b = numeric->valueAt(j);
    // Two NAs are equal and an NA sorts before a number: NA against 3 gives -1, 3 against NA gives
    // 1. Because of the equality, a column that is NA throughout a group does not count as varying
    // there.
    if (isNA(a) || isNA(b)) return isNA(a) == isNA(b) ? 0 : (isNA(a) ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

bool columnOf(workfile& page, const std::string& name, Column& out) {
  nobject* o = page.findObject(vstring(name.c_str()), 0, false);
  // Lookup errors are dropped so that each caller can decide: an identifier that is not found is
  // an error, while an object met during wildcard expansion is simply passed over.
  threadErrorClear();
  if (o == nullptr) return false;
  out.object = o;
  out.name = name;
  if (o->typeCode() == typecode::kAlpha) {
    out.alpha = dynamic_cast<seriesAlpha*>(o);
  } else if (o->typeCode() == typecode::kSeries) {
    out.numeric = dynamic_cast<series*>(o);
  } else if (auto* link = dynamic_cast<seriesLink*>(o)) {
    (void)link->refreshFromDependency();
    threadErrorClear();
    // A link is refreshed and then read through its materialized series; its value kind decides
    // between text and number. The object field still refers to the link itself.
    const series* values = link->materializedSeries();
    if (values == nullptr) return false;
    if (link->valueKind() == typecode::kAlpha) out.alpha = dynamic_cast<const seriesAlpha*>(values);
    else out.numeric = values;
  }
  return out.alpha != nullptr || out.numeric != nullptr;
}

// The text of an unstacking value: a date as YYYYMMDD, a number in plain
// form, a text as it is.
std::string valueText(const Column& c, int32_t obs) {
  if (c.alpha != nullptr) return std::string(c.alpha->textAt(obs));
  const double v = c.numeric->valueAt(obs);
  // The display format, not the value, decides that a number is a date. 5 March 2021 becomes
  // "20210305"; the same value without a date format is written as an ordinary number.
  if (isDateFormatWord(const_cast<series*>(c.numeric)->displayFormatRecord()->numberWord)) {
    const DatePair d = dateToDayAndMillis(v);
    int32_t y = 0, m = 0, day = 0;
    (void)dateToNumericCode(d.day, d.ms, datecode::kYearMonthDay, y, m, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, day);
    return text;
  }
  char text[32];
  formatCNumber(text, sizeof text, cformat::kFifteenDigits, v);
  return text;
}

bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; }

}  // namespace

PageUnstackDialog installPageUnstackDialog(PageUnstackDialog dialog) {
  return std::exchange(unstackDialog(), std::move(dialog));
}

// Allows at most one '*' and one '?'. Digits and '$' may not come first, as a name cannot start
// with them: "*_?" and "?1" pass, "1*" and "**" do not. An empty pattern passes too.
bool isValidUnstackPattern(const std::string& pattern) {
  if (std::count(pattern.begin(), pattern.end(), '*') > 1 || std::count(pattern.begin(), pattern.end(), '?') > 1)
    return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*' || c == '?' || isLetter(c) || c == '_') continue;
    if (i > 0 && (isDigit(c) || c == '$')) continue;
    return false;
  }
  return true;
}

namespace {

// The identifier columns, the observation identifiers first and the
// unstacking identifier last; false with the error set.
bool readUnstackIds(workfile& source, const std::vector<std::string>& idNames,
                    const std::vector<std::string>& unstackWords, std::vector<Column>& ids) {
  // A bracket in an identifier would be a lag such as X(-1), which cannot identify observations,
  // so it is refused before any lookup.
  for (const std::string& id : idNames) {
    if (id.find('(') != std::string::npos) {
      threadErrorSet(errorcode::kLagsInIndex);
      return false;
    }
  }
  // idNames already includes the unstacking words, so two names and exactly one unstacking word
  // mean at least one observation identifier.
  if (idNames.size() < 2 || unstackWords.size() != 1) {
    threadErrorSet(kTwoIdsRequiredError);
    return false;
  }
  if (pumpMessagesAndCheckBreak() != 0) return false;
  // The columns keep the order of idNames. Later steps depend on this: ids.back() is the
  // unstacking identifier and the first ids.size() - 1 are the observation identifiers.
  ids.resize(idNames.size());
  for (size_t i = 0; i < idNames.size(); ++i) {
    if (!columnOf(source, idNames[i], ids[i])) {
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(idNames[i].c_str()), vstring());
      return false;
    }
  }
  return true;
}

// The series to unstack: wildcards expanded, identifiers and RESID left out.
bool readUnstackedColumns(workfile& source, const std::string& seriesText,
                          const std::vector<std::string>& idNames, std::vector<Column>& columns,
                          size_t& longest) {
  // No text at all means every eligible series, the same as "*".
  for (const std::string& t : upperCaseWords(seriesText.empty() ? std::string("*") : seriesText)) {
    if (t.find('(') != std::string::npos) {
      threadErrorSet(errorcode::kLagsInIndex);
      return false;
    }
    const objectList& list = source.objects();
    for (int32_t i = 0; i < list.count(); ++i) {
      object* o = list.at(i);
      if (o == nullptr || !o->isNamedObject() || source.isConstantSeries(o)) continue;
      const std::string name = static_cast<nobject*>(o)->name();
      if (name == "RESID" || !wildcardMatch(name, t, true)) continue;
      if (std::find(idNames.begin(), idNames.end(), name) != idNames.end()) continue;
      // Overlapping patterns must not copy a column twice: with "X* *1" the series X1 matches both
      // and is taken once.
      if (std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; })) continue;
      Column c;
      // A wildcard can match objects of other kinds; those that cannot be read as a column are
      // skipped without an error.
      if (!columnOf(source, name, c)) continue;
      columns.push_back(c);
      // Feeds the length check on the names to be built. It covers each chosen column, including
      // those later found not to vary.
      longest = std::max(longest, name.size());
    }
  }
  return true;
}

// Compares by the first count identifiers, the earliest difference deciding. With all of them it
// gives the sort order; leaving out the last one tells whether two observations share a group.
int32_t compareUnstackIds(const std::vector<Column>& ids, int32_t a, int32_t b, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    if (const int32_t c = ids[k].compare(a, b); c != 0) return c;
  }
  return 0;
}

// The observations sorted by all identifiers; false with the error set
// when an identifier is NA or two observations share every identifier.
bool sortByUnstackIds(const std::vector<Column>& ids, int32_t n, std::vector<int32_t>& order) {
  // Checked before sorting, because an observation with an NA identifier would have no definite
  // place in the new page.
  for (const Column& c : ids) {
    for (int32_t i = 0; i < n; ++i) {
      if (c.isNAAt(i)) {
        threadErrorSet(kIdsWithNAError);
        return false;
      }
    }
  }
  order.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  const size_t all = ids.size();
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return compareUnstackIds(ids, a, b, all) < 0; });
  // After the sort equal observations are neighbours, so one pass over adjacent pairs finds any
  // duplicate. Uniqueness guarantees at most one source observation per group and unstacking
  // value, on which the copying relies.
  for (int32_t i = 1; i < n; ++i) {
    if (compareUnstackIds(ids, order[static_cast<size_t>(i - 1)], order[static_cast<size_t>(i)], all) == 0) {
      threadErrorSet(kIdsNotUniqueError);
      return false;
    }
  }
  return true;
}

// The unstacking values in sorted order as name texts, and each
// observation's index among them; false with the error set.
bool readUnstackValues(const Column& unstack, const std::vector<int32_t>& order, const std::string& pattern,
                       size_t longest, std::vector<std::string>& texts, std::vector<int32_t>& valueOf) {
  // Sorts a copy by the unstacking value alone, since the caller still needs the order by all
  // identifiers for grouping.
  std::vector<int32_t> valueOrder = order;
  std::stable_sort(valueOrder.begin(), valueOrder.end(),
                   [&](int32_t a, int32_t b) { return unstack.compare(a, b) < 0; });
  std::vector<int32_t> representatives;
  valueOf.assign(order.size(), 0);
  // Keeps one observation for each distinct value and numbers the values in ascending order.
  // Values B, A, B in observations 0, 1, 2 give valueOf {1, 0, 1}, with A as value 0 and B as
  // value 1.
  for (int32_t obs : valueOrder) {
    if (representatives.empty() || unstack.compare(representatives.back(), obs) != 0) representatives.push_back(obs);
    valueOf[static_cast<size_t>(obs)] = static_cast<int32_t>(representatives.size()) - 1;
  }
  if (!isValidUnstackPattern(pattern)) {
    threadErrorSetWithTexts(kInvalidNamePatternError, vstring(pattern.c_str()), vstring());
    return false;
  }
  size_t longestText = 0;
  for (int32_t obs : representatives) {
    const std::string text = asciiUpperCopy(valueText(unstack, obs));
    // Each text becomes part of a series name, so it may hold only name characters. If the pattern
    // starts with '?', the text starts the name as well: "2001" is refused with "?*" but accepted
    // with "*?".
    const bool valid = !text.empty() && std::all_of(text.begin(), text.end(), isNameCharacter) &&
                       (pattern[0] != '?' || isLetter(text[0]) || text[0] == '_');
    if (!valid) {
      threadErrorSet(kBadUnstackValuesError);
      return false;
    }
    texts.push_back(text);
    longestText = std::max(longestText, text.size());
  }
  // The 2 removes the placeholders that the name and the text replace. Pattern "*_?" with a
  // longest column name of 5 and a longest text of 4 gives 3 + 4 + 5 - 2 = 10 characters.
  if (pattern.size() + longestText + longest - 2 > kMaxUnstackedName) {
    threadErrorSet(kUnstackNamesTooLongError);
    return false;
  }
  return true;
}

// Where each observation goes in the new page: groups of the observation
// identifiers in sorted order, and its unstacking value.
struct UnstackLayout {
  // valueOf and groupOf are indexed by source observation, and a group number is also the
  // observation number in the new page. groupFirst goes the other way, from a group to its first
  // source observation in sorted order.
  int32_t n = 0;
  std::vector<int32_t> valueOf;
  std::vector<int32_t> groupOf;
  std::vector<int32_t> groupFirst;

  int32_t groups() const { return static_cast<int32_t>(groupFirst.size()); }
};

// Needs the order sorted by all identifiers with the unstacking one last, so that members of a
// group stand together. Observations (1,A), (1,B), (2,A) numbered 0, 1, 2 give groupFirst {0, 2}
// and groupOf {0, 0, 1}.
void groupByObsIds(const std::vector<Column>& ids, const std::vector<int32_t>& order, UnstackLayout& layout) {
  const size_t obsIdCount = ids.size() - 1;
  layout.groupOf.assign(static_cast<size_t>(layout.n), 0);
  for (int32_t obs : order) {
    if (layout.groupFirst.empty() || compareUnstackIds(ids, layout.groupFirst.back(), obs, obsIdCount) != 0)
      layout.groupFirst.push_back(obs);
    layout.groupOf[static_cast<size_t>(obs)] = static_cast<int32_t>(layout.groupFirst.size()) - 1;
  }
}

// The new page, made active; null with the error pending.
workbook* createUnstackedPage(workfile& source, int32_t groups, const std::string& pageName,
                              const std::string& workfileName) {
  // The source may belong to a workbook or be one itself. The new page joins that book unless a
  // different workfile name was given; names are compared without regard to case.
  workbook* book = source.workbookOf() != nullptr ? source.workbookOf() : dynamic_cast<workbook*>(&source);
  const bool otherWorkfile =
      !workfileName.empty() &&
      (book == nullptr || asciiUpperCopy(book->bookName().text()) != asciiUpperCopy(workfileName));
  // Without a name the workfile names the page "Untitled" (made unique):
  // the word itself is reserved, no name to be given.
  workbook* made = createUndatedPage(otherWorkfile ? nullptr : book, groups, 0, vstring(pageName.c_str()),
                                     vstring(otherWorkfile ? workfileName.c_str() : ""));
  if (made == nullptr || threadErrorPending()) return nullptr;
  return made;
}

// Copies a column, one value per group: the value at the group's
// observation for `value` (any observation when value < 0).
bool copyUnstackedColumn(const UnstackLayout& layout, const Column& c, const std::string& name,
                         int32_t value) {
  const int32_t groups = layout.groups();
  // Holds the source observation for each group, -1 where there is none. With value -1 the last
  // observation of a group wins, so callers pass it only for columns that are constant within
  // groups. With the example of groupByObsIds and value 1 (B), the result is {1, -1}.
  std::vector<int32_t> at(static_cast<size_t>(groups), -1);
  for (int32_t obs = 0; obs < layout.n; ++obs) {
    if (value < 0 || layout.valueOf[static_cast<size_t>(obs)] == value)
      at[static_cast<size_t>(layout.groupOf[static_cast<size_t>(obs)])] = obs;
  }
  if (c.alpha != nullptr) {
    // constructNamed takes no page, so the new page must be the active one here. The cell width is
    // kept at 1 or more.
    seriesAlpha* out =
        seriesAlpha::constructNamed(std::max(1, c.alpha->cellWidth()), vstring(name.c_str()), true, true);
    if (out == nullptr) return false;
    out->copyAttributesFrom(*c.alpha, false);
    for (int32_t g = 0; g < groups; ++g) {
      // A group without this value is not written in a text series, whereas a numeric series gets
      // an explicit NA below.
      if (at[static_cast<size_t>(g)] >= 0)
        (void)out->setTextAt(g, c.alpha->textAt(at[static_cast<size_t>(g)]), true);
    }
    return !threadErrorPending();
  }
  series* out = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  if (out == nullptr) return false;
  out->copyAttributesFrom(*c.numeric, false);
  for (int32_t g = 0; g < groups; ++g) {
    const int32_t obs = at[static_cast<size_t>(g)];
    (void)out->setValueAt(g, obs >= 0 ? c.numeric->valueAt(obs) : NA);
  }
  // The results of the single writes are ignored; success is read from the pending error instead,
  // so an error left over from before the call would also make the copy fail.
  return !threadErrorPending();
}

// A column that varies within a group becomes one series per unstacking
// value, named by the pattern, and with makeGroups a group of them under
// the column's name; one that does not is copied as it is.
bool unstackColumn(const UnstackLayout& layout, const Column& c, const std::vector<std::string>& texts,
                   const std::string& pattern, bool makeGroups) {
  // Compares each observation with the first of its group and stops at the first difference. If
  // each group has a single observation, no column varies and all are copied under their own
  // names.
  bool varies = false;
  for (int32_t obs = 0; obs < layout.n && !varies; ++obs) {
    const int32_t group = layout.groupOf[static_cast<size_t>(obs)];
    varies = c.compare(obs, layout.groupFirst[static_cast<size_t>(group)]) != 0;
  }
  if (!varies) return copyUnstackedColumn(layout, c, c.name, -1);
  std::string members;
  for (size_t v = 0; v < texts.size(); ++v) {
    std::string name = pattern;
    // Pattern "*_?" with column GDP and text US gives GDP_US.
    if (const size_t star = name.find('*'); star != std::string::npos) name.replace(star, 1, c.name);
    if (const size_t q = name.find('?'); q != std::string::npos) name.replace(q, 1, texts[v]);
    if (!copyUnstackedColumn(layout, c, name, static_cast<int32_t>(v))) {
      // Replaces the lower-level error with one that names the series which could not be created.
      threadErrorClear();
      threadErrorSetWithTexts(kUnableToCreateSeriesError, vstring(name.c_str()), vstring());
      return false;
    }
    members += name + " ";
  }
  if (makeGroups) {
    // The column's own name is free for the group because a varying column is not itself copied.
    // The unique_ptr deletes the group if adding or naming fails; after assignName succeeds,
    // release gives up ownership so that the named group survives.
    auto group = std::make_unique<series_list>(0);
    (void)group->addSpecList(vstring(members.c_str()), false, true, 1, false, false);
    if (threadErrorPending() || !group->assignName(vstring(c.name.c_str()), true, true)) return false;
    (void)group.release();
  }
  return true;
}

// A pool of the unstacking values, named like the unstacking identifier.
bool makeUnstackPool(workfile& target, const Column& unstack, const std::vector<std::string>& texts) {
  const std::string& idName = unstack.name;
  // The identifier's name is used only if it consists of name characters and no object of the new
  // page has it; otherwise a unique name based on POOL is taken.
  const bool plain = !idName.empty() && std::all_of(idName.begin(), idName.end(), isNameCharacter) &&
                     target.findObject(vstring(idName.c_str()), 0, false) == nullptr;
  // The lookup above can leave an error when the name is free, which is the wanted case, so it is
  // cleared.
  threadErrorClear();
  const std::string poolName =
      plain ? idName : std::string(target.uniqueObjectName(vstring("POOL"), nullptr).text());
  return makePagePool(poolName, texts);
}

// The new page is identified by the observation identifiers; one date
// identifier dates it.
bool structureUnstackedPage(workfile& target, const std::vector<Column>& ids) {
  const size_t obsIdCount = ids.size() - 1;
  std::string cross;
  for (size_t k = 0; k < obsIdCount; ++k) cross += ids[k].name + " ";
  // The structuring goes by date only with a single numeric identifier shown in a date format; a
  // date among several identifiers is passed as an ordinary one. The names must already exist on
  // the target, which is why unstackPage copies the identifiers first.
  const bool dated = obsIdCount == 1 && ids[0].numeric != nullptr &&
                     isDateFormatWord(const_cast<series*>(ids[0].numeric)->displayFormatRecord()->numberWord);
  if (dated) return structurePageByIds(target, "", ids[0].name, false);
  return structurePageByIds(target, trimmedText(cross, BlankSet::kCSpace), "", false);
}

}  // namespace

bool unstackPage(const std::string& unstackIdIn, const std::string& obsIdsIn, const std::string& seriesText,
                 const std::string& patternIn, bool makeGroups, bool makePool, const std::string& pageName,
                 const std::string& workfileName) {
  workfile* active = activePage();
  if (active == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  workfile& source = *active;
  const ActivePageScope sourceScope(active);
  std::vector<std::string> idNames = upperCaseWords(obsIdsIn);
  const std::vector<std::string> unstackWords = upperCaseWords(unstackIdIn);
  // The unstacking identifier goes last, which the sorting, grouping and ids.back() below depend
  // on.
  idNames.insert(idNames.end(), unstackWords.begin(), unstackWords.end());
  // By default the value follows the column name, so GDP and 2001 make GDP2001.
  const std::string pattern = patternIn.empty() ? std::string("*?") : asciiUpperCopy(patternIn);
  std::vector<Column> ids;
  if (!readUnstackIds(source, idNames, unstackWords, ids)) return false;
  std::vector<Column> columns;
  size_t longest = 0;
  if (!readUnstackedColumns(source, seriesText, idNames, columns, longest)) return false;

  UnstackLayout layout;
  layout.n = source.obsCount();
  std::vector<int32_t> order;
  if (!sortByUnstackIds(ids, layout.n, order)) return false;
  // A reference into ids, so the vector must not be resized from here on.
  const Column& unstack = ids.back();
  std::vector<std::string> texts;
  if (!readUnstackValues(unstack, order, pattern, longest, texts, layout.valueOf)) return false;
  groupByObsIds(ids, order, layout);

  if (createUnstackedPage(source, layout.groups(), pageName, workfileName) == nullptr) return false;
  // Relies on createUnstackedPage having made the new page active; source and the columns still
  // refer to the old one.
  workfile& target = *activePage();
  const ActivePageScope targetScope(&target);
  const size_t obsIdCount = ids.size() - 1;
  // Observation identifiers are equal within a group by construction, so any member's value will
  // do. The unstacking identifier is left out, as its values now live in the series names.
  for (size_t k = 0; k < obsIdCount; ++k) {
    if (!copyUnstackedColumn(layout, ids[k], ids[k].name, -1)) return false;
  }
  for (const Column& c : columns) {
    if (!unstackColumn(layout, c, texts, pattern, makeGroups)) return false;
  }
  if (makePool && !makeUnstackPool(target, unstack, texts)) return false;
  return structureUnstackedPage(target, ids);
}

void pageUnstackCommand(const vstring* options, const vstring& rawArguments) {
  if (activePage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  UnstackDialogValues v;
  if (!readDestinationOptions(options, v.workfileName, v.pageName)) return;
  const std::string args = rawArguments.text();
  // The separator is '@' followed by a blank. "STATE YEAR @ GDP*" gives the unstacking identifier
  // STATE, the observation identifier YEAR and the series GDP*; without the separator the series
  // text is not set here.
  const size_t at = args.find("@ ");
  const std::string before = trimmedText(at == std::string::npos ? args : args.substr(0, at), BlankSet::kCSpace);
  if (at != std::string::npos) v.series = trimmedText(args.substr(at + 2), BlankSet::kCSpace);
  const size_t blank = before.find_first_of(" \t");
  v.unstackId = before.substr(0, blank);
  if (blank != std::string::npos) v.obsIds = trimmedText(before.substr(blank), BlankSet::kCSpace);
  const bool batch = commandProcessorState().programRunning;
  // A running program cannot be asked for the rest, so both identifier parts must be on the line.
  if (batch && (v.unstackId.empty() || v.obsIds.empty())) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGEUNSTACK"));
    return;
  }
  const std::string pattern =
      std::string(optionValue("NAMEPAT"_option, options, kCommandOptionSlots).text()).substr(0, kMaxPattern);
  // A NAMEPAT is taken over only if it has both placeholders; otherwise it is ignored without an
  // error and the pattern stays as initialised.
  if (pattern.find('?') != std::string::npos && pattern.find('*') != std::string::npos) v.pattern = pattern;
  if (!batch) {
    // Outside a program an installed dialog is shown even when the line is complete, with the
    // typed values filled in. Cancelling it ends the command without an error.
    if (unstackDialog()) {
      if (!unstackDialog()(v)) return;
    } else if (v.unstackId.empty() || v.obsIds.empty()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGEUNSTACK"));
      return;
    }
  }
  if (v.series.empty()) v.series = "*";
  // Checked after the dialog, which receives the whole record and may change the page name.
  if (!v.pageName.empty() && isIllegalPageName(vstring(v.pageName.c_str()), true)) return;
  (void)unstackPage(v.unstackId, v.obsIds, v.series, v.pattern, true, true, v.pageName, v.workfileName);
}

}  // namespace tamrix
