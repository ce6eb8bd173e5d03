#pragma once
// A placeholder for a missing object that others depend on: it carries the
// missing name and the type the missing object must have, and the objects
// waiting for it. It lives in its page's placeholder list (sorted by name)
// and never in the page's object lists.

#include <cstdint>

#include "objects/nobject.h"
#include "objects/object_list.h"

namespace tamrix {

// Wanted type of a placeholder for a group member: any series-like object
// may fill it.
inline constexpr int32_t kWantedGroupMember = 207;

// A placeholder for a missing object that others depend on.
class phantomDep : public nobject {
 public:
  phantomDep(const vstring& name, int32_t wantedType);
  ~phantomDep() override;

  int32_t typeCode() const override;
  bool isListed() const override { return false; }

  int32_t wantedType() const { return wantedType_; }
  void setWantedType(int32_t type) { wantedType_ = type; }
  objectList& dependants() { return dependants_; }
  const objectList& dependants() const { return dependants_; }

 private:
  int32_t wantedType_;
  objectList dependants_;
};

// Whether the object may fill a placeholder that wants the type: its type
// code or value kind is the wanted one.
bool fillsWantedType(const nobject& object, int32_t wantedType);

}  // namespace tamrix
