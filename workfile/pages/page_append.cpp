/*
 * Adds the rows that a sample selects on a source page below the last row of a destination page.
 * pageAppendCommand turns the command's words and options into an AppendRequest, through the
 * dialog when no source is named, and appendPage carries it out. appendPage first collects row
 * numbers, dates and objects while the source is current, then makes the destination undated and
 * longer, and last writes the values. The order matters because the dates have to be read before
 * the structure goes, and on a self-append source and destination are the same page. Failures are
 * left as the pending thread error, while a declined question just returns false.
 */
#include "workfile/pages/page_append.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int16_t kPageIdFormatWord = 47;
constexpr size_t kMaxSampleText = 4095;
constexpr size_t kMaxIdName = 24;
constexpr size_t kMaxSuffix = 7;

PageAppendDialog& appendDialog() {
  static PageAppendDialog dialog;
  return dialog;
}

// The page passed in may be the workbook itself, so the cast is tried before asking for the owner.
workbook* bookOf(workfile& page) {
  if (auto* book = dynamic_cast<workbook*>(&page)) return book;
  return page.workbookOf();
}

// The page of "page" in the destination's workfile, or of "workfile\page"
// in that open workfile.
workfile* findSourcePage(workfile& destination, const std::string& text) {
  // Splits at the first backslash: "SALES\Q1" looks for page Q1 in the open workfile SALES, in any
  // letter case. The first workfile of that name decides, and if it lacks the page the result is
  // null and no other is tried.
  const size_t slash = text.find('\\');
  if (slash == std::string::npos) {
    workbook* book = bookOf(destination);
    return book != nullptr ? book->findPageByName(vstring(text.c_str())) : nullptr;
  }
  const std::string bookName = text.substr(0, slash);
  const std::string pageName = text.substr(slash + 1);
  for (workbook* book : openWorkbooks()) {
    if (asciiUpperCopy(book->bookName().text()) == asciiUpperCopy(bookName))
      return book->findPageByName(vstring(pageName.c_str()));
  }
  return nullptr;
}

// The raw page behind a page or workbook, so that a page can be compared.
workfile* storageOf(workfile* page) { return page != nullptr ? page->pageOf() : nullptr; }

// The identifier name is free in both pages and legal.
bool identifierNameFree(const std::string& name, workfile& d, workfile& s) {
  // An empty name means that no identifier series was asked for, so it passes.
  if (name.empty()) return true;
  const vstring n(name.c_str());
  const bool taken = d.findAnyObject(n, 0, false) != nullptr || s.findAnyObject(n, 0, false) != nullptr;
  // Clears what the two lookups may have left pending, since a name that is not found is the good
  // case here.
  threadErrorClear();
  if (taken) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, n, vstring());
    return false;
  }
  return isValidObjectName(n, true) == 0;
}

// N + suffix, then N + suffix + "0", "1", ... until the destination has no
// object of the name.
std::string freeRenamed(workfile& d, const std::string& name, const std::string& suffix) {
  std::string candidate = name + suffix;
  for (int32_t k = 0;; ++k) {
    const bool taken = d.findAnyObject(vstring(candidate.c_str()), 0, false) != nullptr;
    threadErrorClear();
    if (!taken) return candidate;
    candidate = name + suffix + std::to_string(k);
  }
}

// The destination series that may be continued: an ordinary numeric or alpha
// series (not a formula, not database-linked, not a link).
bool isContinuable(nobject* e, int32_t valueKind) {
  if (e == nullptr || e->typeCode() != valueKind) return false;
  if (valueKind == typecode::kSeries) {
    auto* s = dynamic_cast<series*>(e);
    return s != nullptr && !s->isFormulaBased() && !s->isDatabaseLinked();
  }
  auto* a = dynamic_cast<seriesAlpha*>(e);
  return a != nullptr && !a->isFormulaBased() && !a->isDatabaseLinked();
}

// Returns borrowed pointers in list order, or in the order of the listed patterns. The objects
// stay owned by the source page, which has to outlive the append.
std::vector<nobject*> sourceObjects(workfile& s, const AppendRequest& r) {
  std::vector<nobject*> out;
  auto take = [&out, &s](object* o) {
    if (o == nullptr || !o->isNamedObject()) return;
    auto* n = static_cast<nobject*>(o);
    // The page's own built-in objects are never appended.
    if (s.isConstantSeries(n) || n == s.coefficients()) return;
    // Overlapping patterns such as "X* XY" find XY twice. Without this check a copied object would
    // be copied a second time under a renamed copy's name.
    for (nobject* seen : out) {
      if (seen == n) return;
    }
    out.push_back(n);
  };
  if (r.objectMode != AppendObjects::kListed) {
    const objectList& list = s.objects();
    for (int32_t i = 0; i < list.count(); ++i) take(list.at(i));
    return out;
  }
  std::string word;
  // The added blank ends the last word, so the loop needs no separate step after it.
  const std::string names = asciiUpperCopy(r.objectList) + " ";
  for (char c : names) {
    if (c != ' ' && c != '\t') {
      word.push_back(c);
      continue;
    }
    if (word.empty()) continue;
    objectList matched;
    // The list only borrows the page's objects; if it owned them, they would go with it at the end
    // of each word.
    matched.setOwns(false);
    s.objectsMatching(matched, vstring(word.c_str()), false, false);
    threadErrorClear();
    for (int32_t i = 0; i < matched.count(); ++i) take(matched.at(i));
    word.clear();
  }
  return out;
}

// Makes a page current as the workfile's active page for a scope, so that
// names in sample conditions bind to that page's objects; the workfile's
// active page and the current page come back at the end.
class CurrentPageScope {
 public:
  explicit CurrentPageScope(workfile& page) : book_(page.workbookOf()) {
    // A page inside a workbook is activated by switching the book to it and making the book
    // active. A page without a book is made active directly.
    if (book_ != nullptr) {
      previousActive_ = book_->currentPage();
      if (previousActive_ != &page) book_->switchToPage(&page);
    }
    previous_ = setActivePage(book_ != nullptr ? static_cast<workfile*>(book_) : &page);
  }
  // Undoes the two steps: first the book's own page, then the thread's active page. Being a
  // destructor, it also runs on the early returns of appendPage.
  ~CurrentPageScope() {
    if (book_ != nullptr && previousActive_ != nullptr && book_->currentPage() != previousActive_)
      book_->switchToPage(previousActive_);
    (void)setActivePage(previous_);
  }
  CurrentPageScope(const CurrentPageScope&) = delete;
  CurrentPageScope& operator=(const CurrentPageScope&) = delete;

 private:
  workbook* book_ = nullptr;
  workfile* previousActive_ = nullptr;
  workfile* previous_ = nullptr;
};

}  // namespace

// Resets the whole request first, so no source, name or list from an earlier use remains. The
// defaults append series only and continue those that already exist.
void AppendRequest::init(workfile* destinationPage) {
  *this = AppendRequest{};
  objectMode = AppendObjects::kSeries;
  mergeSeries = true;
  mergeAlpha = true;
  suffix = "_a";
  sampleText = "@all";
  destination = destinationPage;
}

PageAppendDialog installPageAppendDialog(PageAppendDialog dialog) {
  return std::exchange(appendDialog(), std::move(dialog));
}

bool appendPage(AppendRequest& r) {
  if (threadErrorPending() || r.destination == nullptr) return false;
  workfile& d = *r.destination;
  const ActivePageScope destinationScope(&d);
  workfile* found = r.source != nullptr ? r.source : findSourcePage(d, r.sourceText);
  if (found == nullptr) {
    threadErrorSetWithTexts(kSourcePageNotFoundError, vstring(r.sourceText.c_str()), vstring());
    return false;
  }
  // Compares the underlying pages, because a workbook and its current page are different pointers
  // to the same data.
  const bool selfAppend = storageOf(found) == storageOf(&d);
  if (selfAppend && !commandProcessorState().programRunning &&
      !ui::askYesNo("You have specified that a workfile page be appended to itself. Duplicate data will be "
                    "stacked in merged series.\n\nDo you want to continue?")) {
    return false;
  }
  // A self-append reads the destination's own rows, which stay in place.
  workfile& s = selfAppend ? d : *found;
  // Upper case is stored back into the request, so the name check and the later creation use the
  // same spelling.
  r.obsIdName = asciiUpperCopy(r.obsIdName);
  r.workfileIdName = asciiUpperCopy(r.workfileIdName);
  if (!identifierNameFree(r.obsIdName, d, s) || !identifierNameFree(r.workfileIdName, d, s)) return false;
  const std::string suffix = asciiUpperCopy(r.suffix);

  std::vector<int32_t> rows;
  std::vector<double> sourceDates;
  std::vector<nobject*> objects;
  {
    // The block ends before anything is created, so the destination is the active page again by
    // then.
    const CurrentPageScope sourceScope(selfAppend ? *storageOf(&d) : s);
    // Taken from activePage and not from s, since the scope may have made the workbook active in
    // place of the page.
    workfile& sp = *activePage();
    vstring text;
    text.assignUpperOutsideQuotes(r.sampleText.c_str());
    sample chosen(&sp, -1, nullptr);
    chosen.setFromText(text, 0, false);
    if (threadErrorPending()) return false;
    // Rows are kept as zero-based numbers in rising order, so the appended rows keep the order of
    // the source.
    for (int32_t i = 0; i < sp.obsCount(); ++i) {
      if (!chosen.isIncluded(i)) continue;
      rows.push_back(i);
      sourceDates.push_back(datePairToNumber(sp.structure().obsStartDate(i)));
    }
    objects = sourceObjects(sp, r);
  }
  const int32_t n = d.obsCount();
  const int32_t a = static_cast<int32_t>(rows.size());
  // Asked before the first change to the destination, so a "no" leaves it as it was. A running
  // program is not asked.
  if (a > 0 && !commandProcessorState().programRunning &&
      !ui::askYesNo("Append will add " + std::to_string(a) +
                    " observations to the workfile and remove any workfile structure.\n\nDo you want to "
                    "continue?")) {
    return false;
  }

  series* obsId = nullptr;
  if (!r.obsIdName.empty()) {
    obsId = series::constructNamed(vstring(r.obsIdName.c_str()), true, true, serieskind::kNumeric);
    if (obsId == nullptr) return false;
    initDateFormatWord(obsId->displayFormatRecord()->numberWord);
    // The old rows' dates are saved here because the next step removes the structure they come
    // from.
    for (int32_t i = 0; i < n; ++i) (void)obsId->setValueAt(i, datePairToNumber(d.structure().obsStartDate(i)));
  }
  if (!setPageUndated(d)) return false;
  if (d.resize(vstring("1"), n + a) != 1) return false;
  if (obsId != nullptr) {
    // Appended row k goes to n + k: with 100 old rows and source rows 4 and 7, the values land at
    // indexes 100 and 101. On a self-append the dates are read back from the old part of the
    // identifier series itself.
    for (int32_t k = 0; k < a; ++k) {
      const double v = selfAppend ? obsId->valueAt(rows[static_cast<size_t>(k)]) : sourceDates[static_cast<size_t>(k)];
      (void)obsId->setValueAt(n + k, v);
    }
  }

  for (nobject* o : objects) {
    if (threadErrorPending()) break;
    if (o == obsId) continue;
    const std::string name = o->name();
    const int32_t kind = o->valueKind();
    nobject* e = d.findObject(vstring(name.c_str()), 0, false);
    // A name the destination lacks is normal here. Clearing the lookup's error keeps the test at
    // the top of the loop from ending the append early.
    threadErrorClear();
    if (kind == typecode::kSeries || kind == typecode::kAlpha) {
      const bool alpha = kind == typecode::kAlpha;
      if (e == nullptr && r.objectMode == AppendObjects::kSeriesInBoth) continue;
      std::string targetName = name;
      const bool merge = alpha ? r.mergeAlpha : r.mergeSeries;
      // An existing object that may not be continued keeps its values, and the source goes to a
      // new series under a free name. Setting e to null is what makes the code below create that
      // series.
      if (e != nullptr && (!merge || !isContinuable(e, kind))) {
        if (alpha && name == "RESID") continue;
        targetName = freeRenamed(d, name, suffix);
        e = nullptr;
      }
      if (!alpha) {
        auto* from = dynamic_cast<series*>(o);
        auto* to = dynamic_cast<series*>(e);
        if (to == nullptr) to = series::constructNamed(vstring(targetName.c_str()), true, true, serieskind::kNumeric);
        if (from == nullptr || to == nullptr) continue;
        // Read first: on a self-append the target may be the source itself.
        std::vector<double> values;
        // One value is read per chosen row, so the list has exactly a entries, as the write loop
        // below expects.
        for (int32_t row : rows) values.push_back(from->valueAt(row));
        for (int32_t k = 0; k < a; ++k) (void)to->setValueAt(n + k, values[static_cast<size_t>(k)]);
      } else {
        auto* from = dynamic_cast<seriesAlpha*>(o);
        auto* to = dynamic_cast<seriesAlpha*>(e);
        if (to == nullptr)
          to = seriesAlpha::constructNamed(from != nullptr ? from->cellWidth() : 1, vstring(targetName.c_str()),
                                           true, true);
        if (from == nullptr || to == nullptr) continue;
        std::vector<std::string> texts;
        for (int32_t row : rows) texts.emplace_back(from->textAt(row));
        for (int32_t k = 0; k < a; ++k) (void)to->setTextAt(n + k, texts[static_cast<size_t>(k)], true);
      }
      continue;
    }
    // Other kinds of objects are copied only for the "all" and "listed" modes. On a self-append
    // they are left out, since the page already holds them.
    if (o->typeCode() == typecode::kLink || name == "C" || r.objectMode == AppendObjects::kSeries ||
        r.objectMode == AppendObjects::kSeriesInBoth || selfAppend) {
      continue;
    }
    const std::string targetName = e == nullptr ? name : freeRenamed(d, name, suffix);
    (void)o->copy(vstring(targetName.c_str()));
  }
  if (!threadErrorPending() && !r.workfileIdName.empty()) {
    series* wfId = series::constructNamed(vstring(r.workfileIdName.c_str()), true, true, serieskind::kNumeric);
    if (wfId != nullptr) {
      wfId->displayFormatRecord()->numberWord = kPageIdFormatWord;
      // Marks where each row came from: with n = 100 and a = 20, indexes 0 to 99 get 0 and 100 to
      // 119 get 1.
      for (int32_t i = 0; i < n + a; ++i) (void)wfId->setValueAt(i, i < n ? 0.0 : 1.0);
    }
  }
  if (threadErrorPending()) return false;
  d.updateAllObjects(0);
  d.touch();
  return true;
}

// Reads the first word as the source page and everything after it as a list of objects, then fills
// the rest of the request from the options.
void pageAppendCommand(const vstring* options, const vstring& rawArguments) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  AppendRequest r;
  r.init(page);
  const std::string args = trimmedText(std::string(rawArguments.text()), BlankSet::kCSpace);
  const size_t blank = args.find_first_of(" \t");
  const std::string first = args.substr(0, blank);
  const std::string rest =
      blank == std::string::npos ? std::string() : trimmedText(args.substr(blank), BlankSet::kCSpace);
  if (first.size() > kMaxAppendSourceText) {
    // A longer text could only name another page once cut, so it is refused.
    threadErrorSetWithTexts(kSourcePageNotFoundError, vstring(first.c_str()), vstring());
    return;
  }
  r.sourceText = asciiUpperCopy(first);
  // In a program a missing source is an error. Otherwise the dialog has to supply it, and the same
  // error is given when none is installed.
  if (commandProcessorState().programRunning && r.sourceText.empty()) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGEAPPEND"));
    return;
  }
  auto value = [options](const char* word) {
    return std::string(optionValue(word, options, kCommandOptionSlots).text());
  };
  auto present = [options](const char* word) { return hasOptionWord(options, kCommandOptionSlots, word); };
  // A list of objects takes precedence over ALLOBJ, and ALLOBJ over MATCH. With none of them the
  // default from init stays.
  if (!rest.empty()) {
    r.objectList = rest;
    r.objectMode = AppendObjects::kListed;
  } else if (present("ALLOBJ")) {
    r.objectMode = AppendObjects::kAll;
  } else if (present("MATCH")) {
    r.objectMode = AppendObjects::kSeriesInBoth;
  }
  // An empty SMPL= keeps the default, all observations.
  if (const std::string smpl = value("SMPL"); !smpl.empty()) {
    vstring text;
    text.assignUpperOutsideQuotes(smpl.substr(0, kMaxSampleText).c_str());
    r.sampleText = text.text();
  }
  // Names longer than kMaxIdName are cut, not refused. A missing option gives an empty name, which
  // means no such series.
  r.obsIdName = value("OBSID").substr(0, kMaxIdName);
  r.workfileIdName = value("WFID").substr(0, kMaxIdName);
  const std::string suffix = value("SUFFIX");
  if (!suffix.empty()) r.suffix = suffix.substr(0, kMaxSuffix);
  if (r.sourceText.empty()) {
    if (!appendDialog()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGEAPPEND"));
      return;
    }
    // The dialog edits the request already filled from the options, and a cancel ends the command
    // without an error.
    if (!appendDialog()(r)) return;
  }
  (void)appendPage(r);
}

}  // namespace tamrix
