// The Qt application of the window tests of this binary: offscreen, with
// the fonts of the window tests, made once for every test that needs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/qt/ui_app.h"

// Qt and Fontconfig keep caches for the life of the process that they never
// give back; only leaks through them are ignored.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib\n"
         "leak:libdbus\nleak:libxkbcommon\n";
}

namespace tamrix {
namespace {

// Before main: Fontconfig and Qt read these when they first start.
const bool kEnvironmentSet = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string fonts = TAMRIX_GUI_TEST_DATA_DIR "/fonts.conf";
  setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  return true;
}();

class QtApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "analysis_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<ui::qt::UiApp>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<ui::qt::UiApp> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
}  // namespace tamrix
