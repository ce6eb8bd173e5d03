/*
 * Drops the observations outside a sample from a page and then restructures what is left.
 * contractPage notes the kept rows and the page's identifiers, makes the page undated, moves the
 * kept rows to the front, cuts off the rest and structures the page again by the identifiers that
 * still vary. The identifiers must be read before the structure is removed. pageContractCommand
 * feeds it the typed sample or the text from an installed dialog.
 */
#include "workfile/pages/page_contract.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_struct.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

PageContractDialog& contractDialog() {
  // Constructed on first use, so a dialog can be installed even while other static objects are
  // being initialized.
  static PageContractDialog dialog;
  return dialog;
}

std::vector<std::string> spaceTabWords(const vstring& text) {
  std::vector<std::string> out;
  std::string word;
  for (const char* p = text.text(); *p != '\0'; ++p) {
    if (*p == ' ' || *p == '\t') {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is emptied before the next word is
      // collected.
      word.clear();
    } else {
      word.push_back(*p);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// A new numeric series under a free name based on "OBSID" holding every
// observation's date number; its name, or empty on failure.
std::string makeDateSeries(workfile& page) {
  const vstring name = page.uniqueNameFor(vstring("OBSID"), true);
  series* dates = series::constructNamed(name, true, true, serieskind::kNumeric);
  if (dates == nullptr) return {};
  initDateFormatWord(dates->displayFormatRecord()->numberWord);
  const WFStructure& st = page.structure();
  // Dates come from the page's structure, so this has to run while the page is still dated.
  for (int32_t i = 0; i < page.obsCount(); ++i) (void)dates->setValueAt(i, datePairToNumber(st.obsStartDate(i)));
  return dates->name();
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& w : list) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace

PageContractDialog installPageContractDialog(PageContractDialog dialog) {
  return std::exchange(contractDialog(), std::move(dialog));
}

// True means the series cannot tell observations apart. A name without an object, or an object of
// another kind, also counts as constant, so contractPage drops it from the identifiers. The
// lookup's error is cleared.
bool isConstantSeries(const workfile& page, const vstring& name) {
  nobject* o = page.findObject(name, 0, false);
  threadErrorClear();
  if (o == nullptr) return true;
  if (o->valueKind() == typecode::kSeries) {
    const auto* s = dynamic_cast<const series*>(o);
    if (s == nullptr) return true;
    const int32_t n = s->obsCount();
    // Starts at 0 so that the first value is compared with itself: a single NA already makes the
    // series varying. An empty series is constant.
    for (int32_t i = 0; i < n; ++i) {
      // NA never equals itself, so a series holding one is never constant.
      if (!(s->valueAt(i) == s->valueAt(0))) return false;
    }
    return true;
  }
  if (o->valueKind() == typecode::kAlpha) {
    const auto* a = dynamic_cast<const seriesAlpha*>(o);
    if (a == nullptr) return true;
    const int32_t n = a->cellCount();
    if (n == 0) return true;
    const size_t width = static_cast<size_t>(a->cellWidth());
    auto cell = [&](int32_t i) {
      const char* p = a->cellAddress(i);
      return std::string_view(p, width == 0 ? 0 : strnlen(p, width));
    };
    for (int32_t i = 1; i < n; ++i) {
      if (cell(i) != cell(0)) return false;
    }
    return true;
  }
  return true;
}

bool contractPage(workfile& page, const vstring* sampleText) {
  // Later steps detect failure by a pending error, so an older one would be mistaken for theirs.
  if (threadErrorPending()) return false;
  const ActivePageScope scope(&page);
  vstring text;
  text.assignUpperOutsideQuotes(sampleText != nullptr ? sampleText->text() : page.currentSampleText().text());
  sample kept(&page, -1, nullptr);
  kept.setFromText(text, 0, false);
  if (threadErrorPending()) return false;
  const int32_t n = page.obsCount();
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (kept.isIncluded(i)) order.push_back(i);
  }
  const int32_t a = static_cast<int32_t>(order.size());
  // Nothing to drop: the page keeps its structure and the user is not asked.
  if (a == n) return true;
  if (a == 0) {
    threadErrorSet(kNoObservationsLeftError);
    return false;
  }
  // Asked only outside programs. Declining returns false without an error, which is how the
  // command loop tells it from a failure.
  if (!commandProcessorState().programRunning &&
      !ui::askYesNo("Contraction will drop " + std::to_string(n - a) +
                    " observations from the workfile.\n\nContinue?")) {
    return false;
  }

  WFStructure& st = page.structure();
  std::vector<std::string> ids;
  std::string date;
  if (st.isIndexed()) {
    vstring cross, dateName;
    st.idSeriesNames(cross, dateName);
    ids = spaceTabWords(cross);
    date = dateName.text();
  } else if (!st.isNumberedUndated()) {
    // An existing date series is preferred; a new one is made only when the page has none.
    // Numbered undated pages need neither.
    if (series* found = findDateSeries(page)) {
      date = found->name();
    } else {
      date = makeDateSeries(page);
      if (date.empty()) return false;
    }
  }

  if (!setPageUndated(page)) return false;
  // Kept rows move to the front in order; the rest are cut off below.
  for (int32_t i = 0; i < n; ++i) {
    if (!kept.isIncluded(i)) order.push_back(i);
  }
  if (!page.sortObservations(order, false)) return false;
  if (page.resize(vstring("1"), a) != 1) return false;

  // Judged after the cut, on the remaining rows: a panel contracted to one firm loses its firm
  // identifier and is structured by date alone.
  std::vector<std::string> varying;
  for (const std::string& id : ids) {
    if (!isConstantSeries(page, vstring(id.c_str()))) varying.push_back(id);
  }
  if (!date.empty() && isConstantSeries(page, vstring(date.c_str()))) date.clear();
  if (!varying.empty() || !date.empty()) return structurePageByIds(page, joined(varying), date, false);
  // With no varying identifier the page stays undated, so its objects are refreshed here.
  page.updateAllObjects(0);
  page.touch();
  return true;
}

void pageContractCommand(const vstring& rawArguments) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  std::string text = trimmedText(std::string(rawArguments.text()), BlankSet::kCSpace);
  if (commandProcessorState().programRunning && text.empty()) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGECONTRACT"));
    return;
  }
  if (!text.empty() || commandProcessorState().programRunning) {
    const vstring given(text.c_str());
    (void)contractPage(*page, &given);
    return;
  }
  if (!contractDialog()) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGECONTRACT"));
    return;
  }
  // The dialog opens with the current sample and, after an error, reopens with the text last
  // entered. Cancelling, an empty text, success or a declined question ends the loop.
  text = page->currentSampleText().text();
  for (;;) {
    if (!contractDialog()(text) || text.empty()) return;
    vstring answer;
    answer.assignUpperOutsideQuotes(text.c_str());
    text = answer.text();
    if (contractPage(*page, &answer)) return;
    if (!threadErrorPending()) return;
    showThreadError();
  }
}

}  // namespace tamrix
