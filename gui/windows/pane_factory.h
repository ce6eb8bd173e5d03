#pragma once
// How a view gets its pane: each area registers the maker of its panes by
// the type code of the view object it shows (tables, graphs, text objects,
// spools); a view of a type nobody registered gets a plain pane.

#include <cstdint>

namespace tamrix {
class viewObject;
}

namespace tamrix::gui {

class TBaseWindow;
class TSubWindow;

// Builds a pane of `owner` for the view; null when it cannot.
using PaneMaker = TSubWindow* (*)(TBaseWindow& owner, viewObject& view);
// Returns the maker it replaces (null: none).
PaneMaker registerPaneMaker(int32_t viewTypeCode, PaneMaker maker);
TSubWindow* makePaneForView(TBaseWindow& owner, viewObject& view);

}  // namespace tamrix::gui
