/*
 * Hands the caller a new LabelTable that points at the object; the installed service is a static
 * and stays valid afterwards.
 */
#include "output/table/label_view_service.h"

#include "output/table/label_table.h"

namespace tamrix {

viewObject* LabelViewServices::makeLabelView(nobject& owner) {
  auto* view = new LabelTable;
  view->construct(&owner);
  return view;
}

void installLabelViewServices() {
  static LabelViewServices services;
  (void)installObjectViewServices(&services);
}

}  // namespace tamrix
