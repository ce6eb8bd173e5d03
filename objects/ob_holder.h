#pragma once
// A named object that holds other objects: workfile pages, databases,
// spools. It owns its object list (and the objects in it) and a secondary
// list of objects fetched on its behalf. A holder that mirrors another one
// (a workbook showing its active page) points its lists elsewhere and owns
// nothing it points to.

#include <cstdint>
#include <memory>

#include "objects/object_list.h"
#include "objects/view_object.h"

namespace tamrix {

// A named object that holds other objects: pages, databases, spools.
class obHolder : public viewObject {
 public:
  explicit obHolder(bool sortedByName);
  // Deletes every object still in its own lists, the last first.
  ~obHolder() override;

  objectList& objects() { return *objects_; }
  const objectList& objects() const { return *objects_; }
  objectList& secondaryList() { return *secondary_; }
  const objectList& secondaryList() const { return *secondary_; }

 protected:
  // The lists answered now: the holder's own, or those it mirrors.
  void showLists(objectList* objects, objectList* secondary);
  void showOwnLists();
  objectList& ownObjects() { return ownObjects_; }
  objectList& ownSecondary() { return ownSecondary_; }

 private:
  objectList ownObjects_;
  objectList ownSecondary_;
  objectList* objects_;
  objectList* secondary_;
};

}  // namespace tamrix
