/*
 * Keeps a workfile's pages together and makes one of them current. The workbook is itself a
 * workfile that mirrors its current page, so calls it passes on reach that page; switchToPage
 * changes the mirror, and activatePage adds the notice to a running program and the repaint.
 * Construction enters a workbook in a registry of raw pointers, while openWorkbook hands it to a
 * second, owning list from which closeWorkbook destroys it. Adding, removing or deleting a page
 * detaches the current page first and then attaches one again if any is left. Name lookups ignore
 * letter case.
 */
#include "workfile/pages/workbook.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/text/reserved_names.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Names are compared on their first 128 characters, so longer ones that agree that far count as
// equal.
constexpr int32_t kMaxCompared = 128;

CommandDialogRunner& dialogRunner() {
  static CommandDialogRunner runner;
  return runner;
}

std::vector<workbook*>& workbookRegistry() {
  static std::vector<workbook*> books;
  return books;
}

std::vector<std::unique_ptr<workbook>>& ownedWorkbooks() {
  static std::vector<std::unique_ptr<workbook>> books;
  return books;
}

bool programRunning() { return commandProcessorState().programRunning; }

// Letter case is ignored for ASCII letters; a null name equals nothing, not even an empty one.
bool namesEqual(const vstring& a, const char* b) {
  if (b == nullptr) return false;
  const std::string_view left = a.view().substr(0, kMaxCompared);
  const std::string_view right = std::string_view(b).substr(0, kMaxCompared);
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    const auto l = static_cast<unsigned char>(left[i]);
    const auto r = static_cast<unsigned char>(right[i]);
    if (textchars::asciiUpperByte(l) != textchars::asciiUpperByte(r)) return false;
  }
  return true;
}

const ui::NativeWindow* ownerWindowOf(const nobject& o) {
  const ObjectWindow* window = o.window();
  return window != nullptr ? window->nativeWindow() : nullptr;
}

// A workfile name without quotes around it.
vstring unquoted(const vstring& text) {
  vstring out(text);
  out.stripQuotes();
  return out;
}

// A dot counts only after the last slash, so "sales.wf1" has an extension and "data.v1\sales" has
// none.
bool hasFileExtension(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return false;
  const size_t slash = text.find_last_of("\\/");
  return slash == std::string_view::npos || dot > slash;
}

// The name of a frequency as the statistics table writes it.
std::string frequencyName(int32_t frequency) {
  int32_t units = 1;
  if (frequency == kNoFrequency || frequency == kUndatedCode) return "Undated";
  const int32_t unit = splitFrequencyCode(frequency, units);
  std::string name;
  switch (unitLetter(unit)) {
    case 'A': name = "Annual"; break;
    case 'S': name = "Semi-annual"; break;
    case 'Q': name = "Quarterly"; break;
    case 'M': name = "Monthly"; break;
    case 'T': name = "Ten-day"; break;
    case 'F': name = "Bimonthly"; break;
    case 'W': name = "Weekly"; break;
    case 'B': name = "Daily - 5 day week"; break;
    case 'D': name = "Daily - 7 day week"; break;
    case 'H': name = "Hourly"; break;
    default: name = unitShortName(unit, true); break;
  }
  if (units > 1) name = std::to_string(units) + " x " + name;
  return name;
}

// Identifiers decide before frequency does: a page with them is a panel or an irregular page, and
// only one without falls through to the plain frequency name.
std::string structureText(const workfile& page) {
  const WFStructure& s = page.structure();
  const int32_t frequency = page.range().frequency();
  const bool undated = frequency == kNoFrequency || frequency == kUndatedCode;
  const WFIrregular* ids = s.isIndexed() ? s.irregular() : nullptr;
  if (ids != nullptr) {
    if (page.isPanel()) {
      if (s.isDatedById()) return "Panel - " + frequencyName(frequency);
      return undated ? "Panel - Undated" : "Panel - Integer dates";
    }
    if (s.isDatedById()) return frequencyName(frequency) + " (irregular)";
    return "Integer date irregular";
  }
  if (undated) return "Unstructured/Undated";
  return frequencyName(frequency);
}

// The order of the statistics rows: these types first, then the others by code.
constexpr std::array<int32_t, 7> kLeadingTypes = {
    typecode::kSeries, typecode::kAlpha,  typecode::kCoefficientVector,
    typecode::kVector, typecode::kMatrix, typecode::kSymmetricMatrix,
    typecode::kScalar};

// Points are summed in double because series times observations can pass the 32-bit range.
// hasPoints tells a type that counts data points, even 0 of them, from one whose cell stays blank.
struct TypeTally {
  int32_t count = 0;
  double points = 0;
  bool hasPoints = false;
  double characters = 0;
};

void putText(DenseTable& table, int32_t c, int32_t r, const std::string& text) {
  table.putText(c, r, vstring(text.c_str()));
}

}  // namespace

void installCommandDialogRunner(CommandDialogRunner runner) { dialogRunner() = std::move(runner); }

// Empty slots and pages without a current range are passed over, and the first match in page order
// is returned. An error is set only when a report is asked for, so lookups that may fail can run
// quietly.
workfile* workfileList::findPageByName(const vstring& name, bool report) const {
  for (int32_t i = 0; i < count(); ++i) {
    workfile* page = pageAt(i);
    if (page == nullptr || page->currentRange() == nullptr) continue;
    if (namesEqual(name, page->name())) return page;
  }
  if (report) threadErrorSetWithTexts(errorcode::kPageNotFound, name, vstring());
  return nullptr;
}

// The workbook is registered and set as its own workbook before the first page goes in, since
// addPage already activates that page.
workbook::workbook(workfile* firstPage) : workfile(nullptr) {
  setWorkbook(this);
  workbookRegistry().push_back(this);
  if (firstPage != nullptr) addPage(firstPage);
}

workbook::~workbook() {
  if (activePage() == this) setActivePage(nullptr);
  if (programRunning() && hasObjects()) {
    if (ProgramRun* run = activeProgramRun()) run->activeWorkfileChanged();
  }
  active_ = nullptr;
  mirror(nullptr);
  std::vector<workfile*> doomed;
  // The pointers are copied out and the slots cleared before the first delete, so the list does
  // not offer a page that is already destroyed. Each page's link indexes go while the page still
  // exists.
  for (int32_t i = 0; i < pages_.count(); ++i) doomed.push_back(pages_.pageAt(i));
  pages_.clearSlots();
  for (workfile* page : doomed) {
    linkIndexes_.dropIndexesOfPage(page);
    delete page;
  }
  linkIndexes_.clear();
  std::vector<workbook*>& books = workbookRegistry();
  books.erase(std::remove(books.begin(), books.end(), this), books.end());
}

vstring& workbook::nameTempString() const { return nextTempString().assign(bookName_); }

void workbook::setOverrideList(objectList* list) {
  if (active_ != nullptr) active_->setOverrideList(list);
  content().overrideList = list;
}

void workbook::setFrontList(objectList* list) {
  if (active_ != nullptr) active_->setFrontList(list);
  content().frontList = list;
}

void workbook::setPlaceholderList(objectList* list) {
  if (active_ != nullptr) {
    active_->setPlaceholderList(list);
  } else {
    workfile::setPlaceholderList(list);
  }
  content().placeholders = list;
}

void workbook::setThisObject(nobject* object) {
  if (active_ != nullptr) active_->setThisObject(object);
}

nobject* workbook::thisObject() const { return active_ != nullptr ? active_->thisObject() : nullptr; }

void workbook::setDefaultEquation(nobject* equation) {
  if (active_ != nullptr) active_->setDefaultEquation(equation);
}

void workbook::switchToPage(workfile* page) {
  // The workbook given as a page stands for its current page: made its own
  // page it would mirror itself, and every call it passes on would recurse.
  if (page == nullptr || page == active_ || page == this) return;
  // The pointer and the mirror must change together, as calls on the workbook act on the mirrored
  // page while page lookups use active_. Samples are refreshed after both.
  active_ = page;
  mirror(page);
  (void)page->updateSamples();
}

// Null detaches the workbook from its page. Callers that change the page list pass null first and
// the page second: with active_ empty the second call takes the full path, including the notice to
// the program, even for the page that was current.
void workbook::activatePage(workfile* page) {
  if (page == nullptr) {
    active_ = nullptr;
    mirror(nullptr);
    return;
  }
  if (page != active_ && page != this) {
    switchToPage(page);
    if (ProgramRun* run = activeProgramRun()) run->activeWorkfileChanged();
  }
  if (ObjectWindow* w = window()) w->repaint(displayUpdatesWanted());
}

int32_t workbook::activePageIndex() const {
  const int32_t at = pages_.indexOf(active_, false);
  return at < 0 ? 0 : at;
}

void workbook::addPage(workfile* page) {
  if (page == nullptr) return;
  ThreadErrorScope keepPending;
  // The name is made unique before the page joins the list, so it does not clash with a page
  // already there.
  setUniquePageName(page, vstring(page->name()));
  page->setWorkbook(this);
  pages_.insert(page, true);
  activatePage(nullptr);
  activatePage(page);
  touch();
}

bool workbook::movePage(int32_t from, int32_t to) {
  const int32_t count = pages_.count();
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  workfile* page = pages_.pageAt(from);
  if (from != to) {
    // The target counts positions after the page has been taken out: moving 0 to 2 in A, B, C
    // leaves B, C and then inserts at 2, giving B, C, A.
    pages_.remove(page, false);
    pages_.compact();
    (void)pages_.insertAt(page, to, true);
    touch();
  }
  switchToPage(page);
  return true;
}

// The page is unlinked but not deleted; the caller receives the pointer and has to dispose of it
// or add it elsewhere. An index outside the list gives null.
workfile* workbook::removePageAt(int32_t index) {
  if (index < 0 || index >= pages_.count()) return nullptr;
  workfile* page = pages_.pageAt(index);
  linkIndexes_.dropIndexesOfPage(page);
  page->closeWindow();
  const bool wasActive = page == active_;
  pages_.remove(page, false);
  pages_.compact();
  page->setWorkbook(nullptr);
  workfile* next = wasActive ? (pages_.count() > 0 ? pages_.pageAt(0) : nullptr) : active_;
  activatePage(nullptr);
  activatePage(next);
  touch();
  return page;
}

// An empty name stands for the current page only in interactive use, with a window open; a running
// program has to name the page.
workfile* workbook::namedOrActivePage(const vstring& name) {
  if (!name.isEmpty()) return pages_.findPageByName(name, true);
  if (programRunning() || window() == nullptr || active_ == nullptr) {
    threadErrorSet(kPageNameMissingError);
    return nullptr;
  }
  return active_;
}

bool workbook::deletePage(const vstring& name, bool confirm) {
  workfile* page = namedOrActivePage(name);
  if (page == nullptr) return false;
  linkIndexes_.dropIndexesOfPage(page);
  page->closeWindow();
  const std::string pageName = page->name();
  if (confirm && !programRunning()) {
    const std::string question =
        pages_.count() > 1 ? "Delete the entire \"" + pageName + "\" page from the workfile?"
                           : "Workfile contains only one page. Deleting the page will close the workfile.\n\n"
                             "Continue?";
    if (!ui::askYesNo(question, ownerWindowOf(*this))) return false;
  }
  if (pages_.count() > 1) {
    const bool wasActive = page == active_;
    // Null here means the deleted page was the current one. The workbook is detached before the
    // delete, so neither active_ nor the mirror points at freed memory, and page 0 of what is left
    // takes over.
    workfile* keep = wasActive ? nullptr : active_;
    activatePage(nullptr);
    pages_.remove(page, false);
    pages_.compact();
    delete page;
    activatePage(keep != nullptr ? keep : pages_.pageAt(0));
    touch();
    return true;
  }
  // The last page: the workfile closes.
  const bool registered = std::any_of(ownedWorkbooks().begin(), ownedWorkbooks().end(),
                                      [this](const std::unique_ptr<workbook>& b) { return b.get() == this; });
  // An owned workbook goes together with its page in this call, so no member may be touched after
  // it.
  if (registered) {
    closeWorkbook(this);  // destroys this workbook
    return true;
  }
  // A workbook that is not in the owning list is only emptied; the object stays alive without
  // pages.
  closeWindow();
  activatePage(nullptr);
  pages_.remove(page, false);
  pages_.compact();
  delete page;
  touch();
  return true;
}

bool workbook::renamePage(const vstring& oldName, const vstring& newName) {
  workfile* page = namedOrActivePage(oldName);
  if (page == nullptr) return false;
  // A copy, because the old name is still needed for the link sources after setName has replaced
  // it.
  const vstring previous(page->name());
  vstring wanted(newName);
  if (wanted.isEmpty()) {
    ui::TextPromptRequest request;
    request.owner = ownerWindowOf(*this);
    request.templateName = "WF_PageRename";
    request.initialText = std::string(previous.view());
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer.has_value()) return false;
    // The field takes at most a page name's length.
    wanted.assignView(std::string_view(*answer).substr(0, kMaxPageNameLength));
  }
  if (isIllegalPageName(wanted, true)) return false;
  workfile* other = pages_.findPageByName(wanted, false);
  // Finding the page itself is allowed, which lets a rename change only the letter case.
  if (other != nullptr && other != page) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, wanted, vstring());
    return false;
  }
  (void)page->setName(wanted, false);
  // Runs after setName: renameLinkSources skips the page that now bears the new name.
  renameLinkSources(previous, wanted);
  touch();
  if (ObjectWindow* w = window()) w->repaint(false);
  return true;
}

// Checks a page pointer kept from earlier. List membership is asked first, so page is not
// dereferenced when it is gone, and the creation time rejects a different page that landed at the
// same address. A page without a header is accepted for time 0.
workfile* workbook::confirmPage(workfile* page, int32_t creationTime) const {
  if (page == nullptr || !pages_.contains(page)) return nullptr;
  if (page->creationTime() == creationTime) return page;
  if (page->header() == nullptr && creationTime == 0) return page;
  return nullptr;
}

// Stops at the last page instead of wrapping round; with no current page the index is negative and
// nothing happens.
void workbook::nextPage() {
  const int32_t at = pages_.indexOf(active_, false);
  if (at >= 0 && at + 1 < pages_.count()) activatePage(pages_.pageAt(at + 1));
}

void workbook::previousPage() {
  const int32_t at = pages_.indexOf(active_, false);
  if (at > 0) activatePage(pages_.pageAt(at - 1));
}

void workbook::setUniquePageName(workfile* page, const vstring& name) {
  if (page == nullptr) return;
  const std::string base = name.isEmpty() ? std::string("Untitled") : std::string(name.view());
  // The page itself does not count as a holder, so a page already in the list can keep its name.
  auto takenByOther = [&](const std::string& candidate) {
    const workfile* holder = pages_.findPageByName(vstring(candidate.c_str()), false);
    return holder != nullptr && holder != page;
  };
  std::string candidate = base.substr(0, kMaxPageNameLength);
  for (int32_t counter = 1; takenByOther(candidate); ++counter) {
    const std::string suffix = std::to_string(counter);
    // The number is added to the base, not to the last attempt: with Untitled taken the tries are
    // Untitled1, Untitled2 and so on.
    candidate = base.substr(0, kMaxPageNameLength - 1) + suffix;
  }
  if (page->name() != nullptr && candidate == page->name()) return;
  vstring chosen(candidate.c_str());
  (void)page->setName(chosen, false);
  (void)page->selectionList(false);
}

// Links name their source page by text, so a rename has to be carried into each of them; those
// whose source has another name are left alone.
void workbook::renameLinkSources(const vstring& oldName, const vstring& newName) {
  for (int32_t p = 0; p < pages_.count(); ++p) {
    workfile* page = pages_.pageAt(p);
    if (page == nullptr || namesEqual(newName, page->name())) continue;
    objectList& list = page->objects();
    for (int32_t i = 0; i < list.count(); ++i) {
      auto* link = dynamic_cast<PageLinkSource*>(list.at(i));
      if (link != nullptr && namesEqual(oldName, link->sourcePageName().text()))
        link->setSourcePageName(newName);
    }
  }
}

// A lone name is tried as a page of this workbook before it is tried as a workfile name, so a page
// called sales hides an open workfile called sales. A workfile name alone stands for that
// workfile's current page. With ownOnly no other workbook is searched.
workfile* workbook::resolvePageSpec(const vstring& text, bool ownOnly) {
  if (text.isEmpty()) return nullptr;
  vstring bookPart;
  vstring pagePart;
  (void)splitPageSpec(text, bookPart, pagePart);
  if (bookPart.isEmpty() && !pagePart.isEmpty()) return findPageByName(pagePart);
  if (pagePart.isEmpty()) {
    if (workfile* page = findPageByName(bookPart)) return page;
    if (ownOnly) return nullptr;
    if (namesEqual(bookPart, bookName_.text())) return active_;
    for (workbook* book : openWorkbooks()) {
      if (book != this && namesEqual(bookPart, book->bookName().text())) return book->currentPage();
    }
    return nullptr;
  }
  workbook* book = nullptr;
  if (namesEqual(bookPart, bookName_.text())) {
    book = this;
  } else if (!ownOnly) {
    for (workbook* open : openWorkbooks()) {
      if (namesEqual(bookPart, open->bookName().text())) book = open;
      if (book != nullptr) break;
    }
  }
  return book != nullptr ? book->findPageByName(pagePart) : nullptr;
}

void workbook::updatePages() {
  // The current page and this workbook's own current page are both noted, because the loop changes
  // active_ and both are put back at the end.
  workfile* const previousCurrent = setActivePage(this);
  workfile* const wasActive = active_;
  for (int32_t i = 0; i < pages_.count(); ++i) {
    workfile* page = pages_.pageAt(i);
    if (page == nullptr || !page->needsUpdate()) continue;
    // The update calls below are made on the workbook and act on the page it mirrors, so the
    // switch has to come first.
    switchToPage(page);
    (void)updateSamples();
    updateAllObjects(0);
    page->setNeedsUpdate(false);
    // Drops an error left by this page's update, so that it does not carry over to the next page
    // or to the caller.
    threadErrorClear();
  }
  if (wasActive != nullptr && wasActive != active_) switchToPage(wasActive);
  setActivePage(previousCurrent == nullptr ? this : previousCurrent);
}

std::unique_ptr<DenseTable> workbook::statisticsTable() {
  auto table = std::make_unique<DenseTable>();
  const int32_t rows = 4 + 57 * std::max(pages_.count(), 1);
  table->constructSized(5, rows, 100, false);
  const std::array<int32_t, 5> widths = {30, 120, 150, 150, 100};
  for (int32_t c = 0; c < 5; ++c) table->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  int32_t r = 0;
  putText(*table, 0, r++, "Workfile Statistics");
  const std::time_t now = std::time(nullptr);
  char stamp[64];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "Date: %m/%d/%y  Time: %H:%M", &local);
  putText(*table, 0, r++, stamp);
  putText(*table, 0, r++, "Name: " + std::string(bookName_.view()));
  putText(*table, 0, r++, "Number of pages: " + std::to_string(pages_.count()));
  for (int32_t p = 0; p < pages_.count(); ++p) {
    workfile& page = *pages_.pageAt(p);
    ++r;
    putText(*table, 0, r++, "Page: " + std::string(page.name()));
    putText(*table, 0, r++, "Workfile structure: " + structureText(page));
    if (const WFIrregular* ids = page.structure().isIndexed() ? page.structure().irregular() : nullptr) {
      vstring cross;
      vstring date;
      page.structure().idSeriesNames(cross, date);
      std::string names(cross.view());
      if (!date.isEmpty()) names += (names.empty() ? "" : " x ") + std::string(date.view());
      putText(*table, 0, r++, (ids->idCount() == 1 ? "Index: " : "Indices: ") + names);
      std::string dims;
      // Slots are read from the highest to 0, with the separator after each but the last: levels
      // 20 at slot 1 and 5 at slot 0 give "20 x 5".
      for (int32_t slot = ids->idCount() - 1; slot >= 0; --slot) {
        dims += std::to_string(ids->idLevel(slot));
        if (slot > 0) dims += " x ";
      }
      putText(*table, 0, r++, "Panel dimension: " + dims);
    }
    const int32_t n = page.obsCount();
    // An empty page has no first or last observation to label, so n is tested before obsLabel is
    // called with 0 and n - 1.
    std::string rangeText = n <= 0                         ? std::string()
                            : page.structure().isIndexed() ? std::string(page.structure().description().view())
                                                           : std::string(page.range().obsLabel(0).view()) + " " +
                                                                 std::string(page.range().obsLabel(n - 1).view());
    putText(*table, 0, r++, "Range: " + rangeText + "   --   " + std::to_string(n) + " obs");
    ++r;
    putText(*table, 1, r, "Object");
    putText(*table, 2, r, "Count");
    putText(*table, 3, r++, "Data Points");
    std::map<int32_t, TypeTally> tallies;
    const objectList& list = page.objects();
    for (int32_t i = 0; i < list.count(); ++i) {
      const object* o = list.at(i);
      if (o == nullptr || !o->isListed()) continue;
      TypeTally& tally = tallies[o->typeCode()];
      ++tally.count;
      switch (o->typeCode()) {
        case typecode::kSeries:
        case typecode::kAlpha:
          tally.points += n;
          tally.hasPoints = true;
          break;
        case typecode::kCoefficientVector:
        case typecode::kVector:
        case typecode::kMatrix:
        case typecode::kSymmetricMatrix:
          if (const auto* m = dynamic_cast<const BaseMatrix*>(o)) tally.points += m->elementCount();
          tally.hasPoints = true;
          break;
        case typecode::kScalar:
          tally.points += 1;
          tally.hasPoints = true;
          break;
        default: break;
      }
    }
    std::vector<int32_t> order(kLeadingTypes.begin(), kLeadingTypes.end());
    for (const auto& [type, tally] : tallies) {
      if (std::find(order.begin(), order.end(), type) == order.end()) order.push_back(type);
    }
    int32_t total = 0;
    double totalPoints = 0;
    for (int32_t type : order) {
      const auto it = tallies.find(type);
      if (it == tallies.end()) continue;
      vstring typeName = objectTypeName(type, false);
      typeName.lowerCaseAll();
      putText(*table, 1, r, std::string(typeName.view()));
      putText(*table, 2, r, std::to_string(it->second.count));
      if (it->second.hasPoints)
        putText(*table, 3, r, formatCNumber(cformat::kTwelveDigits, it->second.points));
      total += it->second.count;
      totalPoints += it->second.points;
      ++r;
    }
    putText(*table, 1, r, "Total");
    putText(*table, 2, r, std::to_string(total));
    putText(*table, 3, r++, formatCNumber(cformat::kTwelveDigits, totalPoints));
  }
  return table;
}

viewObject* workbook::runView(int32_t code, int32_t flags) {
  static const std::map<int32_t, const char*> kDialogWords = {
      {11, "PAGESTACK"},  {12, "PAGEUNSTACK"}, {13, "PAGECONTRACT"},  {14, "SORT"},
      {16, "PAGEAPPEND"}, {20, "PAGERENAME"},  {21, "PAGEDELETE"},    {22, "PAGECREATE"},
      {23, "PAGECOPY"},   {24, "PAGELOAD"},    {25, "PAGECREATE(I)"}, {26, "PAGECOPY(BYLINK)"}};
  if (code < 0) code = lastViewCode();
  const auto word = kDialogWords.find(code);
  if (word != kDialogWords.end()) {
    if (!dialogRunner()) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                              vstring("- command dialogs are not available"));
      return nullptr;
    }
    // Command codes open a dialog instead of producing a view, so null is returned here on success
    // too; in this branch only the missing runner sets an error.
    dialogRunner()(word->second, *this);
    return nullptr;
  }
  if (code == workbookview::kStatistics) {
    std::unique_ptr<DenseTable> table = statisticsTable();
    return table.release();
  }
  return workfile::runView(code, flags);
}

bool isIllegalPageName(const vstring& text, bool report) {
  const std::string_view name = text.view();
  bool illegal = name.empty() || static_cast<int32_t>(name.size()) > kMaxPageNameLength;
  if (!illegal) {
    vstring upper(text);
    upper.upperCaseAll();
    illegal = isReservedName(upper, false);
  }
  // Letters are ASCII only, and a digit may come first: 2004 passes this loop, while "my page"
  // fails on the blank.
  for (size_t i = 0; !illegal && i < name.size(); ++i) {
    const char c = name[i];
    const bool allowed =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    illegal = !allowed;
  }
  if (illegal && report) {
    vstring shown(text);
    shown.removeBlanks();
    if (shown.isEmpty()) shown.assignView("An empty string");
    threadErrorSetWithTexts(kIllegalPageNameError, shown, vstring());
  }
  return illegal;
}

// Returns 1 when a page part was split off and 0 when the whole text is the workfile name. The
// text is copied first, so an output may be the same object as the input.
int32_t splitPageSpec(const vstring& text, vstring& workfileName, vstring& pageName) {
  const vstring whole = unquoted(text);
  const std::string_view view = whole.view();
  const size_t colons = view.find("::");
  if (colons != std::string_view::npos) {
    workfileName = unquoted(vstring(std::string(view.substr(0, colons)).c_str()));
    std::string_view page = trimmedView(view.substr(colons + 2), BlankSet::kSpaceTab);
    if (!page.empty() && page.back() == '\\') page.remove_suffix(1);
    pageName.assignView(page);
    return 1;
  }
  // A backslash separates a page only when no file extension follows it: sales\annual is split,
  // while data\sales.wf1 is a file path and stays whole.
  if (!hasFileExtension(view)) {
    const size_t slash = view.rfind('\\');
    if (slash != std::string_view::npos) {
      workfileName.assignView(view.substr(0, slash));
      pageName.assignView(view.substr(slash + 1));
      return 1;
    }
  }
  workfileName = whole;
  pageName.clear();
  return 0;
}

// Writes the form splitPageSpec reads back: sales and annual give sales::annual\, and an empty
// page name leaves the workfile name alone.
vstring& makePageSpec(const vstring& workfileName, const vstring& pageName) {
  vstring& spec = nextTempString().assign(workfileName);
  if (!pageName.isEmpty()) {
    spec.appendChars("::");
    spec.append(pageName);
    spec.appendChar('\\');
  }
  return spec;
}

// A view of the live registry: constructing or destroying a workbook can invalidate it, so do
// neither while iterating.
std::span<workbook* const> openWorkbooks() { return workbookRegistry(); }

namespace {

WorkbookWindowOpener& windowOpener() {
  static WorkbookWindowOpener opener;
  return opener;
}

}  // namespace

WorkbookWindowOpener installWorkbookWindowOpener(WorkbookWindowOpener opener) {
  WorkbookWindowOpener previous = std::move(windowOpener());
  windowOpener() = std::move(opener);
  return previous;
}

int32_t workbook::createWindow() {
  if (windowOpener()) windowOpener()(*this);
  return window() != nullptr ? 1 : 0;
}

// Takes ownership and makes the workbook current; a null pointer changes nothing. The raw pointer
// returned stays valid until closeWorkbook.
workbook* openWorkbook(std::unique_ptr<workbook> book) {
  workbook* raw = book.get();
  if (raw == nullptr) return nullptr;
  ownedWorkbooks().push_back(std::move(book));
  setActivePage(raw);
  return raw;
}

void closeWorkbook(workbook* book) {
  if (book == nullptr) return;
  book->closeWindow();
  auto& owned = ownedWorkbooks();
  const auto it = std::find_if(owned.begin(), owned.end(),
                               [book](const std::unique_ptr<workbook>& b) { return b.get() == book; });
  if (it == owned.end()) return;
  // Moved out of the list before it is destroyed, so the destructor runs with the list already
  // without it and, if it was current, with the last opened workbook left already in its place.
  std::unique_ptr<workbook> doomed = std::move(*it);
  owned.erase(it);
  if (activePage() == book) setActivePage(owned.empty() ? nullptr : owned.back().get());
  doomed.reset();
}

}  // namespace tamrix
