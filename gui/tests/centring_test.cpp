// Where a centred window opens, with the rectangles a caller gathers; the
// expected corners are worked out by hand from the rule.

#include "gui/layout/centring.h"

#include <gtest/gtest.h>

namespace tamrix::gui {
namespace {

TEST(Centring, OverTheOwnerInsideWorkAreaAndMainFrame) {
  const Rect frame{0, 0, 1000, 700};
  const Rect work{0, 0, 1280, 800};
  const Rect screen{0, 0, 1920, 1080};
  const struct {
    const char* what;
    CentringScene scene;
    Point expected;
  } cases[] = {
      {"middle of the owner",
       {{200, 100}, Rect{100, 100, 400, 300}, frame, false, work, work, screen},
       {200, 200}},
      // 900 + (200 - 300) / 2 = 850 runs past the frame's right edge at 1000.
      {"kept inside the main frame",
       {{300, 200}, Rect{900, 600, 200, 100}, frame, false, work, work, screen},
       {700, 500}},
      // Wider and taller than the frame (100, 100, 1000 x 700): only the work
      // area holds it; 100 + (1000 - 1200) / 2 = 0 and 100 + (700 - 800) / 2 = 50.
      {"larger than the main frame",
       {{1200, 800},
        std::nullopt,
        Rect{100, 100, 1000, 700},
        false,
        Rect{0, 0, 1280, 1000},
        std::nullopt,
        screen},
       {0, 50}},
      {"larger than the work area keeps its top left inside",
       {{1400, 900}, std::nullopt, frame, false, work, work, screen},
       {0, 0}},
      {"minimised frame: the whole primary screen",
       {{200, 100}, Rect{100, 100, 400, 300}, frame, true, work, work, screen},
       {860, 490}},
      {"no main frame",
       {{200, 100}, std::nullopt, std::nullopt, false, std::nullopt, work, screen},
       {860, 490}},
      // 1200 + (600 - 200) / 2 = 1400 passes the desktop's work area (1280) and
      // comes back to 1080, then the main frame, kept last, moves it to 1200.
      {"no monitor work area: the desktop's, then the frame",
       {{200, 100}, std::nullopt, Rect{1200, 0, 600, 700}, false, std::nullopt, work, screen},
       {1200, 300}},
      // (100 - 201) / 2 truncates to -50, and (100 - 101) / 2 to 0.
      {"division truncates toward zero",
       {{201, 101},
        Rect{0, 0, 100, 100},
        Rect{-1000, -1000, 3000, 3000},
        false,
        Rect{-500, -500, 2000, 2000},
        std::nullopt,
        screen},
       {-50, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(centredPosition(c.scene), c.expected);
  }
}

}  // namespace
}  // namespace tamrix::gui
