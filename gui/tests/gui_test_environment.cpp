// What the window tests' application needs before the first test: the
// colour scheme and the style built from it.

#include "gui/look/colour_scheme.h"
#include "gui/look/scheme_style.h"
#include "gui/tests/offscreen_application.h"

namespace tamrix::testing {

void afterOffscreenApplicationStarts() {
  gui::buildColourScheme(gui::guiColourScheme(), 0, 96);
  gui::applySchemeStyle(gui::guiColourScheme());
}

}  // namespace tamrix::testing
