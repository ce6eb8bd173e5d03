/*
 * Copies the sampled observations of one page into a new undated page, then structures that page
 * by the identifiers that still vary. The command fills a request from defaults and options, lets
 * the dialog edit it outside programs, and passes it on. The copy settles identifiers and row
 * numbers on the source page first, then creates the new page, fills it by value or with links,
 * and structures it last. New series go to the active page, so the order of the page scopes
 * matters. Failures travel as the thread's pending error.
 */
#include "workfile/pages/page_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_contract.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_destination.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/page_words.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr size_t kMaxObjectList = 65534;
constexpr size_t kMaxRandomText = 15;

// The function-local static is built on first use, so a dialog can be installed at any point of
// start-up. An empty function means that no dialog is installed.
PageCopyDialog& copyDialog() {
  static PageCopyDialog dialog;
  return dialog;
}

// These type codes follow the request's copyEstimation switch in copyPage. Other codes without a
// branch of their own there follow copyOthers, except 16, which follows copySeries.
bool isEstimationType(int32_t code) {
  return code == 3 || code == 8 || code == 9 || code == 10 || code == 12 || code == 13 || code == 14;
}

void deleteNamed(workfile& page, const std::string& name) {
  if (name.empty()) return;
  (void)page.deleteObjectByName(vstring(name.c_str()), 0, false);
  // This also drops an error that was pending before the call. A caller that must report an
  // earlier error has to hold it across the call, as the fail path of copyPage does. An empty name
  // returns above and leaves the error alone.
  threadErrorClear();
}

// A number with nothing after it.
bool readNumber(const std::string& text, double& value) {
  const std::string t = trimmedText(text, BlankSet::kCSpace);
  if (t.empty()) return false;
  const char* end = nullptr;
  value = scanCNumber(t.c_str(), &end);
  // Trailing characters refuse the text, so "12" is read but "12%" is not, and a number too large
  // for a double is refused as infinite. The value may have been written even when the answer is
  // false.
  return end != nullptr && *end == '\0' && std::isfinite(value);
}

// Copies a numeric or alpha series' values at the rows into a new series of
// the current page; null when it could not be made.
nobject* copyValues(nobject& source, const std::string& name, const std::vector<int32_t>& rows) {
  // Both tests must hold before the text branch is taken. An object that fails either one is tried
  // as a numeric series below.
  if (auto* a = dynamic_cast<seriesAlpha*>(&source); a != nullptr && source.valueKind() == typecode::kAlpha) {
    seriesAlpha* out = seriesAlpha::constructNamed(std::max(1, a->cellWidth()), vstring(name.c_str()), true, true);
    if (out == nullptr) return nullptr;
    out->copyAttributesFrom(*a, false);
    // The rows are packed: with rows {2, 5, 9} the source observations 2, 5 and 9 become
    // observations 0, 1 and 2. The active page must therefore have one observation for each entry
    // of rows.
    for (size_t k = 0; k < rows.size(); ++k)
      (void)out->setTextAt(static_cast<int32_t>(k), a->textAt(rows[k]), true);
    return out;
  }
  auto* s = dynamic_cast<series*>(&source);
  if (s == nullptr) return nullptr;
  series* out = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  if (out == nullptr) return nullptr;
  out->copyAttributesFrom(*s, false);
  for (size_t k = 0; k < rows.size(); ++k) (void)out->setValueAt(static_cast<int32_t>(k), s->valueAt(rows[k]));
  return out;
}

// A link of the current page reading the source page's series of the name,
// observations matched by the identifier series on both sides.
nobject* makeLink(const std::string& sourcePage, const std::string& name, const std::vector<std::string>& keys) {
  seriesLink* link = seriesLink::constructNamed(vstring(name.c_str()));
  if (link == nullptr) return nullptr;
  std::string text = sourcePage + "\\" + name;
  std::string keyText;
  for (const std::string& k : keys) keyText += " " + k;
  // With source page P1, series X and the single key ID the text is "P1\X ID ID". With the keys ID
  // and D it is "P1\X ID D @ ID D", the separator marking where the second side starts. Without
  // keys the link text is the source alone.
  if (keys.size() == 1) text += keyText + keyText;
  else if (!keys.empty()) text += keyText + " @" + keyText;
  (void)link->defineFromCommand(vstring(text.c_str()), LinkOptions{});
  // The link is returned even if its definition failed. An error left pending by the definition
  // ends the object loop of copyPage at its next turn.
  return link;
}

}  // namespace

void CopyRequest::init(workfile* page, int32_t requestMode) {
  // The page passed in may itself be a workbook, which is then its own holder. A null holder later
  // makes createUndatedPage open a new workfile.
  holder = page == nullptr ? nullptr
                           : (dynamic_cast<workbook*>(page) != nullptr ? dynamic_cast<workbook*>(page) : page->workbookOf());
  mode = requestMode;
  counters[0] = counters[1] = 0;
  singlePage = requestMode == 1;
}

void ExtractRequest::init(workfile* page, bool link) {
  *this = ExtractRequest{};
  sampleText = "@all";
  byLink = link;
  objectList = "*";
  destination.init(page, link ? 2 : 0);
  if (page == nullptr) return;
  const int32_t n = page->obsCount();
  int32_t s = n, r = n;
  // Without a page sample both counts stay at N. With one, S counts the selected observations and
  // R the span from first to last, or 0 for an empty range.
  if (auto* current = dynamic_cast<sample*>(page->currentSample())) {
    s = 0;
    for (int32_t i = 0; i < n; ++i) s += current->isIncluded(i) ? 1 : 0;
    r = current->last() >= current->first() ? current->last() - current->first() + 1 : 0;
  }
  // With N = 1000, S = 300 and R = 500 this is max(60, 50, 10) = 60. With N = 8 and no sample it
  // is max(1, 0, 8) = 8. The number is a suggestion for the dialog: copyPage reads randomText and
  // not this count.
  randomCount = std::max({s / 5, r / 10, std::min(n, 10)});
}

PageCopyDialog installPageCopyDialog(PageCopyDialog dialog) {
  // The previous dialog goes back to the caller, who can reinstall it later.
  return std::exchange(copyDialog(), std::move(dialog));
}

bool copyPage(workfile& page, ExtractRequest& q) {
  if (threadErrorPending()) return false;
  CopyRequest& dest = q.destination;
  if (!dest.pageName.empty() && isIllegalPageName(vstring(dest.pageName.c_str()), true)) return false;
  // A link names its source by page, without a workfile, so a copy by link stays in the holder and
  // ignores a request for a new workfile.
  const bool newWorkfile = !q.byLink && dest.newWorkfile;
  const std::string workfileName = newWorkfile ? asciiUpperCopy(dest.workfileName) : std::string();
  // The temporary date series below is constructed without naming a page and lands on the active
  // one, so the source must be active until the new page exists.
  const ActivePageScope sourceScope(&page);
  workfile& p = page;
  // Once the new page is made the workbook shows it: later lookups go to the
  // source page itself.
  workfile& raw = *page.pageOf();
  const std::string sourceName = raw.name();

  // The identifier list: the structure's, or a temporary date series.
  std::vector<std::string> ids;
  std::string dateId;
  std::string temporaryDate;
  const WFStructure& st = p.structure();
  if (st.isIndexed()) {
    // An indexed page already has identifiers. The cross-section names and the date name are kept
    // apart because they are tested and passed on separately when the new page is structured.
    vstring cross, date;
    st.idSeriesNames(cross, date);
    ids = upperCaseWords(cross.text());
    dateId = asciiUpperCopy(date.text());
  } else if (!(st.isNumberedUndated() && !q.byLink)) {
    const std::string name = p.uniqueNameFor(vstring("OBSID"), true).text();
    series* dates = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (dates == nullptr) return false;
    initDateFormatWord(dates->displayFormatRecord()->numberWord);
    for (int32_t i = 0; i < p.obsCount(); ++i) (void)dates->setValueAt(i, datePairToNumber(st.obsStartDate(i)));
    dateId = name;
    // By value the date series is scaffolding and is deleted from the source again. By link it
    // stays there, because the new links match observations through it. A numbered undated page
    // copied by value gets no date series and so has no identifiers.
    if (!q.byLink) temporaryDate = name;
  }
  auto fail = [&] {
    // Deleting the temporary series clears the thread's error, so this scope holds the error that
    // made the copy fail.
    const ThreadErrorScope keep;
    deleteNamed(raw, temporaryDate);
    return false;
  };

  vstring text;
  // Text inside quotes keeps its case, so comparisons with string values in the sample still
  // match.
  text.assignUpperOutsideQuotes(q.sampleText.c_str());
  sample chosen(&p, -1, nullptr);
  chosen.setFromText(text, 0, false);
  if (threadErrorPending()) return fail();
  auto selectedCount = [&] {
    int32_t count = 0;
    for (int32_t i = 0; i < p.obsCount(); ++i) count += chosen.isIncluded(i) ? 1 : 0;
    return count;
  };
  if (!q.byLink && q.randomMode != RandomMode::kNone) {
    double v = 0;
    bool ok = readNumber(q.randomText, v) && v > 0;
    // Percentages become fractions and must lie strictly between 0 and 1, so 100 itself is
    // refused. For a percentage of the sample, 25 with 300 selected observations gives floor(75.5)
    // = 75. A count is rounded down, so 0.5 becomes 0 and is refused below.
    if (ok && q.randomMode != RandomMode::kCount) {
      v /= 100.0;
      ok = v < 1.0;
    }
    int32_t count = 0;
    if (ok && q.randomMode == RandomMode::kCount) count = static_cast<int32_t>(std::floor(v));
    if (ok && q.randomMode == RandomMode::kPercentOfSample)
      count = static_cast<int32_t>(std::floor(v * selectedCount() + 0.5));
    if (ok && q.randomMode != RandomMode::kProbability && count < 1) ok = false;
    if (!ok) {
      threadErrorSet(kRandomSubsampleError);
      return fail();
    }
    // A probability passes the fraction itself. The other two modes have been reduced to a whole
    // number of observations by now.
    if (q.randomMode == RandomMode::kProbability) chosen.randomSubsample(false, v);
    else chosen.randomSubsample(true, count);
    if (threadErrorPending()) return fail();
  }
  // Source observation numbers in ascending order. The position in this vector is the observation
  // number on the new page, and its length is that page's size.
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < p.obsCount(); ++i) {
    if (chosen.isIncluded(i)) rows.push_back(i);
  }
  // This is tested before the new page is made, so a failure has no more to undo than the
  // temporary date series.
  if (rows.empty()) {
    threadErrorSet(kNoObservationsLeftError);
    return fail();
  }

  std::vector<nobject*> objects;
  auto take = [&](object* o) {
    if (o == nullptr || !o->isNamedObject()) return;
    auto* n = static_cast<nobject*>(o);
    // The constant series, coefficients and residuals are left behind because page creation makes
    // built-in objects for the new page. The search below keeps an object matched by two
    // overlapping patterns, such as "X*" and "XY", from being copied twice.
    if (p.isConstantSeries(n) || n == p.coefficients() || n == p.residuals()) return;
    if (std::find(objects.begin(), objects.end(), n) == objects.end()) objects.push_back(n);
  };
  if (q.listedOnly) {
    for (const std::string& t : upperCaseWords(q.objectList)) {
      objectList matched;
      // The list borrows the page's objects. If it owned them, they would be deleted with it at
      // the end of each turn.
      matched.setOwns(false);
      p.objectsMatching(matched, vstring(t.c_str()), false, false);
      threadErrorClear();
      for (int32_t i = 0; i < matched.count(); ++i) take(matched.at(i));
    }
  } else {
    for (int32_t i = 0; i < p.objects().count(); ++i) take(p.objects().at(i));
  }

  const int32_t count = static_cast<int32_t>(rows.size());
  workbook* made = createUndatedPage(newWorkfile ? nullptr : dest.holder, count, 0, vstring(dest.pageName.c_str()),
                                     vstring(workfileName.c_str()));
  if (made == nullptr || threadErrorPending()) return fail();
  workfile& target = *activePage();
  // From here on the new page is the active one, and the value copies and links below are
  // constructed on it.
  const ActivePageScope targetScope(&target);

  // Cross-section identifiers come first and the date last. Links use this order on both sides,
  // and the object loop skips these names because the identifiers are copied afterwards.
  std::vector<std::string> keys = ids;
  if (!dateId.empty()) keys.push_back(dateId);
  for (nobject* o : objects) {
    if (threadErrorPending()) break;
    const std::string name = o->name();
    if (std::find(keys.begin(), keys.end(), name) != keys.end()) continue;
    int32_t code = o->typeCode();
    if (code == typecode::kLink) {
      if (!q.copyLinks) continue;
      // A link is handled as the kind of data it shows, so by value it becomes an ordinary series.
      // Links follow copyLinks alone and are copied even when copySeries is off.
      code = o->valueKind();
    } else if ((code == typecode::kSeries || code == typecode::kAlpha) && !q.copySeries) {
      continue;
    }
    nobject* made_ = nullptr;
    if (code == typecode::kSeries || code == typecode::kAlpha) {
      made_ = q.byLink ? makeLink(sourceName, name, keys) : copyValues(*o, name, rows);
    } else if (q.byLink) {
      continue;
    } else if (code == 1) {
      if (!q.copyOthers) continue;
      auto* from = dynamic_cast<sample*>(o);
      if (from == nullptr) continue;
      auto fresh = std::make_unique<sample>(&target, -1, nullptr);
      // The sample is rebuilt from its text against the new page, since stored observation numbers
      // of the source would not fit there. An error in the text is cleared and the sample is
      // placed all the same.
      fresh->setFromText(from->text(true), 0, false);
      threadErrorClear();
      made_ = placeNewObject(fresh.release(), vstring(name.c_str()), false, false, vstring(), nullptr, false);
    } else if (code == 38) {
      // A group consists of series, so both switches must be on. Its member text comes from the
      // source page, and an error while adding the members drops this group but not the rest of
      // the copy.
      if (!q.copyOthers || !q.copySeries) continue;
      const std::string spec = raw.groupMemberText(vstring(name.c_str())).text();
      auto group = std::make_unique<series_list>(0);
      (void)group->addSpecList(vstring(spec.c_str()), false, true, 1, false, false);
      if (threadErrorPending()) {
        threadErrorClear();
        continue;
      }
      if (!group->assignName(vstring(name.c_str()), true, true)) continue;
      made_ = group.release();
    } else if (code == 16 ? q.copySeries : (isEstimationType(code) ? q.copyEstimation : q.copyOthers)) {
      made_ = o->copy(vstring(name.c_str()));
    }
    if (made_ != nullptr) made_->copyLabelsIf(*o, true);
  }

  // Identifier series travel by value.
  std::vector<std::string> copiedIds;
  for (const std::string& id : keys) {
    if (threadErrorPending()) break;
    const bool present = target.findAnyObject(vstring(id.c_str()), 0, false) != nullptr;
    threadErrorClear();
    // By value an object already on the new page stays, and the identifier does not count as
    // copied. By link it is replaced by the values, so that the new page has data of its own to be
    // structured by.
    if (present && !q.byLink) continue;
    if (present) deleteNamed(target, id);
    nobject* source = raw.findObject(vstring(id.c_str()), 0, false);
    threadErrorClear();
    if (source == nullptr || !q.copySeries) continue;
    if (nobject* copy = copyValues(*source, id, rows)) {
      copy->copyLabelsIf(*source, true);
      copiedIds.push_back(id);
    }
  }
  deleteNamed(raw, temporaryDate);
  if (threadErrorPending()) return false;

  std::string cross;
  for (const std::string& id : ids) {
    // An identifier that is constant over the kept rows tells no observations apart. If the sample
    // keeps one country of a country and year panel, the country is dropped and the date alone
    // structures the page.
    if (std::find(copiedIds.begin(), copiedIds.end(), id) != copiedIds.end() &&
        !isConstantSeries(target, vstring(id.c_str())))
      cross += (cross.empty() ? "" : " ") + id;
  }
  std::string date = dateId;
  if (date.empty() || std::find(copiedIds.begin(), copiedIds.end(), date) == copiedIds.end() ||
      isConstantSeries(target, vstring(date.c_str())))
    date.clear();
  if (!cross.empty() || !date.empty()) {
    if (!structurePageByIds(target, cross, date, false)) return false;
    // A date series that gave a regular calendar is not needed.
    if (!q.byLink && !temporaryDate.empty() && !target.structure().isIndexed()) deleteNamed(target, temporaryDate);
    return true;
  }
  // Reached when no identifier is left to structure by, as after a numbered undated page was
  // copied by value. The page then stays undated.
  target.updateAllObjects(0);
  target.touch();
  return true;
}

void pageCopyCommand(const vstring* options, const vstring& rawArguments) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  auto present = [options](const char* word) { return hasOptionWord(options, kCommandOptionSlots, word); };
  auto value = [options](const char* word) {
    return std::string(optionValue(word, options, kCommandOptionSlots).text());
  };
  ExtractRequest q;
  // This resets the whole request, so it must run before any option is stored.
  q.init(page, present("BYLINK"));
  std::string workfileName, pageName;
  if (!readDestinationOptions(options, workfileName, pageName)) return;
  if (!pageName.empty() && isIllegalPageName(vstring(pageName.c_str()), true)) return;
  q.destination.pageName = pageName;
  if (!q.byLink && !workfileName.empty()) {
    q.destination.newWorkfile = true;
    q.destination.workfileName = workfileName;
  }
  const std::string args = trimmedText(std::string(rawArguments.text()), BlankSet::kCSpace);
  // Naming objects switches from the whole page to the listed patterns. They are upper-cased
  // later, in copyPage.
  if (!args.empty()) {
    q.listedOnly = true;
    q.objectList = args.substr(0, kMaxObjectList);
  }
  // Without this option the sample is "@all" and not the page's current sample.
  if (const std::string smpl = value("SMPL"); !smpl.empty()) q.sampleText = smpl;
  if (!q.byLink) {
    const int32_t n = page->obsCount();
    // A later random option overrides an earlier one; values outside the
    // ranges are ignored.
    auto accept = [&](RandomMode mode, const std::string& given, double low, double high) {
      double v = 0;
      // The limits themselves are excluded, so on a page of 200 observations a count of 199 is
      // taken and 200 is ignored. An ignored value leaves an earlier accepted mode in force.
      if (given.empty() || !readNumber(given, v) || !(v > low && v < high)) return;
      q.randomMode = mode;
      q.randomText = given.substr(0, kMaxRandomText);
      if (mode == RandomMode::kCount) q.randomCount = static_cast<int32_t>(v);
      else q.percent = v;
    };
    // Later means later in these calls, not on the command line: a valid percentage replaces a
    // valid count wherever it was typed.
    for (const char* word : {"RNDOBS", "RANOBS"}) accept(RandomMode::kCount, value(word), 0, n);
    for (const char* word : {"RNDPCT", "RANPER", "RNPCT"}) accept(RandomMode::kPercentOfSample, value(word), 0, 100);
    accept(RandomMode::kProbability, value("PROB"), 0, 1000);
  }
  if (present("DATAONLY")) q.copyEstimation = q.copyOthers = false;
  if (present("NOLINK") || present("NOLINKS")) q.copyLinks = false;
  // Outside programs the dialog is shown even when the options are complete, with their values
  // filled in. Declining it ends the command without an error being set here.
  if (!commandProcessorState().programRunning) {
    if (!copyDialog()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGECOPY"));
      return;
    }
    if (!copyDialog()(q)) return;
  }
  (void)copyPage(*page, q);
}

}  // namespace tamrix
