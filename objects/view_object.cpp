#include "objects/view_object.h"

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

}  // namespace tamrix
