#pragma once
// The active workfile page as code outside the workfile reaches it: lookups
// by name, free names, and the few operations on the objects found that the
// text helpers of the runtime need (the numbers of scalars and matrices, the
// elements of coefficient vectors, the member text of groups), and its lag rules. The workfile
// installs its active page here; with none installed no workfile is open.

#include <cstdint>
#include <span>

namespace tamrix {

class ILagContext;
class vstring;

// Object type codes that the lookups ask for.
namespace typecode {
inline constexpr int32_t kScalar = 35;
inline constexpr int32_t kGroup = 38;
inline constexpr int32_t kMatrix = 41;
inline constexpr int32_t kVector = 42;
inline constexpr int32_t kCoefficientVector = 43;
}  // namespace typecode

// Names are upper-cased by the caller; an alias stands for its target.
class ActivePage {
 public:
  virtual ~ActivePage() = default;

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
};

// The active page; null when no workfile is open.
ActivePage* activePage();
// Makes `page` the active one and returns the one it replaces.
ActivePage* setActivePage(ActivePage* page);

// 0 when a page is active (and holds objects, when they are needed);
// otherwise 1, with error 20 (no page) or 868 (no objects) when asked to report.
int32_t checkActivePage(bool needObjects, bool report);
// The type code of the named object of the active page, 0 when there is
// none or it is not of the wanted type (0: any type). With report, a missing
// object is error 6 with the name.
int32_t findObjectType(const vstring& name, int32_t wantedType, bool report);
// A name no object of the active page uses: the base upper-cased ("VAR" when
// empty) followed by a counter of at least two digits from 01, the base cut
// where a name would pass 24 characters. A temporary.
vstring& uniqueObjectName(const vstring& base);

// The active page's lag rules, as the matrix engine reads series lists under
// them; null while no workfile is open. Pool workers read it.
[[nodiscard]] const ILagContext* activePageLagContext();
void setActivePageLagContext(const ILagContext* context);

}  // namespace tamrix
