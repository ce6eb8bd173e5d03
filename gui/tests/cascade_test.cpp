// "Cascade" worked out by hand on small client areas: the 70 % limits,
// windows that never grow, the wrap back to the top (with its two extra
// steps), the wrap to the left edge, the fixed command strip and the
// current window placed last.

#include <gtest/gtest.h>

#include "gui/layout/cascade.h"

namespace tamrix::gui {
namespace {

struct CascadeCase {
  const char* what;
  CascadeArea area;
  std::vector<Size> windows;
  std::optional<Size> current;
  std::vector<Rect> expected;
};

TEST(Cascade, PlacesAsWorkedOutByHand) {
  // Client 1000 x 600, step 23, character width 7: at most 630 wide (90
  // characters) and 420 high (70 % of 600).
  const CascadeArea wide{0, 1000, 600, 23, 7};
  const std::vector<Size> nine(9, Size{400, 500});
  std::vector<Rect> nineExpected;
  for (int32_t k = 0; k < 8; ++k) nineExpected.push_back({23 * k, 23 * k, 400, 420});
  // The ninth would reach 184 + 420 > 600: back to the top, one step and
  // two more to the right (207 + 400 + 69 < 1000).
  nineExpected.push_back({253, 0, 400, 420});
  std::vector<Rect> currentExpected(nineExpected.begin(), nineExpected.end() - 1);
  // The current window wraps with one step only.
  currentExpected.push_back({207, 0, 400, 420});

  const CascadeCase cases[] = {
      {"windows never grow and keep to the limits",
       wide,
       {{300, 200}, {900, 590}},
       std::nullopt,
       {{0, 0, 300, 200}, {23, 23, 630, 420}}},
      {"a fixed command strip moves the start down",
       {40, 1000, 600, 23, 7},
       {{300, 200}},
       std::nullopt,
       {{0, 40, 300, 200}}},
      {"wrap to the top with two extra steps", wide, nine, std::nullopt, nineExpected},
      {"the current window last, wrapping by one step", wide, std::vector<Size>(8, Size{400, 500}),
       Size{400, 500}, currentExpected},
      // 500 wide: at most 462 (66 characters); the third would reach 508.
      {"wrap to the left edge",
       {0, 500, 600, 23, 7},
       {{470, 100}, {470, 100}, {470, 100}},
       std::nullopt,
       {{0, 0, 462, 100}, {23, 23, 462, 100}, {0, 46, 462, 100}}},
  };
  for (const CascadeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Rect> places = cascadePlaces(c.area, c.windows, c.current);
    ASSERT_EQ(places.size(), c.expected.size());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i], c.expected[i]) << "window " << i << ": " << places[i].x << "," << places[i].y
                                          << " " << places[i].width << "x" << places[i].height;
    }
  }
}

}  // namespace
}  // namespace tamrix::gui
