#include "workfile/pages/page_stack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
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
#include "workfile/pages/page_pools.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_destination.h"
#include "workfile/pages/page_struct.h"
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

bool inBatch() { return commandProcessorState().programRunning; }

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(asciiUpperCopy(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return out;
}

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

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

std::string cellText(const seriesAlpha& a, int32_t obs) {
  const size_t width = static_cast<size_t>(a.cellWidth());
  if (width == 0) return {};
  const char* p = a.cellAddress(obs);
  return std::string(p, strnlen(p, width));
}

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

}  // namespace

PageStackDialog installPageStackDialog(PageStackDialog dialog) {
  return std::exchange(stackDialog(), std::move(dialog));
}

bool stackPage(const std::string& idTextIn, const std::string& seriesTextIn, const std::string& replacementIn,
               bool interleave, workfile* sourceForLinks, const std::string& pageName,
               const std::string& workfileName) {
  if (idTextIn.empty() && seriesTextIn.empty()) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  workfile* active = activePage();
  if (active == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  workfile& source = *active->pageOf();
  const ActivePageScope sourceScope(active);
  const std::string replacement = asciiUpperCopy(replacementIn);

  // The source page's series by name, "RESID" never among them.
  std::map<std::string, SourceSeries> pageSeries;
  std::vector<std::string> pageOrder;
  const objectList& list = active->objects();
  for (int32_t i = 0; i < list.count(); ++i) {
    object* o = list.at(i);
    if (o == nullptr || !o->isNamedObject()) continue;
    auto* n = static_cast<nobject*>(o);
    if (n == active->constantSeries()) continue;
    const int32_t kind = n->typeCode();
    if (kind != typecode::kSeries && kind != typecode::kAlpha) continue;
    const std::string name = n->name();
    if (name == "RESID") continue;
    pageSeries[name] = SourceSeries{n, kind == typecode::kAlpha};
    pageOrder.push_back(name);
  }

  std::vector<std::string> seriesTokens = tokens(seriesTextIn);
  std::string idText = asciiUpperCopy(trimmedText(idTextIn, BlankSet::kCSpace));
  if (idText.empty() && !seriesTokens.empty() && has(seriesTokens[0], '?') && !has(seriesTokens[0], '*'))
    idText = seriesTokens[0];
  std::vector<std::string> ids;
  // A pool named as the identifier list lends its identifiers and its name.
  std::string poolName;
  if (!idText.empty() && tokens(idText).size() == 1 && !has(idText, '?') && !has(idText, '*')) {
    const nobject* named = active->findObject(vstring(idText.c_str()), 0, false);
    threadErrorClear();
    if (named != nullptr && named->typeCode() == typecode::kPool && pagePoolIdentifiers(*named, ids))
      poolName = idText;
    if (threadErrorPending()) return false;
  }
  if (!poolName.empty()) {
    for (std::string& id : ids) id = asciiUpperCopy(id);
  } else if (has(idText, '?')) {
    if (has(idText, '*')) {
      threadErrorSet(kInvalidIdListError);
      return false;
    }
    std::set<std::string> parts;
    for (const std::string& t : tokens(idText)) {
      if (!has(t, '?')) {
        parts.insert(t);
        continue;
      }
      const std::string star = replaced(t, '?', "*");
      int32_t numeric = 0, alpha = 0;
      for (const std::string& name : pageOrder) {
        if (!wildcardMatch(name, star, true)) continue;
        vstring part;
        if (!renameByWildcards(vstring(name.c_str()), part, vstring(star.c_str()), vstring("*"), true)) {
          threadErrorClear();
          continue;
        }
        (pageSeries[name].alpha ? alpha : numeric) += 1;
        if (!std::string(part.text()).empty()) parts.insert(part.text());
      }
      if (numeric > 0 && alpha > 0) {
        threadErrorSetWithTexts(kMixedMatchError, vstring(t.c_str()), vstring());
        return false;
      }
    }
    ids.assign(parts.begin(), parts.end());
  } else {
    for (const std::string& t : tokens(idText)) {
      if (std::find(ids.begin(), ids.end(), t) == ids.end()) ids.push_back(t);
    }
  }
  if (idText == "*" && std::find(seriesTokens.begin(), seriesTokens.end(), "*") != seriesTokens.end()) {
    threadErrorSetWithTexts(kInternalError, vstring(),
                            vstring("the id list and copy list can not both be automatically specified"));
    return false;
  }
  const int32_t k = static_cast<int32_t>(ids.size());
  size_t longest = 1;
  bool numericIds = true;
  for (const std::string& id : ids) {
    longest = std::max(longest, id.size());
    // "01" is text: a leading zero would be lost as a number; so is a
    // digit string longer than a double keeps (past 15 digits), which may
    // not even be a finite double.
    if ((id.size() > 1 && id[0] == '0') || id.size() > 15 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
      numericIds = false;
  }
  // Identifiers that all read as dates of the date parser ("2001Q1",
  // "1990M3", "2001-03-04") give a date identifier. Digits alone are never
  // taken as a date, though the parser would read them as a year: 1990 and
  // 2000 stay numbers, and 01 and 02 text.
  std::vector<double> idDates;
  for (const std::string& id : ids) {
    int32_t day = -1;
    int32_t ms = -1;
    const bool digitsOnly = std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly ||
        !parseDateText(day, ms, id.c_str(), static_cast<int32_t>(id.size()), nullptr, true, false, nullptr,
                       datehint::kUserOrder | globalSettings().dateOrderHint())) {
      idDates.clear();
      break;
    }
    idDates.push_back(datePairToNumber(DatePair{day, ms}));
  }
  threadErrorClear();
  if (k <= 1) {
    threadErrorSet(kTwoIdsRequiredError);
    return false;
  }

  const WFStructure& st = source.structure();
  std::vector<std::string> sourceIds;
  std::string sourceDateId;
  if (st.isIndexed()) {
    vstring cross, date;
    st.idSeriesNames(cross, date);
    sourceIds = tokens(cross.text());
    sourceDateId = asciiUpperCopy(date.text());
    std::vector<std::string> front = sourceIds;
    if (!sourceDateId.empty()) front.push_back(sourceDateId);
    seriesTokens.insert(seriesTokens.begin(), front.begin(), front.end());
  }
  std::stable_sort(seriesTokens.begin(), seriesTokens.end(),
                   [](const std::string& a, const std::string& b) { return tokenRank(a) < tokenRank(b); });
  for (const std::string& t : seriesTokens) {
    if (std::count(t.begin(), t.end(), '?') > 1) {
      threadErrorSetWithTexts(kInvalidNamePatternError, vstring(t.c_str()), vstring());
      return false;
    }
  }

  std::set<std::string> taken;
  std::vector<StackItem> items;
  std::vector<std::string> missing;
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
      if (pageSeries.count(t) != 0 && taken.count(t) == 0) {
        items.push_back({t, false});
        taken.insert(t);
      }
      found = pageSeries.count(t) != 0;
    } else if (rank == 1) {
      for (const std::string& id : ids) found = found || pageSeries.count(replaced(t, '?', id)) != 0;
      if (found) addPattern(t);
    } else if (rank == 2) {
      for (const std::string& name : pageOrder) {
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
      for (const std::string& name : pageOrder) {
        if (taken.count(name) != 0 || (rank == 3 && !wildcardMatch(name, t, true))) continue;
        items.push_back({name, false});
        taken.insert(name);
        found = true;
      }
      found = found || rank == 4;
    }
    if (!found) missing.push_back(t);
  }
  if (pumpMessagesAndCheckBreak() != 0) return false;

  const int32_t n = source.obsCount();
  const bool numberedUndated = st.isNumberedUndated();
  const bool linkMode =
      !interleave && ((sourceIds.empty() && sourceDateId.empty() && !numberedUndated) ||
                      (sourceIds.size() == 1 && sourceDateId.empty()));
  std::vector<double> obsDates(static_cast<size_t>(n));
  for (int32_t t = 0; t < n; ++t) obsDates[static_cast<size_t>(t)] = datePairToNumber(st.obsStartDate(t));
  const std::string sourceName = source.name();
  const bool linksAllowed = linkMode && sourceForLinks == &source && st.crossSectionCount() == 1;

  workbook* book = source.workbookOf();
  const bool otherWorkfile =
      !workfileName.empty() &&
      (book == nullptr || asciiUpperCopy(book->bookName().text()) != asciiUpperCopy(workfileName));
  const std::string newName = pageName.empty() ? sourceName + "_STK" : pageName;
  workbook* made = createUndatedPage(otherWorkfile ? nullptr : book, n * k, 0, vstring(newName.c_str()),
                                     vstring(otherWorkfile ? workfileName.c_str() : ""));
  if (made == nullptr || threadErrorPending()) return false;
  workfile& target = *activePage();
  const ActivePageScope targetScope(&target);
  auto position = [&](int32_t j, int32_t t) { return interleave ? t * k + j : j * n + t; };

  // The stacked identifier series.
  const std::string stackedName =
      poolName.empty() ? std::string(target.uniqueObjectName(vstring(), nullptr).text()) : poolName;
  if (!idDates.empty() || numericIds) {
    series* s = series::constructNamed(vstring(stackedName.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr) return false;
    if (idDates.empty()) {
      s->displayFormatRecord()->numberWord = kIdentifierFormatWord;
    } else {
      initDateFormatWord(s->displayFormatRecord()->numberWord);
    }
    for (int32_t j = 0; j < k; ++j) {
      const double v = idDates.empty() ? std::stod(ids[static_cast<size_t>(j)]) : idDates[static_cast<size_t>(j)];
      for (int32_t t = 0; t < n; ++t) (void)s->setValueAt(position(j, t), v);
    }
  } else {
    seriesAlpha* s =
        seriesAlpha::constructNamed(static_cast<int32_t>(longest), vstring(stackedName.c_str()), true, true);
    if (s == nullptr) return false;
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t t = 0; t < n; ++t) (void)s->setTextAt(position(j, t), ids[static_cast<size_t>(j)], true);
    }
  }

  // The observation identifier: the source's own identifiers travel as
  // copied series; without them, observation numbers or dates.
  std::string obsIdName;
  if (sourceIds.empty() && sourceDateId.empty()) {
    int32_t number = 0;
    for (size_t i = 2; i < stackedName.size() && stackedName[i] >= '0' && stackedName[i] <= '9'; ++i)
      number = number * 10 + (stackedName[i] - '0');
    char text[16];
    std::snprintf(text, sizeof text, "ID%02d", number + 1);
    obsIdName = target.uniqueNameFor(vstring(text), true).text();
    series* s = series::constructNamed(vstring(obsIdName.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr) return false;
    if (!numberedUndated) initDateFormatWord(s->displayFormatRecord()->numberWord);
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t t = 0; t < n; ++t)
        (void)s->setValueAt(position(j, t), numberedUndated ? t + 1 : obsDates[static_cast<size_t>(t)]);
    }
  } else if (!sourceIds.empty()) {
    obsIdName = sourceIds.back();
  }

  for (const StackItem& item : items) {
    if (threadErrorPending()) break;
    // Sources per block: one series repeated, or the series of each identifier.
    std::vector<const SourceSeries*> blocks(static_cast<size_t>(k), nullptr);
    std::string name = item.token;
    if (item.pattern) {
      for (int32_t j = 0; j < k; ++j) {
        auto it = pageSeries.find(replaced(item.token, '?', ids[static_cast<size_t>(j)]));
        if (it != pageSeries.end()) blocks[static_cast<size_t>(j)] = &it->second;
      }
      name = replaced(item.token, '?', replacement);
    } else {
      for (auto& b : blocks) b = &pageSeries[item.token];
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
    if (first == nullptr) continue;
    if (alphaCount > 0 && alphaCount < count) {
      threadErrorSetWithTexts(kMixedPatternSeriesError, vstring(item.token.c_str()), vstring());
      break;
    }
    const bool nameFree = isValidObjectName(vstring(name.c_str()), false) == 0 &&
                          target.findAnyObject(vstring(name.c_str()), 0, false) == nullptr;
    threadErrorClear();
    if (!nameFree) name = target.uniqueNameFor(vstring(name.empty() ? "SER" : name.c_str()), false).text();
    // A series copied whole into each block reads the source through a
    // link matched on the observation identifier instead, so it follows
    // later changes of the source; a link of a text series reads as text.
    if (!item.pattern && linksAllowed &&
        std::find(sourceIds.begin(), sourceIds.end(), item.token) == sourceIds.end()) {
      seriesLink* link = seriesLink::constructNamed(vstring(name.c_str()));
      if (link == nullptr) break;
      const std::string keys = sourceIds.empty() ? "@DATE " + obsIdName : sourceIds[0] + " " + sourceIds[0];
      const std::string definition = sourceName + "\\" + item.token + " " + keys;
      if (link->defineFromCommand(vstring(definition.c_str()), LinkOptions{}) == 0) break;
      continue;
    }
    if (alphaCount > 0) {
      seriesAlpha* out = seriesAlpha::constructNamed(width, vstring(name.c_str()), true, true);
      if (out == nullptr) break;
      out->copyAttributesFrom(*dynamic_cast<series*>(first->object), false);
      for (int32_t j = 0; j < k; ++j) {
        const auto* from = blocks[static_cast<size_t>(j)] != nullptr
                               ? dynamic_cast<seriesAlpha*>(blocks[static_cast<size_t>(j)]->object)
                               : nullptr;
        if (from == nullptr) continue;
        for (int32_t t = 0; t < n; ++t) (void)out->setTextAt(position(j, t), cellText(*from, t), true);
      }
    } else {
      series* out = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      if (out == nullptr) break;
      out->copyAttributesFrom(*dynamic_cast<series*>(first->object), false);
      for (int32_t j = 0; j < k; ++j) {
        const auto* from = blocks[static_cast<size_t>(j)] != nullptr
                               ? dynamic_cast<series*>(blocks[static_cast<size_t>(j)]->object)
                               : nullptr;
        for (int32_t t = 0; t < n; ++t)
          (void)out->setValueAt(position(j, t), from != nullptr ? from->valueAt(t) : NA);
      }
    }
  }
  if (threadErrorPending()) return false;
  if (!missing.empty() && !inBatch()) {
    std::string text = "No source series were found for ";
    for (const std::string& m : missing) text += m + " ";
    const std::string_view style = "MSG_EXCLAMATION";
    (void)ui::messageBoxFor(nullptr, style, text, ui::defaultAnswerOf(style));
  }
  if (linkMode && !obsIdName.empty()) return structurePageByIds(target, stackedName, obsIdName, false);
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
  const bool batch = inBatch();
  if (batch && v.identifiers.empty()) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGESTACK"));
    return;
  }
  v.replacement = std::string(optionValue("?", options, kCommandOptionSlots).text()).substr(0, kMaxReplacement);
  v.interleave = optionPresent("INTERLEAVE", options, kCommandOptionSlots);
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
  workbook* book = source.workbookOf();
  const bool otherWorkfile =
      !v.workfileName.empty() &&
      (book == nullptr || asciiUpperCopy(book->bookName().text()) != asciiUpperCopy(v.workfileName));
  (void)stackPage(v.identifiers, v.series, v.replacement, v.interleave, otherWorkfile ? nullptr : &source,
                  v.pageName, v.workfileName);
}

}  // namespace tamrix
