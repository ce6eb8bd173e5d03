#pragma once
// The window system's side of the object model's window factory: objects
// that ask to be shown get a named-object window (over the table
// subsystem's label views, which it keeps), and a display line that shows
// an object opens its window. Installed by the windowed start; headless
// runs keep the defaults, where no window takes an object.

#include "output/table/label_view_service.h"

namespace tamrix::gui {

class WindowViewServices final : public LabelViewServices {
 public:
  // False when there is no frame to open windows in, or no view of the
  // object could be built.
  bool showInNewWindow(nobject& object) override;
  bool showInObjectWindow(nobject& object, viewObject* view) override;
};

// Installs the window services, the display line's window opener and every
// class's button bar; later calls change nothing.
void installObjectWindowServices();

}  // namespace tamrix::gui
