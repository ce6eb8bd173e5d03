/*
 * Ends a holder's life and switches the lists it answers: objects left in its own lists are
 * gathered last to first, unlisted, then deleted, while lists it merely points to stay untouched.
 */
#include "objects/ob_holder.h"

#include <vector>

namespace tamrix {
namespace {

void deleteAllFromLast(objectList& list) {
  std::vector<object*> taken;
  for (int32_t i = list.count() - 1; i >= 0; --i) {
    if (object* o = list.at(i)) taken.push_back(o);
  }
  // Out of the list first, so that no destructor reaches back into it.
  list.clearSlots();
  for (object* o : taken) delete o;
}

}  // namespace

obHolder::obHolder(bool sortedByName)
    : ownObjects_(0, sortedByName),
      ownSecondary_(0, false),
      objects_(&ownObjects_),
      secondary_(&ownSecondary_) {}

obHolder::~obHolder() {
  showOwnLists();
  deleteAllFromLast(ownSecondary_);
  deleteAllFromLast(ownObjects_);
}

void obHolder::showLists(objectList* objects, objectList* secondary) {
  // Each null falls back separately, so one list can be mirrored alone.
  objects_ = objects != nullptr ? objects : &ownObjects_;
  secondary_ = secondary != nullptr ? secondary : &ownSecondary_;
}

void obHolder::showOwnLists() { showLists(nullptr, nullptr); }

}  // namespace tamrix
