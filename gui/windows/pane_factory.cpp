/*
 * Picks the pane for a view by the view's type code: a registered maker builds it, else a plain
 * TSubWindow is made.
 */
#include "gui/windows/pane_factory.h"

#include <map>

#include "gui/windows/sub_window.h"
#include "objects/view_object.h"

namespace tamrix::gui {

namespace {

std::map<int32_t, PaneMaker>& makers() {
  static std::map<int32_t, PaneMaker> table;
  return table;
}

}  // namespace

PaneMaker registerPaneMaker(int32_t viewTypeCode, PaneMaker maker) {
  // A new slot starts null, so the first registration answers null; registering null brings the
  // plain pane back.
  PaneMaker& slot = makers()[viewTypeCode];
  const PaneMaker previous = slot;
  slot = maker;
  return previous;
}

TSubWindow* makePaneForView(TBaseWindow& owner, viewObject& view) {
  const auto found = makers().find(view.typeCode());
  if (found != makers().end() && found->second != nullptr) return found->second(owner, view);
  return new TSubWindow(&owner, &view);
}

}  // namespace tamrix::gui
