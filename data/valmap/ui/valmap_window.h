#pragma once
// The window of a value map: the named-object window, as wide as a scroll
// bar and 62 characters, and the map's sort order dialog.

#include "gui/windows/nob_window.h"

namespace tamrix {

class ValMap;

// The window of a value map; the editor's question about unsaved edits is
// its view's close question.
class TValMapWindow final : public gui::TNOBWindow {
 public:
  TValMapWindow(ValMap& map, workbook* book);
};

// Makes value maps open in their own window class and registers the
// "VALMAP_SORT" dialog.
void installValMapWindow();

}  // namespace tamrix
