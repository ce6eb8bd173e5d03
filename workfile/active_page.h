#pragma once
// The workfile page in memory (`workfile`): its named objects in a list
// sorted by name, the objects fetched from databases, the override and
// front lists of a running program, the aliases, the placeholders, the
// built-in objects ("C", "RESID" and the hidden constant series), the
// current sample, the structure, the change stamp and the flags that the
// page's window reads. Pages live in a workbook (pages/workbook.h), which is
// a page too and mirrors its active page, so that code working on the
// current page need not know about pages.
//
// It implements the page that the floors below see (objects/page.h); the
// current page (`activePage()`, normally a workbook) is the one that name
// lookups and new objects use. With none current no workfile is open.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "objects/address_places.h"
#include "objects/change_stamp.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"
#include "workfile/pages/object_filter.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

class nobject;
class phantomDep;
class series;
class workbook;
class WFStructure;
class IntVector;

// Who hears that a page's list of objects, or its workfile's name or file,
// changed: the window layer installs a listener that brings the page's
// windows up to date once the work in hand is done. It is told each time
// the page's list-window flag is raised, so it must be cheap. Without a
// listener nobody is told.
using PageListListener = void (*)(workfile& page);
// Installs the listener (null: none); the one before.
PageListListener installPageListListener(PageListListener listener);

// The fields a workbook mirrors from its active page: pointers into the
// page's own storage (or null), and its sample text. Copying them never
// transfers ownership.
struct PageContent {
  objectList* objects = nullptr;
  objectList* secondary = nullptr;
  vsample* range = nullptr;
  WFStructure* structure = nullptr;
  nobject* coefficients = nullptr;
  nobject* residuals = nullptr;
  nobject* protectedObject = nullptr;
  nobject* constant = nullptr;
  objectList* overrideList = nullptr;
  objectList* frontList = nullptr;
  objectList* placeholders = nullptr;
  objectList* aliases = nullptr;
  nobject* zeroSeries = nullptr;
  nobject* scratchSeries = nullptr;
  nobject* scratchGroup = nullptr;
  nobject* defaultEquation = nullptr;
  nobject* currentSample = nullptr;
  vstring currentSampleText;
  objectList* selection = nullptr;
};

// A RENAME or COPY of many objects that its command has checked cannot
// fail, that no dependant follows and that nothing reads the list of while
// it runs: while this lives the objects it renames are out of their list,
// each one renamed or made takes its name there alone, and the end merges
// them all in at once, rather than a shift of the list for each. Not nested.
class NamedTogether {
 public:
  NamedTogether(objectList& list, std::span<nobject* const> objects);
  ~NamedTogether();
  NamedTogether(const NamedTogether&) = delete;
  NamedTogether& operator=(const NamedTogether&) = delete;

  // A new object whose naming is to wait with the others.
  void take(nobject& made);
  // An object taken that is not to be listed after all (deleted, or never
  // named); it is not read.
  void forget(const nobject* gone);
  // Whether the object's naming waits for the end.
  static bool holds(const nobject& object);

 private:
  objectList& list_;
  std::vector<object*> objects_;
  // The objects given at the start, asked after by address; waiting_ holds
  // those taken since.
  AddressPlaces atStart_;
  std::unordered_set<const object*> waiting_;
};

// The workfile page: the page of objects/page.h as the workfile holds it in
// memory.
class workfile : public Page {
 public:
  // An empty page ("UNTITLED", no objects, no observations) of the workbook
  // (null for a page outside any).
  explicit workfile(workbook* owner = nullptr);
  // Releases the dependencies of every object and of the sample, then
  // deletes the page's objects. While it runs no page is current; the
  // current page is restored afterwards unless it was this one.
  ~workfile() override;
  workfile(const workfile&) = delete;
  workfile& operator=(const workfile&) = delete;

  int32_t typeCode() const override { return typecode::kWorkfile; }

  // The page's file path as given ("UNTITLED" until saved or loaded).
  const vstring& path() const { return path_; }
  void setPath(const vstring& path) { path_ = path; }

  // The built-in objects: "C" (a coefficient vector of 751 elements) and the
  // series "RESID". Made by a page that is created rather than read, once it
  // has its range. The hidden constant series "&&Const" comes at its first
  // use (constantSeries).
  void createBuiltInObjects();
  // Makes the hidden constant series when the page has none: it belongs to
  // the page and is never saved, so a loaded page makes it again when asked.
  void ensureConstantSeries();

  // Lists.
  // The objects fetched from databases on the page's behalf.
  using obHolder::secondaryList;
  // The override list replaces the object list for lookups, insertions and
  // new names while set; the caller owns it.
  objectList* overrideList() const { return content_.overrideList; }
  virtual void setOverrideList(objectList* list);
  // Searched before every other list; the caller owns it.
  objectList* frontList() const { return content_.frontList; }
  virtual void setFrontList(objectList* list);
  virtual void setPlaceholderList(objectList* list);
  // The subroutine's local objects are the override list.
  objectList* localObjects() const override { return overrideList(); }
  void setLocalObjects(objectList* list) { setOverrideList(list); }
  // The list lookups and new names work on: a LOCAL subroutine's objects
  // while one runs (unless the global scope is asked for), else the page's.
  objectList& namingList() const;
  // Alias objects of the running subroutine's arguments; the page owns them.
  objectList& aliases() override { return *content_.aliases; }
  // Placeholders of objects that others refer to before they exist, sorted by
  // name and made on first request.
  objectList* placeholders(bool create) override;
  // The placeholder of that name; null when none or when the page has no
  // placeholder list.
  phantomDep* findPlaceholder(const char* name) const override;
  // Finds or makes the placeholder of the object's name and adds the
  // dependant to it. It wants 207 (any series-like object) for a group
  // dependant; otherwise the object's value kind for series-like objects,
  // else its type code.
  phantomDep* placeholderFor(const nobject& object, nobject* dependant) override;
  // Finds or makes the placeholder of the name (a wanted 199 becomes a
  // series, 44) and adds the dependant to it.
  phantomDep* placeholderForName(const vstring& name, nobject* dependant, int32_t wantedType) override;
  // Takes the placeholder out of the list and deletes it.
  void deletePlaceholder(phantomDep* placeholder) override;
  // Takes the placeholders out of the list in one pass and deletes them.
  void deletePlaceholders(std::span<phantomDep* const> placeholders) override;
  // From the last placeholder to the first: when an object of the expected
  // type now has its name, its dependants link to it and it goes.
  void resolvePlaceholders();

  // Scratch objects, made once on request (the page owns them).
  // A series filled with 0, made only while no error is pending; it has
  // the old range after a resize, which drops it.
  nobject* zeroSeries(bool create);
  void dropZeroSeries();
  // The shared scratch series, which stands in a list for a member that does
  // not exist, and the scratch object that stands for a missing group.
  nobject* scratchSeries(bool create) override;
  nobject* scratchSeries() const override { return content_.scratchSeries; }
  nobject* scratchGroup() const override { return content_.scratchGroup; }
  void setScratchObjects(nobject* series, nobject* group) override;
  // The objects selected in the page's window (capacity 20), made when the
  // page is named; null before. With prune, objects no longer in the page
  // leave it.
  objectList* selectionList(bool prune);

  // True while the page deletes its objects: their dependency records then
  // leave the other objects alone, which go too.
  bool isClosing() const override { return closing_; }
  // True while a workfile file is read into the page.
  bool isBeingRead() const override { return beingRead_; }
  void setBeingRead(bool reading) { beingRead_ = reading; }
  // Set at construction: tells the workbook's page update which pages to
  // bring up to date.
  bool needsUpdate() const { return needsUpdate_; }
  void setNeedsUpdate(bool needed) { needsUpdate_ = needed; }

  // The built-in coefficient vector "C" and the series "RESID", which can
  // be neither renamed nor deleted, and the protected constant series, which
  // cannot be changed either. They live in the object list like other
  // objects.
  void setBuiltInObjects(nobject* coefficients, nobject* residuals, nobject* protectedObject);
  nobject* coefficients() const override { return content_.coefficients; }
  nobject* residuals() const override { return content_.residuals; }
  // The hidden constant series, made at its first use: a page that never
  // reads it holds no column of ones. None is made while the page closes or
  // is read.
  nobject* constantSeries() const override;
  bool isConstantSeries(const object* o) const override;
  bool isFixedBuiltIn(const object* o) const override;
  bool isProtectedBuiltIn(const object* o) const override;

  // The page's range: its date base and its observations.
  vsample& range() override { return *content_.range; }
  const vsample& range() const override { return *content_.range; }
  const vsample* currentRange() const { return content_.range; }
  int32_t obsCount() const override { return content_.range->obsCount(); }
  // Gives the page a new range; its structure follows it.
  void setRange(const vsample& range);
  // The page's structure; the page owns it.
  WFStructure& structure() override { return *content_.structure; }
  const WFStructure& structure() const override { return *content_.structure; }
  // Replaces the structure (one read from a file, or restructured).
  void setStructure(std::unique_ptr<WFStructure> structure);
  // Panel: indexed by more than one cross-section.
  bool isPanel() const override;
  // The structure's number of cross-sections when it has a cross-section
  // dimension; else 1.
  int32_t crossSectionCount() const;
  // The cross-section count that panel procedures read: 1 for a page
  // without a panel structure or identifiers.
  int32_t panelSectionCount() const { return crossSectionCount(); }
  // The selection of objects the page's window lists.
  ObjectFilter& objectFilter() { return objectFilter_; }
  const ObjectFilter& objectFilter() const { return objectFilter_; }
  // The current range's frequency is a regular one.
  bool isRegularFrequency() const;
  // With identifier series: whether one of them gives dates; without:
  // whether the range is dated.
  bool hasDatedStructure() const;

  // The current sample object and its text: the sample object's own, which
  // every SMPL keeps up to date, or the text stored with a current sample
  // that is no sample object.
  nobject* currentSample() const override { return content_.currentSample; }
  const vstring& currentSampleText() const override;
  void setCurrentSample(nobject* sample, const vstring& text) override;

  // The equation that equation commands without a name use. Only an object
  // of type 3 is taken (another keeps the current one); null takes the
  // first equation of the object list.
  nobject* defaultEquation() const { return content_.defaultEquation; }
  virtual void setDefaultEquation(nobject* equation);

  // The object a running command works on ("_THIS"); one page at a time
  // holds it.
  virtual void setThisObject(nobject* object);
  virtual nobject* thisObject() const;

  // Pages and workbooks.
  virtual int32_t pageCount() const { return 0; }
  workbook* workbookOf() const { return owner_; }
  void setWorkbook(workbook* owner) { owner_ = owner; }
  virtual workfile* pageOf() { return this; }
  virtual void activatePage(workfile* page);
  virtual void switchToPage(workfile* page);

  // Workfile files (pages/page_records.cpp). Writes every object of the
  // page, data objects first, and the page record into the file's current
  // section, setting the section header's page fields.
  void writePageRecord(workIOFile& file);
  // Fills this empty page from the current page section of a file being
  // read (errors 412, 51; 456 after a partial load, once the rest loaded).
  void readPageRecord(workIOFile& file, workbook* book);
  // Saves the page as a one-page workfile file.
  virtual void saveToFile(const vstring& path);
  // Saving by file type (files/workfile_files.cpp). Writes the page (or the
  // workbook) in the form the path's type names: the workfile format with a
  // backup of the old file when "Backup WF" is on (always for a page that
  // loaded partially and is saved over its own file), the earlier product's
  // forms, databank files or foreign data. With confirm, an existing file is
  // overwritten only after confirmOverwrite, or in a program unless the
  // option "mode" is "create" (error 8). Nonzero on success; the old file is
  // left whole on failure.
  int32_t saveByFileType(const vstring& path, int32_t type, const vstring& sourcePath,
                         std::span<const vstring> options, bool confirm);
  // The save dialog (the proposal is taken where nobody can answer), then
  // saveByFileType; the chosen path and type go out. Nonzero on success.
  int32_t saveAsWithDialog(vstring& pathOut, int32_t& typeOut, const vstring& proposedPath,
                           std::span<const vstring> options, std::span<const vstring> extraOptions);
  // The save-as entry of a page: proposes the page's name and saves the
  // workbook it belongs to. Nonzero on success.
  int32_t saveAsCommand(int32_t type, std::span<const vstring> options,
                        std::span<const vstring> extraOptions);
  // Whether the page was loaded with objects that could not be read (456),
  // so that saving over its own file keeps a backup.
  bool loadedPartially() const { return loadedPartially_; }
  // The page takes the sample as its page sample and owns it.
  void adoptPageSample(std::unique_ptr<nobject> pageSample, const vstring& text);
  // Gives a page that has none its page sample, "@ALL" over its structure:
  // made once a created page has its range and structure.
  void ensurePageSample();

  bool isModified() const { return modified_; }
  void setModified(bool modified) override { modified_ = modified; }
  // The repaint flag of the page's object-list window; raising it tells
  // the page's windows (installPageListListener).
  bool listWindowNeedsRepaint() const { return listWindowRefresh_; }
  void setListWindowRefresh(bool refresh) override;

  // The page's change stamp; one owed while its touches are held
  // (PageTouchesHeld) is taken now.
  const ChangeStamp& stamp() const {
    if (stampOwed_) takeOwedStamp();
    return stamp_;
  }
  // A new stamp, the list window flagged for a repaint and the page (and
  // its workbook) modified.
  void touch() override;
  // As touch for 0 or a future time; otherwise the stamp {seconds, 0}.
  void setChangeTime(int64_t seconds) override;
  // The page takes the stamp of an object that changed; its list repaints.
  void takeStamp(const ChangeStamp& stamp) override;

  // Lookups.
  // The object of that name, in this order: the front list; the call's
  // parameters (callParameterList); the override list (final when set,
  // unless the global scope is on); the aliases, which hide the objects of
  // their names; the object list; "_THIS". Aliases are not resolved. With report, a missing
  // object is error 6 with the name; without, errors are cleared.
  object* findAnyObject(const vstring& name, int32_t wantedType, bool report) const override;
  // findAnyObject with an alias replaced by its target, which must be usable
  // and match the wanted type (0, equal, or 36 for types 36 to 46); null
  // for a dangling alias, without error.
  nobject* findObject(const vstring& name, int32_t wantedType, bool report) const override;
  // As findObject without the usability test.
  nobject* findObjectOfType(const vstring& name, int32_t wantedType, bool report) const override;
  // While the object list is the only list searched (every list before it
  // empty), a name it holds is looked for first where the memo says the
  // last lookup found it: the object still there under that name is the
  // one the search finds.
  bool findRemembered(const char* name, ObjectLookupMemo& memo, nobject*& found) const override;
  // The list that holds the object: the front list, the override list, the
  // object list or the secondary list; null when none does.
  objectList* listHolding(const object* o) override;
  // Clears the page's slots (built-in objects, current sample) that refer to
  // an object that is going away.
  void forgetObject(const object* gone) override;

  // Names.
  // Inserts into the override list when set, else into the object list.
  [[nodiscard]] bool addObject(nobject* object);
  // Deletes the object of that name from the first of the front, override
  // and object lists that holds it; the built-in objects refuse (error 11).
  [[nodiscard]] bool deleteObjectByName(const vstring& name, int32_t wantedType, bool report) override;
  // A name no object of the override list (or object list) uses: the base
  // and a number from the counter on (nextFreeName); a temporary.
  vstring& uniqueObjectName(const vstring& base, int32_t* counter) const;
  // With keep and a proposal that names no object, the proposal; else a free
  // name formed from it; a temporary.
  vstring& uniqueNameFor(const vstring& proposal, bool keep) const override;
  // A free name for a new object: "EQ" for equations, "SER" for series,
  // else the type's name; a temporary.
  vstring& defaultObjectName(const nobject& object) const;
  // Renames an object, asking first outside programs when others use it;
  // false when nothing was renamed (an error may be pending).
  [[nodiscard]] bool renameObject(const vstring& oldName, const vstring& newName, bool anyObject);
  // The same for the object a lookup found (a subroutine's parameter
  // stands for an object its lists do not hold under that name).
  [[nodiscard]] bool renameObject(nobject& o, const vstring& newName, bool anyObject);
  // The series of the name (a trailing "(...)" cut off): error 805 for an
  // object of another kind; with create and a legal name, fetched through
  // the search databases; error 6 with report when nothing is found.
  nobject* findOrCreateSeries(const vstring& name, bool create, bool report);
  // The series of the name fetched from the search databases, kept in the
  // secondary list; null when none has it.
  nobject* findInSearchDatabases(const vstring& name, bool report, bool fetchMode, bool linkMode);

  // Empties the target and fills it with the objects the pattern names:
  // "_THIS"; a wildcard pattern matches every listed object (series, alpha
  // series and links only with seriesOnly; "C" and "RESID" only with
  // includeBuiltIns) and then the front list; any other text is one name
  // (error 6 when the page has none).
  void objectsMatching(objectList& target, const vstring& pattern, bool seriesOnly,
                       bool includeBuiltIns) const override;
  // The lower-cased names of the listed objects the pattern matches and the
  // type words admit, each followed by a blank; error 1559 naming a word
  // that is no object type, with an empty result. A temporary.
  vstring& objectNamesText(const vstring& pattern, std::span<const vstring> typeWords) const;

  // Updating.
  // Every sample object and the current sample re-evaluated; false at the
  // first error.
  bool updateSamples();
  // Every object that needs it recomputed (errors of single objects
  // cleared), then the secondary list, then the sample.
  void updateAllObjects(int32_t mode);

  // Range changes and sorting (page_range.cpp).
  // The range starting at the date or index of the start text with `count`
  // observations; every object follows. 1 on success; error 34 for a count
  // below 0 or above the maximum, 1049 for a page indexed by identifiers.
  int32_t resize(const vstring& startText, int32_t count);
  // Widens the range to take in both dates.
  int32_t extendRange(const vstring& firstText, const vstring& lastText);
  // The range from the first to the last date (error 39 for one that does
  // not read), asking first outside programs when observations are inserted
  // or removed and confirm is set.
  int32_t setRange(const vstring& firstText, const vstring& lastText, bool confirm);
  // Reorders every series of the page: observation i takes the value of
  // observation order[i]. A structured page becomes unstructured, asking
  // first outside programs when confirm is set. False when refused.
  bool sortObservations(std::span<const int32_t> order, bool confirm);

  // False, with error 11 or the dependency hooks' error pending, when the
  // object may not take the name: nothing has changed then.
  [[nodiscard]] bool mayChangeName(const nobject& object, const vstring& name) override;
  // The one door through which objects take a name in the page, change it,
  // replace another object of that name or leave the page and are deleted;
  // the dependency hooks are asked and told here. With `name` null the object
  // leaves the page and is deleted. With `replaced`, that object (of the same
  // name) is deleted once the new name is known to be accepted. The name must
  // already be legal. False, with an error pending, when nothing could be
  // done; a refused rename keeps the old name and list place.
  [[nodiscard]] bool changeObjectName(nobject& object, const vstring* name, bool listed,
                                      nobject* replaced) override;

  // PageLookup: names and types from the object lists; values from the
  // objects that hold them (PageValueObject), error 227 for others.
  bool hasObjects() const override { return objects().count() > 0; }
  int32_t objectTypeCode(const vstring& name) const override;
  double scalarValue(const vstring& name) const override;
  void copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const override;
  int32_t vectorLength(const vstring& name) const override;
  void setVectorElement(const vstring& name, int32_t index, double value) override;
  vstring& groupMemberText(const vstring& name) const override;
  bool isNameTaken(const vstring& name) const override;
  // isNameTaken for an object named now, in the list names go to: while a
  // LOCAL subroutine's objects are that list only the names its lookups
  // find count, the page's own objects being out of its sight.
  bool isNameTakenInScope(const vstring& name) const;
  const FrequencyCalendar* pageCalendar() const override;
  SampleObservations* currentSampleObservations() const override;

  // ILagContext: the structure's rule.
  int32_t isValidLag(int32_t obs, int32_t offset) const override;

 protected:
  // The page whose storage the holder shows: the page itself, or a
  // workbook's active page.
  workfile& storagePage();
  // The holder mirrors `page` (null: its own empty storage).
  void mirror(workfile* page);
  // After the page's content changed, the workbook that shows it follows.
  void contentChanged();
  PageContent& content() { return content_; }

 private:
  [[nodiscard]] bool placeUnderName(nobject& object, const vstring& name, bool listed);
  // placeUnderName for an object named already, or one whose naming waits
  // for a NamedTogether.
  [[nodiscard]] bool renameUnderName(nobject& object, const vstring& name);
  [[nodiscard]] bool removeAndDelete(nobject& object);
  void releaseDependencies();

  PageContent content_;
  vsample ownRange_;
  std::unique_ptr<WFStructure> ownStructure_;
  objectList ownAliases_;
  std::unique_ptr<objectList> ownPlaceholders_;
  std::unique_ptr<objectList> ownSelection_;
  // The scratch objects this page made for itself, kept aside while it
  // mirrors another page (a workbook made them while it had no page).
  struct OwnScratch {
    nobject* zeroSeries = nullptr;
    nobject* scratchSeries = nullptr;
    nobject* scratchGroup = nullptr;
  } ownScratch_;
  workbook* owner_ = nullptr;
  vstring path_;
  bool closing_ = false;
  bool beingRead_ = false;
  bool needsUpdate_ = true;
  void takeOwedStamp() const;

  mutable ChangeStamp stamp_;
  // While touches are held: how many holds are open, and whether a change
  // came whose stamp is still to be taken.
  int32_t touchesHeld_ = 0;
  mutable bool stampOwed_ = false;
  bool modified_ = false;
  bool loadedPartially_ = false;
  std::unique_ptr<nobject> ownPageSample_;
  bool listWindowRefresh_ = false;
  ObjectFilter objectFilter_;

  friend class PageTouchesHeld;
};

// Holds a page's stamps while one command places many objects into it: the
// first change the hold sees flags the list for a repaint and marks the
// page modified, as every change does, and the page's stamp is taken once,
// when the hold ends or the stamp is read, rather than once for each
// object. That stamp is later than every change the hold saw, as the stamp
// of the last of them was, so that whatever asks whether the page changed
// since a moment before the command (or after it) gets the same answer.
class PageTouchesHeld {
 public:
  explicit PageTouchesHeld(workfile& page);
  ~PageTouchesHeld();
  PageTouchesHeld(const PageTouchesHeld&) = delete;
  PageTouchesHeld& operator=(const PageTouchesHeld&) = delete;

  bool holds(const workfile& page) const { return &page_ == &page; }

 private:
  workfile& page_;
};

// The current page as the workfile page it always is: for code that uses
// the workfile's own members; what needs only the Page interface takes
// currentPage().
inline workfile* activePage() { return static_cast<workfile*>(currentPage()); }
// Makes `page` the current one (its lookup and lag rules too) and returns the
// one it replaces.
inline workfile* setActivePage(workfile* page) { return static_cast<workfile*>(setCurrentPage(page)); }

// The aliases of the running subroutine's parameters whose arguments hold no
// observations of a page (scalars, matrices, strings, tables...): every page
// searches them right after its front list, so that such a parameter names
// its argument whichever page or workfile the subroutine selects. The
// program run owns the list and sets it for the innermost call; null outside
// calls.
objectList* callParameterList();
void setCallParameterList(objectList* list);

// 0 when there is a current page whose structure has no identifier series;
// otherwise 1, with error 20 (no page) or 1049 when asked to report.
int32_t requireRegularPage(bool report);

// While set, lookups and insertions ignore the override list.
bool globalScopeSet();
void setGlobalScope(bool on);

// The range the header of a file's current section describes: its date base
// (with the calendar block of newer files) over its observation count.
vsample pageRangeFromHeader(workIOFile& file);
// Puts the range into the header of a file being written: the dates a stored
// series or group comes with.
void writePageRangeToHeader(workIOFile& file, const vsample& range);

}  // namespace tamrix
