// The distribution windows need nothing installed beyond what start-up does.

#include "gui/tests/offscreen_application.h"

namespace tamrix::testing {

void afterOffscreenApplicationStarts() {}

}  // namespace tamrix::testing
