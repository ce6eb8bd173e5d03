// The estimation pages need nothing installed beyond their templates.

#include "gui/tests/offscreen_application.h"

namespace tamrix::testing {

void afterOffscreenApplicationStarts() {}

}  // namespace tamrix::testing
