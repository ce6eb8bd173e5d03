/*
 * Gathers the links of a page, its workbook or a list of names, then fetches them anew or turns
 * them off. The options first become a list of page and object pairs, and each object is then
 * acted on while its own page is the active one. A refresh keeps going past failures and reports
 * them together at the end, through the shared list of failed links; breaking stops at the first
 * error. The commands at the end apply this to the active page and leave any failure as the thread
 * error.
 */
#include "workfile/pages/link_refresh.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/databases/database_links.h"
#include "objects/object_list.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// A selection's name list is cut to this many characters, while longer names given to the refresh
// command are an error.
constexpr size_t kMostNames = 65535;
constexpr size_t kMostUnlinkNames = 65533;

// Built on first use, so a dialog can be installed even during static initialisation. Until one is
// installed it is empty, and the unlink command goes on without asking.
UnlinkDialog& installedUnlinkDialog() {
  static UnlinkDialog dialog;
  return dialog;
}

bool isSeriesKind(const nobject& o) {
  return o.typeCode() == typecode::kSeries || o.typeCode() == typecode::kAlpha;
}

// The named objects of a list, in order, that the options take.
void collect(const objectList& list, const LinkManageOptions& options, std::vector<nobject*>& out) {
  for (int32_t i = 0; i < list.count(); ++i) {
    object* o = list.at(i);
    if (o == nullptr || !o->isNamedObject()) continue;
    auto* n = static_cast<nobject*>(o);
    if (options.applies(*n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
}

// The objects of the options' scope, each page's with that page.
struct Target {
  workfile* page;
  nobject* object;
};

// Scope 0 takes the workbook's pages, or the page alone if it has no workbook; 1 takes the page;
// any other value looks up the names. The name lookup ignores secondaryLists. The pairs hold plain
// pointers, valid only while the objects live.
std::vector<Target> targetsOf(workfile& current, const LinkManageOptions& options, bool secondaryLists) {
  std::vector<Target> targets;
  const auto addPage = [&](workfile& page) {
    std::vector<nobject*> found;
    collect(page.objects(), options, found);
    if (secondaryLists) collect(page.secondaryList(), options, found);
    for (nobject* o : found) targets.push_back({&page, o});
  };
  if (options.scope == 0) {
    workbook* book = current.workbookOf();
    if (book == nullptr) {
      addPage(current);
      return targets;
    }
    for (int32_t i = 0; i < book->pageCount(); ++i) {
      if (workfile* page = book->pages().pageAt(i)) addPage(*page);
    }
  } else if (options.scope == 1) {
    addPage(current);
  } else {
    std::vector<nobject*> found;
    ListSplitRules words;
    words.blankSeparated = true;
    for (const std::string& word : splitList(options.names, words)) {
      objectList matches;
      current.objectsMatching(matches, vstring(asciiUpperCopy(word).c_str()), false, false);
      // An error left by one word's lookup must not stop the remaining words or fail the whole
      // command.
      threadErrorClear();
      collect(matches, options, found);
    }
    for (nobject* o : found) targets.push_back({&current, o});
  }
  return targets;
}

void refreshOne(nobject& o) {
  if (auto* link = dynamic_cast<seriesLink*>(&o)) {
    link->invalidate();
    (void)link->refreshFromDependency();
  } else if (auto* s = dynamic_cast<series*>(&o)) {
    // A linked series is fetched again (a failure is noted for the
    // summary) and tells its dependants; a formula is computed again.
    (void)s->refreshSpecification(s->kind() == serieskind::kDatabaseLink);
  }
  // One failure must not stop the other targets, so the error is dropped here; the caller learns
  // of it only from the list of failed links.
  threadErrorClear();
}

// The links noted as failed, each once, in the order they failed.
std::string failedLinksText() {
  std::vector<std::string> seen;
  std::string text;
  for (const vstring& link : failedDatabaseLinks()) {
    std::string one(link.view());
    if (std::find(seen.begin(), seen.end(), one) != seen.end()) continue;
    text += (text.empty() ? "" : " ") + one;
    seen.push_back(std::move(one));
  }
  return text;
}

// Unlike refreshOne, this leaves an error pending, which the calling loops test in order to stop.
void breakOne(nobject& o) {
  if (auto* link = dynamic_cast<seriesLink*>(&o)) {
    (void)link->unlink(false);
  } else if (auto* s = dynamic_cast<series*>(&o)) {
    s->freezeFormula();
  }
}

bool inProgram() { return commandProcessorState().programRunning; }

// The page a command acts on; error 20 without one.
workfile* commandPage() {
  workfile* page = activePage();
  if (page == nullptr) threadErrorSet(errorcode::kNoWorkfile);
  return page;
}

// Makes each target's page the active one of its workbook while it is
// acted on, and the page that was active again afterwards.
class PageTurns {
 public:
  explicit PageTurns(workfile& current)
      : book_(current.workbookOf()), was_(book_ != nullptr ? book_->currentPage() : nullptr) {}
  ~PageTurns() {
    if (book_ != nullptr && was_ != nullptr) book_->switchToPage(was_);
  }
  // A page outside the starting page's workbook is not switched to, and without a workbook nothing
  // happens.
  void enter(workfile* page) {
    if (book_ != nullptr && page != nullptr && page->workbookOf() == book_) book_->switchToPage(page);
  }

 private:
  workbook* book_;
  workfile* was_;
};

}  // namespace

// The reset comes first because applies reads the switches, which are then the defaults. Selected
// links A and B give names "A B" and scope 2; if no selected object qualifies, the default scope
// stays.
void LinkManageOptions::init(std::span<nobject* const> selection) {
  *this = LinkManageOptions{};
  std::string listed;
  for (const nobject* o : selection) {
    if (o == nullptr || !o->hasName() || !applies(*o)) continue;
    listed += (listed.empty() ? "" : " ") + std::string(o->name());
  }
  if (!listed.empty()) {
    names = listed.substr(0, kMostNames);
    scope = 2;
  }
}

bool LinkManageOptions::applies(const nobject& o) const {
  if (dynamic_cast<const seriesLink*>(&o) != nullptr) return linkObjects != 0;
  if (!isSeriesKind(o)) return false;
  const auto* s = dynamic_cast<const series*>(&o);
  if (s == nullptr) return false;
  if (s->kind() == serieskind::kDatabaseLink) return databaseLinks != 0;
  if (s->kind() == serieskind::kFormula) return formulas != 0;
  return false;
}

bool refreshLinks(workfile& page, const LinkManageOptions& options) {
  if (threadErrorPending()) return false;
  // Failures left from earlier work would otherwise be reported as this refresh's own.
  clearFailedDatabaseLinks();
  {
    PageTurns turns(page);
    // Databases that collect requests answer the second pass what the
    // first asked of them.
    DatabaseRequestBatch batch;
    while (batch.nextPass()) {
      // Targets are listed afresh in each pass, so no pointer is carried over from the pass
      // before.
      for (const Target& t : targetsOf(page, options, true)) {
        turns.enter(t.page);
        const ActivePageScope scope(t.page);
        refreshOne(*t.object);
      }
    }
  }
  page.touch();
  // The text must be taken before the list is cleared.
  const std::string failed = failedLinksText();
  clearFailedDatabaseLinks();
  if (!failed.empty() && !threadErrorPending()) {
    // The message ends in a colon: the links follow it, lower-cased.
    threadErrorSetWithTexts(errorcode::kLinkRefreshFailed, vstring(),
                            vstring(asciiLowerCopy(failed).c_str()));
    return false;
  }
  return true;
}

bool breakLinks(workfile& page, const LinkManageOptions& options) {
  if (threadErrorPending()) return false;
  {
    PageTurns turns(page);
    // Only scope 1 reaches the secondary list here: scope 0 passes false, and a list of names does
    // not use the flag.
    for (const Target& t : targetsOf(page, options, options.scope != 0)) {
      turns.enter(t.page);
      const ActivePageScope scope(t.page);
      breakOne(*t.object);
      // Links broken before the error stay broken, and the page is still touched below.
      if (threadErrorPending()) break;
    }
  }
  page.touch();
  return !threadErrorPending();
}

// Selected links force listed to 1, whatever the default. Without any, names is filled with the
// links of the page's main list but listed keeps the default, so the names are there to offer
// without being chosen.
void UnlinkRequest::init(workfile& page, std::span<nobject* const> selection, bool listedDefault) {
  *this = UnlinkRequest{};
  listed = listedDefault ? 1 : 0;
  std::string text;
  for (const nobject* o : selection) {
    if (o != nullptr && o->hasName() && dynamic_cast<const seriesLink*>(o) != nullptr)
      text += (text.empty() ? "" : " ") + std::string(o->name());
  }
  if (!text.empty()) {
    listed = 1;
  } else {
    const objectList& list = page.objects();
    for (int32_t i = 0; i < list.count(); ++i) {
      object* o = list.at(i);
      if (o == nullptr || !o->isNamedObject() || dynamic_cast<seriesLink*>(o) == nullptr) continue;
      text += (text.empty() ? "" : " ") + std::string(static_cast<nobject*>(o)->name());
    }
  }
  vstring cased(text.substr(0, kMostUnlinkNames).c_str());
  cased.applyNameCase(false);
  names = std::string(cased.view());
}

// Returns the dialog it replaces, so a caller can put it back later; an empty one turns the asking
// off.
UnlinkDialog installUnlinkDialog(UnlinkDialog dialog) {
  UnlinkDialog previous = std::move(installedUnlinkDialog());
  installedUnlinkDialog() = std::move(dialog);
  return previous;
}

void refreshLinksCommand(int32_t scope, const vstring& rawArguments) {
  workfile* page = commandPage();
  if (page == nullptr) return;
  LinkManageOptions options;
  options.init({});
  options.scope = scope;
  const std::string names = trimmedText(rawArguments.view(), BlankSet::kCSpace);
  // Names count only with scope 1, which they narrow to scope 2; with another scope they are
  // ignored.
  if (scope == 1 && !names.empty()) {
    if (names.size() > kMostNames) {
      threadErrorSet(kLinkNamesTooLongError);
      return;
    }
    options.names = names;
    options.scope = 2;
  }
  (void)refreshLinks(*page, options);
}

void unlinkLinksCommand(int32_t scope) {
  workfile* page = commandPage();
  if (page == nullptr) return;
  LinkManageOptions options;
  options.init({});
  options.scope = scope;
  (void)breakLinks(*page, options);
}

// Names in the arguments win if they match a link. Otherwise the selection decides, or the whole
// page without one, after the dialog has had its say.
void unlinkCommand(const vstring& rawArguments, std::span<nobject* const> selection) {
  workfile* page = commandPage();
  if (page == nullptr) return;
  UnlinkRequest request;
  request.init(*page, selection, false);
  LinkManageOptions links;
  // Only link objects are broken here, so naming a formula series matches nothing and falls
  // through to the request.
  links.linkObjects = 1;
  links.databaseLinks = 0;
  links.formulas = 0;
  const std::string given = trimmedText(rawArguments.view(), BlankSet::kCSpace);
  if (!given.empty()) {
    links.scope = 2;
    links.names = given;
    if (!targetsOf(*page, links, false).empty()) {
      (void)breakLinks(*page, links);
      return;
    }
  }
  if (!inProgram() && installedUnlinkDialog()) {
    if (!installedUnlinkDialog()(request)) return;
  }
  // Tested after the dialog has run, so a choice it writes into the request counts. With no
  // selected link and no dialog, listed is 0 and the page's main list is taken.
  if (request.listed != 0) {
    links.scope = 2;
    links.names = request.names;
  } else {
    links.scope = 1;
  }
  // Only the page's main list: links of its secondary list stay.
  std::vector<Target> targets = targetsOf(*page, links, false);
  for (const Target& t : targets) {
    breakOne(*t.object);
    if (threadErrorPending()) break;
  }
  page->touch();
}

}  // namespace tamrix
