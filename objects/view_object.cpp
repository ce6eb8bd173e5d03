/*
 * Keeps the links between a view, its frame and its group from going stale, comparing what the
 * other side holds with this view before clearing anything there.
 */
#include "objects/view_object.h"

#include <utility>

#include "objects/dependency_spec.h"
#include "objects/status_message.h"
#include "runtime/text/vstring.h"

namespace tamrix {

viewObject::viewObject(int32_t payloadBytes) : nobject(payloadBytes) {}

viewObject::~viewObject() {
  if (frame_ != nullptr && frame_->shownView() == this) frame_->clearShownView();
}

void viewObject::print() { showStatusMessage(vstring("This object does not print.")); }

bool viewObject::detachView() {
  builtFrom_ = nullptr;
  return true;
}

void viewObject::detachFromGroup() {
  // The own link is emptied first, so the group is forgotten even when it has no record or its
  // record holds another view.
  nobject* group = std::exchange(builtFrom_, nullptr);
  dependencySpec* spec = group == nullptr ? nullptr : group->dependencySpecification();
  if (spec != nullptr && spec->view() == this) spec->setView(nullptr);
}

void viewObject::clearGroupViewIfOther() {
  dependencySpec* spec = builtFrom_ == nullptr ? nullptr : builtFrom_->dependencySpecification();
  if (spec != nullptr && spec->view() != nullptr && spec->view() != this) spec->setView(nullptr);
}

}  // namespace tamrix
