#pragma once
// What the runtime's text helpers ask of the active workfile page: object
// types by name, the numbers of scalars and matrices, the elements of
// coefficient vectors and the member text of groups. The workfile's active
// page implements it and is installed here when it becomes active; with none
// installed no workfile is open.

#include <cstdint>
#include <functional>
#include <span>

namespace tamrix {

class FrequencyCalendar;
class SampleObservations;
class vstring;

// Names are upper-cased by the caller; an alias stands for its target.
class PageLookup {
 public:
  virtual ~PageLookup() = default;

  virtual bool hasObjects() const = 0;
  // The type code of the object of that name; 0 when the page has none.
  virtual int32_t objectTypeCode(const vstring& name) const = 0;
  // The value of a scalar.
  virtual double scalarValue(const vstring& name) const = 0;
  // The values of a matrix or vector with one row or one column: a 1x1
  // matrix fills every element unless all are required (error 704 for NA);
  // otherwise the lengths must agree (error 16) and the values are copied.
  virtual void copyMatrixToDoubles(const vstring& name, std::span<double> target, bool allRequired) const = 0;
  // The element count of a coefficient vector.
  virtual int32_t vectorLength(const vstring& name) const = 0;
  // Sets element `index` (1-based) of a coefficient vector and marks the
  // vector changed.
  virtual void setVectorElement(const vstring& name, int32_t index, double value) = 0;
  // The member list of a group as text.
  virtual vstring& groupMemberText(const vstring& name) const = 0;
  // Whether anything of the page (an alias too, even one whose target is
  // gone) holds the name, so that no new object may take it.
  virtual bool isNameTaken(const vstring& name) const { return objectTypeCode(name) != 0; }
  // The calendar of the page's range, by which date values are shown; null
  // when the page has none.
  virtual const FrequencyCalendar* pageCalendar() const { return nullptr; }
  // The observations of the page's current sample; null when it has none.
  virtual SampleObservations* currentSampleObservations() const { return nullptr; }
};

// The active page's lookup; null when no workfile is open.
PageLookup* activePageLookup();
// Installs the lookup of the page that becomes active and returns the one it replaces.
PageLookup* setActivePageLookup(PageLookup* page);

// 0 when a page is active (and holds objects, when they are needed);
// otherwise 1, with error 20 (no page) or 868 (no objects) when asked to report.
int32_t checkActivePage(bool needObjects, bool report);
// The type code of the named object of the active page, 0 when there is
// none or it is not of the wanted type (0: any type). With report, a missing
// object is error 6 with the name.
int32_t findObjectType(const vstring& name, int32_t wantedType, bool report);
// The free-name rule of the program: the base upper-cased ("VAR" when empty)
// followed by a number of at least two digits, counting from *counter (1 when
// null) to the first name that isTaken refuses; the base is cut where a name
// would pass 24 characters. The number used is written back; a temporary.
vstring& nextFreeNumberedName(const vstring& base, int32_t* counter,
                              const std::function<bool(const vstring&)>& isTaken);
// A name no object of the active page uses, by the free-name rule from 01.
vstring& uniqueObjectName(const vstring& base);

}  // namespace tamrix
