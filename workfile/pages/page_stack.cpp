#include "workfile/pages/page_stack.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/keywords/option_words.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_destination.h"
#include "workfile/pages/page_pools.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/page_words.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int16_t kIdentifierFormatWord = 47;
constexpr size_t kMaxReplacement = 7;

PageStackDialog& stackDialog() {
  static PageStackDialog dialog;
  return dialog;
}

bool has(const std::string& s, char c) { return std::find(s.begin(), s.end(), c) != s.end(); }

std::string replaced(std::string s, char what, const std::string& with) {
  const size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, 1, with);
  return s;
}

// A series of the source page: numeric or alpha.
struct SourceSeries {
  nobject* object = nullptr;
  bool alpha = false;
};

// The order of series tokens: plain names, "?" patterns, "?" and "*"
// patterns, "*" patterns, then "*" itself.
int32_t tokenRank(const std::string& t) {
  if (t == "*") return 4;
  const bool q = has(t, '?');
  const bool star = has(t, '*');
  if (!q && !star) return 0;
  if (q && !star) return 1;
  if (q) return 2;
  return 3;
}

// One stacked or copied output series.
struct StackItem {
  std::string token;  // a series name, or a pattern with "?"
  bool pattern = false;
};

// The source page's series by name and in the page's order; "RESID" is
// never among them.
struct PageSeries {
  std::map<std::string, SourceSeries> byName;
  std::vector<std::string> order;

  bool has(const std::string& name) const { return byName.count(name) != 0; }
};

PageSeries seriesOfPage(workfile& page) {
  PageSeries out;
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) {
    object* o = list.at(i);
    if (o == nullptr || !o->isNamedObject()) continue;
    auto* n = static_cast<nobject*>(o);
    if (page.isConstantSeries(n)) continue;
    const int32_t kind = n->typeCode();
    if (kind != typecode::kSeries && kind != typecode::kAlpha) continue;
    const std::string name = n->name();
    if (name == "RESID") continue;
    out.byName[name] = SourceSeries{n, kind == typecode::kAlpha};
    out.order.push_back(name);
  }
  return out;
}

// The identifiers of the blocks, one block per identifier, and how the
// stacked identifier series holds them.
struct StackIdentifiers {
  std::vector<std::string> ids;
  std::string poolName;  // the pool that lent them, which names the series
  size_t longest = 1;
  bool numeric = true;
  std::vector<double> dates;  // the identifiers as dates when all read as dates
};

// The parts that the "?" patterns of the list match in the page's series
// names ("GDP?" over GDPUS and GDPUK gives US and UK), words without "?"
// as they are. False with error 1713 when a pattern matches numeric and
// text series alike.
bool identifiersFromPatterns(const std::string& idText, const PageSeries& page,
                             std::vector<std::string>& ids) {
  std::set<std::string> parts;
  for (const std::string& t : upperCaseWords(idText)) {
    if (!has(t, '?')) {
      parts.insert(t);
      continue;
    }
    const std::string star = replaced(t, '?', "*");
    int32_t numeric = 0, alpha = 0;
    for (const std::string& name : page.order) {
      if (!wildcardMatch(name, star, true)) continue;
      vstring part;
      if (!renameByWildcards(vstring(name.c_str()), part, vstring(star.c_str()), vstring("*"), true)) {
        threadErrorClear();
        continue;
      }
      (page.byName.at(name).alpha ? alpha : numeric) += 1;
      if (!std::string(part.text()).empty()) parts.insert(part.text());
    }
    if (numeric > 0 && alpha > 0) {
      threadErrorSetWithTexts(kMixedMatchError, vstring(t.c_str()), vstring());
      return false;
    }
  }
  ids.assign(parts.begin(), parts.end());
  return true;
}

// How the identifiers read: their longest text, whether all are plain
// numbers, their dates when all are dates.
void classifyIdentifiers(StackIdentifiers& out) {
  for (const std::string& id : out.ids) {
    out.longest = std::max(out.longest, id.size());
    // "01" is text: a leading zero would be lost as a number; so is a
    // digit string longer than a double keeps (past 15 digits), which may
    // not even be a finite double.
    if ((id.size() > 1 && id[0] == '0') || id.size() > 15 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
      out.numeric = false;
  }
  // Identifiers that all read as dates of the date parser ("2001Q1",
  // "1990M3", "2001-03-04") give a date identifier. Digits alone are never
  // taken as a date, though the parser would read them as a year: 1990 and
  // 2000 stay numbers, and 01 and 02 text.
  for (const std::string& id : out.ids) {
    int32_t day = -1;
    int32_t ms = -1;
    const bool digitsOnly = std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly ||
        !parseDateText(day, ms, id.c_str(), static_cast<int32_t>(id.size()), nullptr, true, false, nullptr,
                       datehint::kUserOrder | globalSettings().dateOrderHint())) {
      out.dates.clear();
      break;
    }
    out.dates.push_back(datePairToNumber(DatePair{day, ms}));
  }
  threadErrorClear();
}

// The identifiers from the list as typed: a pool's name lends the pool's
// identifiers, "?" patterns those of the page's series names, other words
// stand for themselves (each once). Without a list, a first series pattern
// with "?" and no "*" stands in. False with the error pending.
bool readIdentifiers(const std::string& idTextIn, const std::vector<std::string>& seriesTokens,
                     workfile& active, const PageSeries& page, StackIdentifiers& out) {
  std::string idText = asciiUpperCopy(trimmedText(idTextIn, BlankSet::kCSpace));
  if (idText.empty() && !seriesTokens.empty() && has(seriesTokens[0], '?') && !has(seriesTokens[0], '*'))
    idText = seriesTokens[0];
  std::vector<std::string>& ids = out.ids;
  if (!idText.empty() && upperCaseWords(idText).size() == 1 && !has(idText, '?') && !has(idText, '*')) {
    const nobject* named = active.findObject(vstring(idText.c_str()), 0, false);
    threadErrorClear();
    if (named != nullptr && named->typeCode() == typecode::kPool && pagePoolIdentifiers(*named, ids))
      out.poolName = idText;
    if (threadErrorPending()) return false;
  }
  if (!out.poolName.empty()) {
    for (std::string& id : ids) id = asciiUpperCopy(id);
  } else if (has(idText, '?')) {
    if (has(idText, '*')) {
      threadErrorSet(kInvalidIdListError);
      return false;
    }
    if (!identifiersFromPatterns(idText, page, ids)) return false;
  } else {
    for (const std::string& t : upperCaseWords(idText)) {
      if (std::find(ids.begin(), ids.end(), t) == ids.end()) ids.push_back(t);
    }
  }
  if (idText == "*" && std::find(seriesTokens.begin(), seriesTokens.end(), "*") != seriesTokens.end()) {
    threadErrorSetWithTexts(errorcode::kInternalFault, vstring(),
                            vstring("the id list and copy list can not both be automatically specified"));
    return false;
  }
  classifyIdentifiers(out);
  if (ids.size() <= 1) {
    threadErrorSet(kTwoIdsRequiredError);
    return false;
  }
  return true;
}

// The source page's own identifier series (cross-section and date) of an
// indexed page, which travel as copied series.
struct SourceIdentifiers {
  std::vector<std::string> crossSection;
  std::string date;

  bool none() const { return crossSection.empty() && date.empty(); }
};

SourceIdentifiers identifiersOfSource(const WFStructure& st) {
  SourceIdentifiers out;
  if (!st.isIndexed()) return out;
  vstring cross, date;
  st.idSeriesNames(cross, date);
  out.crossSection = upperCaseWords(cross.text());
  out.date = asciiUpperCopy(date.text());
  return out;
}

// The series tokens in the order they are served (the source's identifier
// series first, then by tokenRank); false with error 1099 for a pattern
// with more than one "?".
bool orderSeriesTokens(std::vector<std::string>& seriesTokens, const SourceIdentifiers& source) {
  std::vector<std::string> front = source.crossSection;
  if (!source.date.empty()) front.push_back(source.date);
  seriesTokens.insert(seriesTokens.begin(), front.begin(), front.end());
  std::stable_sort(seriesTokens.begin(), seriesTokens.end(),
                   [](const std::string& a, const std::string& b) { return tokenRank(a) < tokenRank(b); });
  for (const std::string& t : seriesTokens) {
    if (std::count(t.begin(), t.end(), '?') > 1) {
      threadErrorSetWithTexts(kInvalidNamePatternError, vstring(t.c_str()), vstring());
      return false;
    }
  }
  return true;
}

// The output series the ordered tokens ask for, each source series used
// once, and the tokens that found no source series.
struct StackPlan {
  std::vector<StackItem> items;
  std::vector<std::string> missing;
};

StackPlan planItems(const std::vector<std::string>& seriesTokens, const std::vector<std::string>& ids,
                    const PageSeries& page) {
  StackPlan plan;
  std::vector<StackItem>& items = plan.items;
  std::set<std::string> taken;
  auto addPattern = [&](const std::string& pattern) {
    for (const StackItem& it : items) {
      if (it.pattern && it.token == pattern) return;
    }
    items.push_back({pattern, true});
    for (const std::string& id : ids) taken.insert(replaced(pattern, '?', id));
  };
  for (const std::string& t : seriesTokens) {
    const int32_t rank = tokenRank(t);
    bool found = false;
    if (rank == 0) {
      if (page.has(t) && taken.count(t) == 0) {
        items.push_back({t, false});
        taken.insert(t);
      }
      found = page.has(t);
    } else if (rank == 1) {
      for (const std::string& id : ids) found = found || page.has(replaced(t, '?', id));
      if (found) addPattern(t);
    } else if (rank == 2) {
      for (const std::string& name : page.order) {
        if (taken.count(name) != 0) continue;
        for (const std::string& id : ids) {
          const std::string p = replaced(t, '?', id);
          if (!wildcardMatch(name, p, true)) continue;
          vstring part;
          if (!renameByWildcards(vstring(name.c_str()), part, vstring(p.c_str()), vstring("*"), true)) {
            threadErrorClear();
            continue;
          }
          addPattern(replaced(t, '*', part.text()));
          found = true;
          break;
        }
      }
    } else {
      for (const std::string& name : page.order) {
        if (taken.count(name) != 0 || (rank == 3 && !wildcardMatch(name, t, true))) continue;
        items.push_back({name, false});
        taken.insert(name);
        found = true;
      }
      found = found || rank == 4;
    }
    if (!found) plan.missing.push_back(t);
  }
  return plan;
}

// The new page being filled: block j of the n source observations holds
// identifier j, the blocks one after another or interleaved.
struct StackedPage {
  workfile& target;
  int32_t blocks = 0;
  int32_t length = 0;
  bool interleave = false;

  int32_t position(int32_t j, int32_t t) const { return interleave ? t * blocks + j : j * length + t; }
};

// The stacked identifier series: numbers, dates or text as the identifiers
// read. False when it could not be made.
bool writeStackedIdentifier(const StackedPage& out, const StackIdentifiers& ids, const std::string& name) {
  if (!ids.dates.empty() || ids.numeric) {
    series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr) return false;
    if (ids.dates.empty()) {
      s->displayFormatRecord()->numberWord = kIdentifierFormatWord;
    } else {
      initDateFormatWord(s->displayFormatRecord()->numberWord);
    }
    for (int32_t j = 0; j < out.blocks; ++j) {
      const double v =
          ids.dates.empty() ? scanCNumber(ids.ids[static_cast<size_t>(j)].c_str()) : ids.dates[static_cast<size_t>(j)];
      for (int32_t t = 0; t < out.length; ++t) (void)s->setValueAt(out.position(j, t), v);
    }
    return true;
  }
  seriesAlpha* s =
      seriesAlpha::constructNamed(static_cast<int32_t>(ids.longest), vstring(name.c_str()), true, true);
  if (s == nullptr) return false;
  for (int32_t j = 0; j < out.blocks; ++j) {
    for (int32_t t = 0; t < out.length; ++t)
      (void)s->setTextAt(out.position(j, t), ids.ids[static_cast<size_t>(j)], true);
  }
  return true;
}

// The observation identifier made for a source without identifiers of its
// own, in a series IDnn numbered after the stacked identifier's name: the
// value of each source observation (its number on an undated page, else its
// date, `dated`) in every block. Empty when it could not be made.
std::string writeObservationIdentifier(const StackedPage& out, const std::vector<double>& values, bool dated,
                                       const std::string& stackedName) {
  int32_t number = 0;
  for (size_t i = 2; i < stackedName.size() && stackedName[i] >= '0' && stackedName[i] <= '9'; ++i)
    number = number * 10 + (stackedName[i] - '0');
  char text[16];
  std::snprintf(text, sizeof text, "ID%02d", number + 1);
  const std::string name = out.target.uniqueNameFor(vstring(text), true).text();
  series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  if (s == nullptr) return {};
  if (dated) initDateFormatWord(s->displayFormatRecord()->numberWord);
  for (int32_t j = 0; j < out.blocks; ++j) {
    for (int32_t t = 0; t < out.length; ++t)
      (void)s->setValueAt(out.position(j, t), values[static_cast<size_t>(t)]);
  }
  return name;
}

// Where a series copied whole may read the source through a link instead.
struct LinkSource {
  bool allowed = false;
  std::string page;         // the source page's name
  std::string observation;  // the observation identifier the link matches on
};

// Writes one output series into the stacked page; false when the stack
// stops here (with the error pending, or a series or link that could not be
// made).
bool stackItem(const StackedPage& out, const StackItem& item, const PageSeries& page,
               const std::vector<std::string>& ids, const std::string& replacement,
               const SourceIdentifiers& sourceIds, const LinkSource& links) {
  const int32_t k = out.blocks;
  // Sources per block: one series repeated, or the series of each identifier.
  std::vector<const SourceSeries*> blocks(static_cast<size_t>(k), nullptr);
  std::string name = item.token;
  if (item.pattern) {
    for (int32_t j = 0; j < k; ++j) {
      auto it = page.byName.find(replaced(item.token, '?', ids[static_cast<size_t>(j)]));
      if (it != page.byName.end()) blocks[static_cast<size_t>(j)] = &it->second;
    }
    name = replaced(item.token, '?', replacement);
  } else {
    for (auto& b : blocks) b = &page.byName.at(item.token);
  }
  int32_t alphaCount = 0, count = 0;
  const SourceSeries* first = nullptr;
  int32_t width = 1;
  for (const SourceSeries* b : blocks) {
    if (b == nullptr) continue;
    ++count;
    if (first == nullptr) first = b;
    if (b->alpha) {
      ++alphaCount;
      if (const auto* a = dynamic_cast<seriesAlpha*>(b->object)) width = std::max(width, a->cellWidth());
    }
  }
  if (first == nullptr) return true;
  if (alphaCount > 0 && alphaCount < count) {
    threadErrorSetWithTexts(kMixedPatternSeriesError, vstring(item.token.c_str()), vstring());
    return false;
  }
  const bool nameFree = isValidObjectName(vstring(name.c_str()), false) == 0 &&
                        out.target.findAnyObject(vstring(name.c_str()), 0, false) == nullptr;
  threadErrorClear();
  if (!nameFree) name = out.target.uniqueNameFor(vstring(name.empty() ? "SER" : name.c_str()), false).text();
  // A series copied whole into each block reads the source through a
  // link matched on the observation identifier instead, so it follows
  // later changes of the source; a link of a text series reads as text.
  const std::vector<std::string>& cross = sourceIds.crossSection;
  if (!item.pattern && links.allowed && std::find(cross.begin(), cross.end(), item.token) == cross.end()) {
    seriesLink* link = seriesLink::constructNamed(vstring(name.c_str()));
    if (link == nullptr) return false;
    const std::string keys = cross.empty() ? "@DATE " + links.observation : cross[0] + " " + cross[0];
    const std::string definition = links.page + "\\" + item.token + " " + keys;
    return link->defineFromCommand(vstring(definition.c_str()), LinkOptions{}) != 0;
  }
  if (alphaCount > 0) {
    seriesAlpha* made = seriesAlpha::constructNamed(width, vstring(name.c_str()), true, true);
    if (made == nullptr) return false;
    made->copyAttributesFrom(*dynamic_cast<series*>(first->object), false);
    for (int32_t j = 0; j < k; ++j) {
      const auto* from = blocks[static_cast<size_t>(j)] != nullptr
                             ? dynamic_cast<seriesAlpha*>(blocks[static_cast<size_t>(j)]->object)
                             : nullptr;
      if (from == nullptr) continue;
      for (int32_t t = 0; t < out.length; ++t)
        (void)made->setTextAt(out.position(j, t), from->textAt(t), true);
    }
    return true;
  }
  series* made = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  if (made == nullptr) return false;
  made->copyAttributesFrom(*dynamic_cast<series*>(first->object), false);
  for (int32_t j = 0; j < k; ++j) {
    const auto* from = blocks[static_cast<size_t>(j)] != nullptr
                           ? dynamic_cast<series*>(blocks[static_cast<size_t>(j)]->object)
                           : nullptr;
    for (int32_t t = 0; t < out.length; ++t)
      (void)made->setValueAt(out.position(j, t), from != nullptr ? from->valueAt(t) : NA);
  }
  return true;
}

// Tells the user, outside a program, which series tokens found nothing.
void reportMissing(const std::vector<std::string>& missing) {
  if (missing.empty() || commandProcessorState().programRunning) return;
  std::string text = "No source series were found for ";
  for (const std::string& m : missing) text += m + " ";
  const std::string_view style = "MSG_EXCLAMATION";
  (void)ui::messageBoxFor(nullptr, style, text, ui::defaultAnswerOf(style));
}

bool namesOtherWorkfile(const workbook* book, const std::string& workfileName) {
  return !workfileName.empty() &&
         (book == nullptr || asciiUpperCopy(book->bookName().text()) != asciiUpperCopy(workfileName));
}

}  // namespace

PageStackDialog installPageStackDialog(PageStackDialog dialog) {
  return std::exchange(stackDialog(), std::move(dialog));
}

bool stackPage(const StackOptions& options) {
  if (options.identifiers.empty() && options.series.empty()) {
    threadErrorSet(errorcode::kIncompleteSpecification);
    return false;
  }
  workfile* active = activePage();
  if (active == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  workfile& source = *active->pageOf();
  const ActivePageScope sourceScope(active);

  // What goes where: the identifiers, the source's own identifier series,
  // the output series.
  const PageSeries page = seriesOfPage(*active);
  std::vector<std::string> seriesTokens = upperCaseWords(options.series);
  StackIdentifiers ids;
  if (!readIdentifiers(options.identifiers, seriesTokens, *active, page, ids)) return false;
  const WFStructure& st = source.structure();
  const SourceIdentifiers sourceIds = identifiersOfSource(st);
  if (!orderSeriesTokens(seriesTokens, sourceIds)) return false;
  const StackPlan plan = planItems(seriesTokens, ids.ids, page);
  if (pumpMessagesAndCheckBreak() != 0) return false;

  // The new page: one block of the source's observations per identifier.
  const int32_t n = source.obsCount();
  const auto k = static_cast<int32_t>(ids.ids.size());
  const bool numberedUndated = st.isNumberedUndated();
  const bool linkMode =
      !options.interleave && ((sourceIds.none() && !numberedUndated) ||
                              (sourceIds.crossSection.size() == 1 && sourceIds.date.empty()));
  std::vector<double> observations(static_cast<size_t>(n));
  for (int32_t t = 0; t < n; ++t) {
    observations[static_cast<size_t>(t)] = numberedUndated ? t + 1 : datePairToNumber(st.obsStartDate(t));
  }
  LinkSource links;
  links.allowed = linkMode && options.sourceForLinks == &source && st.crossSectionCount() == 1;
  links.page = source.name();
  workbook* book = source.workbookOf();
  const bool otherWorkfile = namesOtherWorkfile(book, options.workfileName);
  const std::string newName = options.pageName.empty() ? links.page + "_STK" : options.pageName;
  workbook* made = createUndatedPage(otherWorkfile ? nullptr : book, n * k, 0, vstring(newName.c_str()),
                                     vstring(otherWorkfile ? options.workfileName.c_str() : ""));
  if (made == nullptr || threadErrorPending()) return false;
  workfile& target = *activePage();
  const ActivePageScope targetScope(&target);
  const StackedPage out{target, k, n, options.interleave};

  // The identifiers: the stacked one, then the observation identifier (the
  // source's own identifiers travel as copied series; without them,
  // observation numbers or dates).
  const std::string stackedName =
      ids.poolName.empty() ? std::string(target.uniqueObjectName(vstring(), nullptr).text()) : ids.poolName;
  if (!writeStackedIdentifier(out, ids, stackedName)) return false;
  if (sourceIds.none()) {
    links.observation = writeObservationIdentifier(out, observations, !numberedUndated, stackedName);
    if (links.observation.empty()) return false;
  } else if (!sourceIds.crossSection.empty()) {
    links.observation = sourceIds.crossSection.back();
  }

  const std::string replacement = asciiUpperCopy(options.replacement);
  for (const StackItem& item : plan.items) {
    if (threadErrorPending() || !stackItem(out, item, page, ids.ids, replacement, sourceIds, links)) break;
  }
  if (threadErrorPending()) return false;
  reportMissing(plan.missing);
  if (linkMode && !links.observation.empty())
    return structurePageByIds(target, stackedName, links.observation, false);
  target.touch();
  return true;
}

void pageStackCommand(const vstring* options, const vstring& rawArguments) {
  if (activePage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  StackDialogValues v;
  if (!readDestinationOptions(options, v.workfileName, v.pageName)) return;
  const std::string args = rawArguments.text();
  const size_t at = args.find("@ ");
  if (at == std::string::npos) {
    v.identifiers = trimmedText(args, BlankSet::kCSpace);
  } else {
    v.identifiers = trimmedText(args.substr(0, at), BlankSet::kCSpace);
    const std::string series = trimmedText(args.substr(at + 2), BlankSet::kCSpace);
    if (!series.empty()) v.series = series;
  }
  const bool batch = commandProcessorState().programRunning;
  if (batch && v.identifiers.empty()) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGESTACK"));
    return;
  }
  v.replacement =
      std::string(optionValue("?"_option, options, kCommandOptionSlots).text()).substr(0, kMaxReplacement);
  v.interleave = hasOptionWord(options, kCommandOptionSlots, "INTERLEAVE"_option);
  if (!batch) {
    if (!stackDialog()) {
      if (v.identifiers.empty()) {
        threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGESTACK"));
        return;
      }
    } else if (!stackDialog()(v)) {
      return;
    }
  }
  if (!v.pageName.empty() && isIllegalPageName(vstring(v.pageName.c_str()), true)) return;
  workfile& source = *activePage()->pageOf();
  StackOptions stack;
  stack.identifiers = v.identifiers;
  stack.series = v.series;
  stack.replacement = v.replacement;
  stack.interleave = v.interleave;
  stack.sourceForLinks = namesOtherWorkfile(source.workbookOf(), v.workfileName) ? nullptr : &source;
  stack.pageName = v.pageName;
  stack.workfileName = v.workfileName;
  (void)stackPage(stack);
}

}  // namespace tamrix
