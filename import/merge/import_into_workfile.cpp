/*
 * Carries an import from request to result: it runs the assignment, checks the rename and
 * frequency texts, settles the method, sets up the matching and then either merges the series or
 * moves the source page itself. After each Finish in the dialog the loop returns to defaultIdSpecs
 * and setUp, so the later steps work from choices that have been matched. Besides the result
 * codes, the thread's pending error steers the flow: one left after the loop ends the import as
 * failed.
 */
#include "import/merge/import_into_workfile.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "data/series/series.h"
#include "import/merge/default_id_specs.h"
#include "import/merge/id_specs.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/rename_patterns.h"
#include "import/merge/structure_detection.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/status_message.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_calendar.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

// Trimmed and lower-cased outside quotes, as the dialog shows id texts.
std::string dialogIdText(std::string_view text) {
  return asciiLowerOutsideQuotes(trimmedView(text, BlankSet::kSpace));
}

// The calendar's frequency text, then its start date when it has one.
std::string frequencyTextOf(const FrequencyCalendar& calendar) {
  char buffer[96];
  int32_t written = 0;
  if (!calendar.frequencyText(buffer, sizeof buffer, &written, true, false)) return {};
  std::string text(buffer, static_cast<size_t>(std::max(written, 0)));
  if (calendar.anchoredAtDate() != 0)
    text += " " + std::string(formatDateInCalendar(calendar.indexToDate(0, false), calendar).view());
  return text;
}

// The target name of an assignment "NAME = ..." (a "(...)" after it cut).
std::string assignedName(const std::string& text) {
  // Without an "=" the name comes out empty; "gdp(1) = x" gives "GDP".
  const size_t eq = text.find('=');
  std::string name = asciiUpperOutsideQuotes(text.substr(0, eq == std::string::npos ? 0 : eq));
  const size_t paren = name.find('(');
  if (paren != std::string::npos) name.erase(paren);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

}  // namespace

bool runImportGenr(workfile& source, const std::string& text, std::vector<series*>& list, series** out,
                   bool* dates) {
  if (out != nullptr) *out = nullptr;
  if (dates != nullptr) *dates = false;
  // The source is active only for the run; the previous page is put back before any return, also
  // when the assignment fails.
  workfile* previous = setActivePage(&source);
  {
    sample all(&source, -1, nullptr);
    RPNequation assignment;
    assignment.runAssignment(vstring(text.c_str()), &all);
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    if (dates != nullptr && !threadErrorPending() && equals > 0) {
      // The right side alone: its last instruction is the outermost
      // function.
      RPNequation right;
      if (right.compileText(vstring(text.substr(static_cast<size_t>(equals)).c_str()), 0))
        *dates = right.yieldsDateValue() != 0;
      // No error was pending before this test compile, so only its own is cleared; a right side
      // that does not compile leaves dates false without failing the assignment.
      threadErrorClear();
    }
  }
  (void)setActivePage(previous);
  if (threadErrorPending()) return false;
  auto* made = dynamic_cast<series*>(source.findObject(vstring(assignedName(text).c_str()), 0, false));
  if (made != nullptr && std::find(list.begin(), list.end(), made) == list.end()) list.push_back(made);
  if (out != nullptr) *out = made;
  return true;
}

namespace {

// Discards the source page: deleted with its workfile when it is the only
// page there (an error of that deletion is dropped, an earlier one kept),
// else that workfile is closed unless it is the destination's.
void discardSourcePage(workfile* source, workfile* destPage, workbook* destWorkbook) {
  if (source == nullptr || source == destPage) return;
  workbook* book = source->workbookOf();
  if (book == nullptr) return;
  if (book->pageCount() == 1) {
    SavedError earlier;
    earlier.takeFromThread();
    (void)book->deletePage(vstring(source->name()), false);
    threadErrorClear();
    earlier.restore();
    earlier.discard();
  } else if (book != destWorkbook) {
    closeWorkbook(book);
  }
}

// Methods 4 and 5 take the source page itself: its identifier structure or
// calendar first, then the renames of its series.
bool structureSourcePage(workfile& source, const std::string& idText, const FrequencyCalendar& requested,
                         const std::string& renameText, std::vector<series*>& list) {
  std::vector<std::string> idNames;
  // A bare "@date" asks for the page's own dates, so like an empty text it leaves the structure to
  // the calendar branch.
  if (!idText.empty() && !isBareDateItem(idText)) {
    IdSpec spec;
    if (!parseIdSpec(idText, spec)) {
      threadErrorSetWithTexts(kSourceIdSpecError, vstring(), vstring(idText.c_str()));
      return false;
    }
    std::string dates = spec.dateParts;
    // A date item without a list, as in "id @date", names no series to build dates from, so they
    // are looked for among the source's series.
    if (spec.hasDateItem() && dates.empty()) {
      FrequencyCalendar found;
      if (!detectDateIdSpec(dates, found, source, list, {}) || dates.empty()) {
        threadErrorSet(kSourceDateStructureError);
        return false;
      }
      std::replace(dates.begin(), dates.end(), ',', ' ');
    }
    IdStructureRequest request;
    request.ids = asciiUpperOutsideQuotes(spec.plainIds);
    request.dates = asciiUpperOutsideQuotes(dates);
    if (hasFrequency(requested)) request.calendar = requested;
    for (const std::string& n : structureWords(request.ids + " " + request.dates)) idNames.push_back(n);
    workfile* previous = setActivePage(&source);
    const bool structured = structurePageByIdentifiers(source, request);
    (void)setActivePage(previous);
    if (!structured) return false;
  } else if (hasFrequency(requested) && !requested.sameFrequencyAs(source.structure().calendar())) {
    if (!structureByCalendar(source, requested)) return false;
  }
  if (renameText.empty()) return true;
  for (series* s : list) {
    const std::string name = s->name();
    // Series the new structure was built from keep their names; the test is exact, against the
    // upper-cased names of the request.
    if (std::find(idNames.begin(), idNames.end(), name) != idNames.end()) continue;
    std::string renamed;
    if (!renameByPatterns(renamed, name, renameText, "", true)) continue;
    if (!source.renameObject(vstring(name.c_str()), vstring(asciiUpperOutsideQuotes(renamed).c_str()), false))
      return false;
  }
  return true;
}

int32_t indexOfPage(workbook& book, const workfile* page) {
  for (int32_t i = 0; i < book.pageCount(); ++i)
    if (book.pages().pageAt(i) == page) return i;
  return -1;
}

}  // namespace

int32_t importIntoWorkfile(workbook*& destWorkbook, workfile*& destPage, std::string& sampleText,
                           workfile* sourcePage, std::vector<series*>& seriesList,
                           const std::string& sourceSampleText, int32_t& method, std::string& destIdText,
                           std::string& idText, std::string& freqText, std::string& renameText,
                           const std::string& genrText, uint32_t flags, FrequencyConversion& conversion,
                           int32_t& expansion, const std::string& newPageName, const std::string& newWorkfileName,
                           int32_t dialogMode, WizardPosition* wizardPosition,
                           std::array<int32_t, 2>* wizardState, const TransferSpec* /*transferSpec*/) {
  int32_t result = importresult::kFailed;
  WFImportMatch match;
  // Failures and cancellations before the final move leave through here. The match and the list
  // are emptied first because they hold pointers to series of the page being discarded.
  const auto failureExit = [&](int32_t outcome) {
    match.clear();
    seriesList.clear();
    // destWorkbook is the caller's own variable; when it names the source's workfile it is nulled
    // first, since the discard can close or delete that workfile.
    if (sourcePage != nullptr && sourcePage->workbookOf() == destWorkbook) destWorkbook = nullptr;
    discardSourcePage(sourcePage, destPage, destWorkbook);
    if (outcome == importresult::kBack) threadErrorClear();
    return outcome;
  };
  if (sourcePage == nullptr) {
    seriesList.clear();
    return importresult::kFailed;
  }

  // A failing assignment ends like every other failure: the list deleted,
  // the source page discarded, result 0.
  if (!genrText.empty() && !runImportGenr(*sourcePage, genrText, seriesList)) return failureExit(importresult::kFailed);
  if (!renameText.empty() && !isValidRenameSpec(renameText)) {
    threadErrorSetWithTexts(kInvalidRenameSpecError, vstring(), vstring(renameText.c_str()));
    return failureExit(importresult::kFailed);
  }
  FrequencyCalendar requested;
  if (!freqText.empty()) {
    int32_t consumed = 0;
    if (!requested.parseFrequencyText(freqText.c_str(), -1, &consumed, freqText.c_str(), 2, false)) {
      threadErrorSetWithTexts(kInvalidFrequencySpecError, vstring(), vstring(freqText.c_str()));
      return failureExit(importresult::kFailed);
    }
  }

  // Whether the new page's structure is the engine's guess from its series.
  const bool structureGuessed = idText.empty() && freqText.empty();

  // The method.
  bool engineChose = false;
  // Read before the page can be given another structure; the message after the restructuring needs
  // to know the earlier state.
  const bool sourceUndated = isUndatedFromOne(*sourcePage);
  // A null destination overrules the method passed in: a given workfile gets a new page, and no
  // workfile means a new one.
  if (destPage == nullptr) {
    if (destWorkbook != nullptr) {
      method = importmethod::kNewPage;
      destPage = destWorkbook->currentPage();
    } else {
      method = importmethod::kNewWorkfile;
      // The active workfile, unless it is the source's own, is filled in as destination, so the
      // dialog can still turn the import into a merge.
      if (workfile* active = activePage(); active != nullptr && active->workbookOf() != nullptr &&
                                          active->workbookOf() != sourcePage->workbookOf()) {
        destWorkbook = active->workbookOf();
        destPage = destWorkbook->currentPage();
      }
    }
    // A source that already has a structure switches the dialog off for these two methods; an
    // undated one keeps the requested mode.
    if (!sourceUndated) dialogMode = 0;
  } else if (method == importmethod::kUndecided) {
    // Remembered so that the loop may fall back to another method. A dated destination and a
    // structured source that is no panel meet by dates. Otherwise an undated destination takes one
    // series by position and several by identifiers, a dated one is still filled by dates, and any
    // other is matched, except that one series from an undated source with no id text goes in by
    // position.
    engineChose = true;
    const bool destDated = destPage->hasDatedStructure();
    const bool many = seriesList.size() > 1;
    if (destDated && !sourceUndated && !sourcePage->isPanel()) {
      method = importmethod::kDated;
      if (!hasFrequency(requested)) requested = sourcePage->structure().calendar();
    } else if (isUndatedFromOne(*destPage)) {
      method = many ? importmethod::kMatched : importmethod::kSequential;
    } else if (destDated) {
      method = importmethod::kDated;
    } else {
      method = many || !destIdText.empty() || !idText.empty() || !sourceUndated ? importmethod::kMatched
                                                                               : importmethod::kSequential;
    }
  }

  // The matching loop.
  const bool merging = method <= importmethod::kAppend;
  // The dialog can change the method, so this is worked out again after its answer, and the code
  // after the loop tests method afresh.
  workfile* matchDest = merging ? destPage : nullptr;
  bool firstPass = true, shown = false;
  WFImportSettings settings;
  // With dialogMode 0 one pass decides. With 1 the dialog appears at least once, even if the first
  // set-up works; any other mode shows it only when the set-up fails. In mode 1, when pass one
  // succeeds, shown is still false and the dialog opens; Finish leads to pass two, which leaves
  // the loop if the new choices match.
  for (;;) {
    ui::BusyCursor::push();
    // The fallback to position is limited to the first pass and to a method settled above, so it
    // cannot overrule the user or the caller.
    if (!defaultIdSpecs(destIdText, idText, requested, method, matchDest, *sourcePage, seriesList) && firstPass &&
        engineChose && method == importmethod::kMatched)
      method = importmethod::kSequential;
    match.interactive = dialogMode != 0;
    const bool ok = match.setUp(matchDest, sampleText, *sourcePage, sourceSampleText, method, destIdText, idText,
                                requested, seriesList);
    ui::BusyCursor::pop();
    if (!ok && dialogMode == 0) break;
    if (ok && (dialogMode != 1 || shown)) break;
    if (threadErrorPending()) {
      // On the first pass of mode 1 the user has chosen nothing yet, so the error is dropped
      // without a message; otherwise it is shown before the dialog opens.
      if (firstPass && dialogMode == 1)
        threadErrorClear();
      else
        showThreadError();
    }
    // Filled once, so later passes keep what the user entered; only the method and the two id
    // texts are refreshed each time, as defaultIdSpecs may have changed them.
    if (firstPass) {
      settings.destPage = destPage;
      settings.sourcePage = sourcePage;
      settings.sampleText = sampleText;
      settings.calendar = requested;
      settings.conversion = conversion;
      settings.expansion = expansion;
      settings.renameText = renameText;
      settings.flags = flags;
      settings.seriesList = seriesList;
      settings.matchNA = (flags & mergeflag::kMissingIdsMatch) != 0 ? 1 : 0;
      settings.formatId = wizardPosition != nullptr ? wizardPosition->formatId : -1;
      // The dialog continues the wizard's numbering when the wizard counted
      // it; after a wizard that did not, it is no numbered step (0).
      settings.stepCount = wizardPosition == nullptr || wizardPosition->steps == 0 ? 1
                           : wizardPosition->stepCounted                         ? wizardPosition->steps + 1
                                                                                 : 0;
      settings.windowPosition = wizardState;
    }
    settings.method = method;
    settings.idText = dialogIdText(idText);
    settings.destIdText = dialogIdText(destIdText);
    const int32_t answer = runWFImportDialog(settings, match);
    shown = true;
    firstPass = false;
    if (answer == kImportDialogFinish || answer == kImportDialogBack) {
      method = settings.method;
      destPage = settings.destPage;
      matchDest = method <= importmethod::kAppend ? destPage : nullptr;
      idText = settings.idText;
      requested = settings.calendar;
      destIdText = settings.destIdText;
      sampleText = settings.sampleText;
      conversion = settings.conversion;
      expansion = settings.expansion;
      renameText = settings.renameText;
      flags = settings.flags;
      seriesList = settings.seriesList;
      // Rebuilt as text because a later call starts from freqText, not from the calendar object.
      freqText = hasFrequency(requested) ? frequencyTextOf(requested) : std::string();
    }
    // Finish is not yet the end: the next pass matches the choices again, and opens the dialog
    // once more if that fails.
    if (answer == kImportDialogFinish) continue;
    // failureExit clears this again for Back; a cancelled import returns with it pending.
    threadErrorSet(errorcode::kSilentStop);
    return failureExit(answer == kImportDialogBack ? importresult::kBack : importresult::kCancelled);
  }
  if (threadErrorPending()) return failureExit(importresult::kFailed);

  if (method <= importmethod::kAppend) {
    // The match points at the source's series, so the run comes before the clearing, and the
    // clearing before the discard.
    const int32_t failed = match.run(seriesList, renameText, flags, conversion, expansion);
    match.clear();
    seriesList.clear();
    discardSourcePage(sourcePage, destPage, destWorkbook);
    if (destPage != nullptr) {
      destPage->setListWindowRefresh(true);
      (void)setActivePage(destWorkbook != nullptr ? destWorkbook : destPage);
    }
    return failed == 0 && !threadErrorPending() ? importresult::kDone : importresult::kFailed;
  }

  match.clear();
  if (!structureSourcePage(*sourcePage, idText, requested, renameText, seriesList))
    return failureExit(importresult::kFailed);
  // A structure read from series the reader chose is said, so that a page
  // dated by a guess never goes unnoticed.
  if (structureGuessed && !idText.empty() && sourceUndated)
    showStatusMessage(vstring(("The page is structured by " + asciiUpperOutsideQuotes(idText) +
                               ", found among its series: " +
                               std::string(sourcePage->structure().description().view()))
                                  .c_str()));
  workbook* temporary = sourcePage->workbookOf();
  if (method == importmethod::kNewPage) {
    if (destWorkbook == nullptr || temporary == nullptr) {
      threadErrorSet(kUnableToMatchError);
      return failureExit(importresult::kFailed);
    }
    (void)temporary->removePageAt(indexOfPage(*temporary, sourcePage));
    // The page has left its old workfile by now, so closing that one below takes only what remains
    // there. When both are the same workfile, the page is put back and nothing is closed.
    destWorkbook->addPage(sourcePage);
    if (temporary != destWorkbook) closeWorkbook(temporary);
  } else {
    // A workfile holding just this page becomes the destination as it is. With three pages, say,
    // the source page moves into a workfile of its own and the other two go when the old one is
    // closed.
    if (temporary != nullptr && temporary->pageCount() == 1) {
      destWorkbook = temporary;
    } else {
      if (temporary != nullptr) (void)temporary->removePageAt(indexOfPage(*temporary, sourcePage));
      destWorkbook = openWorkbook(std::make_unique<workbook>(sourcePage));
      if (temporary != nullptr) closeWorkbook(temporary);
    }
    if (!newWorkfileName.empty())
      destWorkbook->setBookName(vstring(asciiUpperOutsideQuotes(newWorkfileName).c_str()));
    // The source's workfile was read without a window; as the new workfile
    // it shows one, on top.
    (void)destWorkbook->createWindow();
  }
  seriesList.clear();
  // The source page lives on as the destination, so this road does not discard it.
  destPage = sourcePage;
  if (!newPageName.empty())
    (void)destWorkbook->renamePage(vstring(sourcePage->name()),
                                   vstring(asciiUpperOutsideQuotes(newPageName).c_str()));
  destWorkbook->setModified(true);
  (void)setActivePage(destWorkbook);
  // The results of the naming and activation steps were dropped one by one; an error they left
  // pending makes the import count as failed, though the page has already moved.
  result = threadErrorPending() ? importresult::kFailed : importresult::kDone;
  return result;
}

}  // namespace tamrix
