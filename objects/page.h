#pragma once
// The workfile page as the floors below the workfile see it: its objects
// and the lookups over them, the built-in and scratch objects, the date
// structure and range, the current sample, and the one door through which
// objects take names. The workfile page (`workfile`, workfile/active_page.h)
// is the one class that implements it; code below the workfile holds pages
// through this interface and never needs the workfile's own header.
//
// The current page (`currentPage()`) is the one that name lookups and new
// objects use; with none current no workfile is open.

#include <cstdint>
#include <span>

#include "matrix/views/lag_context.h"
#include "objects/ob_holder.h"
#include "objects/object_lookup_memo.h"
#include "runtime/error_codes.h"
#include "runtime/text/page_lookup.h"

namespace tamrix {

struct ChangeStamp;
class nobject;
class object;
class objectList;
class phantomDep;
class vsample;
class vstring;
class DateStructure;

// The page's built-in coefficient vector and residual series.
inline constexpr const char* kCoefficientsName = "C";
inline constexpr const char* kResidualsName = "RESID";
// Elements of the built-in coefficient vector.
inline constexpr int32_t kBuiltInCoefficientCount = 751;
// The name that stands for the object a running command works on.
inline constexpr const char* kThisObjectName = "_THIS";
// State display byte of the page's scratch objects.
inline constexpr uint8_t kScratchStateByte = 135;

// Errors of pages.
inline constexpr int32_t kIrregularPageError = 1049;

class Page : public obHolder, public PageLookup, public ILagContext {
 public:
  ~Page() override = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Lists. The subroutine's local objects (the override list, which
  // replaces the object list for lookups and new names while set).
  virtual objectList* localObjects() const = 0;
  // Alias objects of the running subroutine's arguments; the page owns them.
  virtual objectList& aliases() = 0;
  // Placeholders of objects that others refer to before they exist, sorted
  // by name and made on first request.
  virtual objectList* placeholders(bool create) = 0;
  // The placeholder of that name; null when none.
  virtual phantomDep* findPlaceholder(const char* name) const = 0;
  // Finds or makes the placeholder of the object's name and adds the
  // dependant to it.
  virtual phantomDep* placeholderFor(const nobject& object, nobject* dependant) = 0;
  // Finds or makes the placeholder of the name and adds the dependant to it.
  virtual phantomDep* placeholderForName(const vstring& name, nobject* dependant, int32_t wantedType) = 0;
  // Takes the placeholder out of the list and deletes it.
  virtual void deletePlaceholder(phantomDep* placeholder) = 0;
  // Takes the placeholders out of the list in one pass and deletes them
  // (one given twice is deleted once).
  virtual void deletePlaceholders(std::span<phantomDep* const> placeholders) = 0;

  // Scratch objects, made once on request (the page owns them): the shared
  // scratch series, which stands in a list for a member that does not
  // exist, and the scratch object that stands for a missing group.
  virtual nobject* scratchSeries(bool create) = 0;
  virtual nobject* scratchSeries() const = 0;
  virtual nobject* scratchGroup() const = 0;
  virtual void setScratchObjects(nobject* series, nobject* group) = 0;

  // True while the page deletes its objects, and while a workfile file is
  // read into it.
  virtual bool isClosing() const = 0;
  virtual bool isBeingRead() const = 0;

  // The built-in coefficient vector "C", the series "RESID" and the
  // protected constant series.
  virtual nobject* coefficients() const = 0;
  virtual nobject* residuals() const = 0;
  // The constant series is made at its first use; isConstantSeries asks
  // whether an object is it without making it.
  virtual nobject* constantSeries() const = 0;
  virtual bool isConstantSeries(const object* o) const = 0;
  virtual bool isFixedBuiltIn(const object* o) const = 0;
  virtual bool isProtectedBuiltIn(const object* o) const = 0;

  // The date structure and range: its date base and its observations.
  virtual vsample& range() = 0;
  virtual const vsample& range() const = 0;
  virtual int32_t obsCount() const = 0;
  virtual DateStructure& structure() = 0;
  virtual const DateStructure& structure() const = 0;
  // Panel: indexed by more than one cross-section.
  virtual bool isPanel() const = 0;

  // The current sample object and its text.
  virtual nobject* currentSample() const = 0;
  virtual const vstring& currentSampleText() const = 0;
  virtual void setCurrentSample(nobject* sample, const vstring& text) = 0;

  // Lookups (workfile/active_page.h tells the order of the lists).
  virtual object* findAnyObject(const vstring& name, int32_t wantedType, bool report) const = 0;
  virtual nobject* findObject(const vstring& name, int32_t wantedType, bool report) const = 0;
  virtual nobject* findObjectOfType(const vstring& name, int32_t wantedType, bool report) const = 0;
  // findObjectOfType(name, 0, false) answered from the memo of the name's
  // last lookup when it still holds: true with `found` set, or false when
  // the lookup is findObjectOfType's to make.
  virtual bool findRemembered(const char* name, ObjectLookupMemo& memo, nobject*& found) const {
    (void)name;
    (void)memo;
    (void)found;
    return false;
  }
  // The list that holds the object; null when none does.
  virtual objectList* listHolding(const object* o) = 0;
  // Clears the page's slots that refer to an object that is going away.
  virtual void forgetObject(const object* gone) = 0;
  // Empties the target and fills it with the objects the pattern names.
  virtual void objectsMatching(objectList& target, const vstring& pattern, bool seriesOnly,
                               bool includeBuiltIns) const = 0;

  // Names: the one door through which objects take a name in the page,
  // change it, replace another object or leave the page.
  [[nodiscard]] virtual bool deleteObjectByName(const vstring& name, int32_t wantedType, bool report) = 0;
  virtual vstring& uniqueNameFor(const vstring& proposal, bool keep) const = 0;
  [[nodiscard]] virtual bool mayChangeName(const nobject& object, const vstring& name) = 0;
  [[nodiscard]] virtual bool changeObjectName(nobject& object, const vstring* name, bool listed,
                                              nobject* replaced) = 0;

  // Change flags: the page modified, its list window repainted, the stamp
  // of an object that changed taken.
  virtual void setModified(bool modified) = 0;
  virtual void setListWindowRefresh(bool refresh) = 0;
  virtual void takeStamp(const ChangeStamp& stamp) = 0;

 protected:
  Page() : obHolder(true) {}
};

// The current page (normally a workbook); null when no workfile is open.
// Code that needs only the Page interface reaches the page here (all code
// below the workfile must); code that uses the workfile's own members
// takes activePage() (workfile/active_page.h), the same page as its class.
// Read inline: every change of an object asks.
inline constinit Page* theCurrentPage = nullptr;
inline Page* currentPage() { return theCurrentPage; }
// Makes `page` the current one (its lookup and lag rules too) and returns the
// one it replaces.
Page* setCurrentPage(Page* page);
// The page's current sample when it has one, else its whole range.
const vsample& currentSampleOrRange(const Page& page);

// Every page and workbook that exists, in the order they were made. A page
// joins when it is made and leaves when its objects are gone.
std::span<Page* const> openPages();
void addOpenPage(Page* page);
void removeOpenPage(const Page* page);

// Makes a page the current one for a scope and restores the previous one.
// Nothing is set when the page is current already, nor at the end when the
// previous page is current again: setCurrentPage keeps the page's lookup
// and lag rules in step with the current page, so they are set already.
class ActivePageScope {
 public:
  explicit ActivePageScope(Page* page) : previous_(theCurrentPage) {
    if (page != previous_) (void)setCurrentPage(page);
  }
  ~ActivePageScope() {
    if (theCurrentPage != previous_) (void)setCurrentPage(previous_);
  }
  ActivePageScope(const ActivePageScope&) = delete;
  ActivePageScope& operator=(const ActivePageScope&) = delete;

 private:
  Page* previous_;
};

}  // namespace tamrix
