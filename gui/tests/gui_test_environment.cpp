// The window tests run without a display: Qt's offscreen platform, the fonts
// of the build's packages only, and one application for the whole run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gui/look/colour_scheme.h"
#include "gui/look/scheme_style.h"
#include "platform/ui/qt/ui_app.h"

// Qt and Fontconfig keep caches for the life of the process that they never
// give back; only leaks through them are ignored.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib\n"
         "leak:libdbus\nleak:libxkbcommon\n";
}

namespace {

// Before main: Fontconfig and Qt read these when they first start.
const bool kEnvironmentSet = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string fonts = std::string(TAMRIX_TEST_DATA_DIR) + "/fonts.conf";
  setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  return true;
}();

class QtApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<tamrix::ui::qt::UiApp>(argc, argv);
    tamrix::gui::buildColourScheme(tamrix::gui::guiColourScheme(), 0, 96);
    tamrix::gui::applySchemeStyle(tamrix::gui::guiColourScheme());
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<tamrix::ui::qt::UiApp> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
