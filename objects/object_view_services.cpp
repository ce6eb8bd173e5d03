/*
 * Keeps two process-wide slots, the installed services and the model maker, and supplies the
 * answers used while they are empty. The base methods refuse with null or false, except
 * makeModelFromText, which calls the maker if one is set.
 */
#include "objects/object_view_services.h"

namespace tamrix {
namespace {

ObjectViewServices* installed = nullptr;
ModelFromTextMaker modelMaker = nullptr;

}  // namespace

viewObject* ObjectViewServices::makeLabelView(nobject& /*owner*/) { return nullptr; }
ButtonBarBinding* ObjectViewServices::labelBar() { return nullptr; }
ButtonBarBinding* ObjectViewServices::displayedCopyBar() { return nullptr; }
nobject* ObjectViewServices::makeModelFromText(const vstring& linkLine, const nobject* specificationText) {
  return modelMaker != nullptr ? modelMaker(linkLine, specificationText) : nullptr;
}

ModelFromTextMaker installModelFromTextMaker(ModelFromTextMaker maker) {
  const ModelFromTextMaker previous = modelMaker;
  modelMaker = maker;
  return previous;
}
bool ObjectViewServices::showInNewWindow(nobject& /*object*/) { return false; }

bool ObjectViewServices::showInObjectWindow(nobject& /*object*/, viewObject* /*view*/) { return false; }

ObjectViewServices& objectViewServices() {
  // Made at the first call, so the returned reference is valid before anything is installed.
  static ObjectViewServices defaults;
  return installed != nullptr ? *installed : defaults;
}

ObjectViewServices* installObjectViewServices(ObjectViewServices* services) {
  // Only the pointer is kept: the services must outlive their installation. Passing the returned
  // pointer back restores the earlier state, null included.
  ObjectViewServices* previous = installed;
  installed = services;
  return previous;
}

}  // namespace tamrix
