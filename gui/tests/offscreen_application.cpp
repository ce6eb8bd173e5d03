// The window tests run without a display: Qt's offscreen platform, the fonts
// of the build's packages only, and one application for the whole run.

#include "gui/tests/offscreen_application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/qt/ui_app.h"

// No leak suppressions: the leak check's suppressions match a library
// anywhere in an allocation's stack, and every allocation of ours made from a
// window's event runs under the toolkit's event loop, so a suppression of the
// toolkit's libraries hides our own leaks. Offscreen, the toolkit, Fontconfig
// and GLib leave nothing unreachable at exit; a leak of theirs that ever shows
// is suppressed by the library function that allocates it, with the reason.

namespace tamrix::testing {
namespace {

// Before main: Fontconfig and Qt read these when they first start.
const bool kEnvironmentSet = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The pinned font set the engine's picture tests use too.
  const std::string fonts = std::string(::tamrixTestSourceRoot()) + "/platform/testing/fonts.conf";
  setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  return true;
}();

class OffscreenApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "tamrix_window_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<ui::qt::UiApp>(argc, argv);
    afterOffscreenApplicationStarts();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<ui::qt::UiApp> app_;
};

[[maybe_unused]] ::testing::Environment* const kOffscreenApplication =
    ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace
}  // namespace tamrix::testing
