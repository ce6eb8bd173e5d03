#pragma once
// The one Qt application of a window-test binary: offscreen, with the fonts
// of the window tests (gui/tests/offscreen_application.cpp, compiled into
// each binary that shows windows).

namespace tamrix::testing {

// Called once the application exists, before the first test: each binary
// installs here what its windows need (dialog templates, the colour scheme).
void afterOffscreenApplicationStarts();

}  // namespace tamrix::testing
