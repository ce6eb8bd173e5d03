#pragma once
// The workfile page in memory: its named objects in a list sorted by name,
// the local objects of a running subroutine, the aliases, the placeholders,
// the built-in objects, the current sample, the change stamp and the flags
// that the page's window reads. The active page is the one that name lookups
// and new objects use; code below the workfile reaches it through PageLookup
// (page_lookup.h). With none active no workfile is open.

#include <cstdint>
#include <memory>
#include <span>

#include "objects/change_stamp.h"
#include "objects/object_list.h"
#include "objects/sample_range.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {

class nobject;
class phantomDep;
class WFStructure;

class ActivePage : public PageLookup {
 public:
  ActivePage();
  // Deletes the page's objects and aliases; the page stops being active.
  ~ActivePage() override;
  ActivePage(const ActivePage&) = delete;
  ActivePage& operator=(const ActivePage&) = delete;

  // The named objects, sorted by name. The page owns them; the list does not,
  // so that an object can leave it and come back under a new name.
  objectList& objects() { return objects_; }
  const objectList& objects() const { return objects_; }
  // The local objects of the running subroutine, looked up before the page's
  // own; null outside subroutines. The interpreter owns the list.
  objectList* localObjects() const { return localObjects_; }
  void setLocalObjects(objectList* list) { localObjects_ = list; }
  // Alias objects of the running subroutine's arguments; the page owns them.
  objectList& aliases() { return aliases_; }
  // Placeholders of objects that others refer to before they exist, sorted by
  // name and made on first request.
  objectList* placeholders(bool create);
  // The placeholder of that name; null when none or when the page has no
  // placeholder list.
  phantomDep* findPlaceholder(const vstring& name) const;
  // Finds or makes the placeholder of the object's name and adds the
  // dependant to it. It wants 207 (any series-like object) for a group
  // dependant; otherwise the object's value kind for series-like objects,
  // else its type code.
  phantomDep* placeholderFor(const nobject& object, nobject* dependant);
  // Finds or makes the placeholder of the name (a wanted 199 becomes a
  // series, 44) and adds the dependant to it.
  phantomDep* placeholderForName(const vstring& name, nobject* dependant, int32_t wantedType);
  // Takes the placeholder out of the list and deletes it.
  void deletePlaceholder(phantomDep* placeholder);

  // The shared scratch series, which stands in a list for a member that does
  // not exist, and the scratch object that stands for a missing group. The
  // page owns both; null until they are made.
  nobject* scratchSeries() const { return scratchSeries_; }
  nobject* scratchGroup() const { return scratchGroup_; }
  void setScratchObjects(nobject* series, nobject* group);

  // True while the page deletes its objects: their dependency records then
  // leave the other objects alone, which go too.
  bool isClosing() const { return closing_; }
  // True while a workfile file is read into the page.
  bool isBeingRead() const { return beingRead_; }
  void setBeingRead(bool reading) { beingRead_ = reading; }

  // The constant series "C" and the RESID series, which can be neither
  // renamed nor deleted, and the protected built-in object, which cannot be
  // changed either. They live in the object list like other objects.
  void setBuiltInObjects(nobject* constant, nobject* resid, nobject* protectedObject);
  bool isFixedBuiltIn(const object* o) const;
  bool isProtectedBuiltIn(const object* o) const;

  // The page's range: its date base and its observations.
  virtual vsample& range() { return range_; }
  virtual const vsample& range() const { return range_; }
  // Gives the page a new range; its structure follows it.
  void setRange(const vsample& range);
  // The page's structure, made with the page; the page owns it and installs
  // it as the lag rule while it is active.
  WFStructure& structure() { return *structure_; }
  const WFStructure& structure() const { return *structure_; }
  // Replaces the structure (one read from a file, or restructured).
  void setStructure(std::unique_ptr<WFStructure> structure);

  // The current sample object and its normalised text.
  nobject* currentSample() const { return currentSample_; }
  const vstring& currentSampleText() const { return currentSampleText_; }
  void setCurrentSample(nobject* sample, const vstring& text);

  bool isModified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }
  // The repaint flag of the page's object-list window.
  bool listWindowNeedsRepaint() const { return listWindowRefresh_; }
  void setListWindowRefresh(bool refresh) { listWindowRefresh_ = refresh; }

  const ChangeStamp& stamp() const { return stamp_; }
  // A new stamp, the list window flagged for a repaint and the page modified.
  void touch();
  // As touch for 0 or a future time; otherwise the stamp {seconds, 0}.
  void setChangeTime(int64_t seconds);
  // The page takes the stamp of an object that changed; its list repaints.
  void takeStamp(const ChangeStamp& stamp);

  // The object of that name (local objects first, then the page's own, then
  // the aliases, an alias standing for its target) of the wanted type (0:
  // any); null when none, reported as error 6 with the name when asked.
  nobject* findObject(const vstring& name, int32_t wantedType, bool report) const;
  // Clears the page's slots (built-in objects, current sample) that refer to
  // an object that is going away.
  void forgetObject(const object* gone);
  // Empties the target and fills it with the objects the text names: a
  // wildcard pattern matches every listed object (series, alpha series and
  // links only with seriesOnly; the fixed built-in objects only with
  // includeOwn), any other text is one name (error 6 when the page has none).
  void collectMatchingObjects(objectList& target, const vstring& text, bool seriesOnly,
                              bool includeOwn) const;
  // The list that holds the object: the local objects or the page's own;
  // null when neither does.
  objectList* listHolding(const object* o);

  // False, with error 11 or the dependency hooks' error pending, when the
  // object may not take the name: nothing has changed then.
  [[nodiscard]] bool mayChangeName(const nobject& object, const vstring& name);
  // The one door through which objects take a name in the page, change it,
  // replace another object of that name or leave the page and are deleted;
  // the dependency hooks are asked and told here. With `name` null the object
  // leaves the page and is deleted. With `replaced`, that object (of the same
  // name) is deleted once the new name is known to be accepted. The name must
  // already be legal. False, with an error pending, when nothing could be
  // done; a refused rename keeps the old name and list place.
  [[nodiscard]] bool changeObjectName(nobject& object, const vstring* name, bool listed, nobject* replaced);

  // PageLookup: names and types from the object lists; values from the
  // objects that hold them (PageValueObject), error 227 for others.
  bool hasObjects() const override { return objects_.count() > 0; }
  int32_t objectTypeCode(const vstring& name) const override;
  double scalarValue(const vstring& name) const override;
  void copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const override;
  int32_t vectorLength(const vstring& name) const override;
  void setVectorElement(const vstring& name, int32_t index, double value) override;
  vstring& groupMemberText(const vstring& name) const override;
  bool isNameTaken(const vstring& name) const override;

 private:
  [[nodiscard]] bool placeUnderName(nobject& object, const vstring& name, bool listed);
  [[nodiscard]] bool removeAndDelete(nobject& object);

  vsample range_;
  std::unique_ptr<WFStructure> structure_;
  objectList objects_;
  objectList* localObjects_ = nullptr;
  objectList aliases_;
  objectList* placeholders_ = nullptr;
  nobject* constant_ = nullptr;
  nobject* resid_ = nullptr;
  nobject* protected_ = nullptr;
  nobject* currentSample_ = nullptr;
  vstring currentSampleText_;
  nobject* scratchSeries_ = nullptr;
  nobject* scratchGroup_ = nullptr;
  bool closing_ = false;
  bool beingRead_ = false;
  ChangeStamp stamp_;
  bool modified_ = false;
  bool listWindowRefresh_ = false;
};

// The active page; null when no workfile is open.
ActivePage* activePage();
// Makes `page` the active one (its lookup too) and returns the one it replaces.
ActivePage* setActivePage(ActivePage* page);

// Every page that exists, in the order they were made.
std::span<ActivePage* const> openPages();

// Makes a page the active one for a scope and restores the previous one.
class ActivePageScope {
 public:
  explicit ActivePageScope(ActivePage* page) : previous_(setActivePage(page)) {}
  ~ActivePageScope() { setActivePage(previous_); }
  ActivePageScope(const ActivePageScope&) = delete;
  ActivePageScope& operator=(const ActivePageScope&) = delete;

 private:
  ActivePage* previous_;
};

}  // namespace tamrix
