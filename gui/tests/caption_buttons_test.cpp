// The caption of a skinned window: button places, what points answer, and
// the mouse tracking that posts a system command only for a button pressed
// and released over itself. Places are worked out by hand from the rules.

#include "gui/layout/caption_buttons.h"

#include <gtest/gtest.h>

namespace tamrix::gui {
namespace {

using Hits = std::vector<CaptionHit>;

// A 400 x 300 window at (100, 50), frame 3, caption 22: the caption strip is
// (3, 3, 394 x 22), the buttons 20 x 20 at y = 3 + (22 - 20) / 2 = 4 with
// close at 397 - 20 = 377, maximize at 357, minimize at 337; the icon
// square is 22 + 2 * 3 = 28 wide.
CaptionFrame sizableFrame() {
  // Sets what differs from CaptionFrame's defaults; the frame width 3, the caption height 22, the
  // caption itself and the system menu that the places above count on come from there.
  CaptionFrame frame;
  frame.hasMaximizeBox = true;
  frame.hasMinimizeBox = true;
  frame.window = {100, 50, 400, 300};
  return frame;
}

// Turns a point counted from the window's corner into screen coordinates, which hitTest and
// trackMouse take, while button places stay relative to the window: (380, 10) becomes (480, 60).
Point screen(int32_t x, int32_t y) { return {100 + x, 50 + y}; }

TEST(CaptionButtons, PlacedFromTheRightEdgeAndMadeOnce) {
  CaptionButtons caption;
  caption.update(sizableFrame());
  ASSERT_EQ(caption.buttons().size(), 3U);
  EXPECT_EQ(caption.captionRect(), (Rect{3, 3, 394, 22}));
  // Buttons are listed from the right edge inwards: close, maximize, minimize, each 20 further
  // left.
  EXPECT_EQ(caption.buttons()[0].code, CaptionHit::Close);
  EXPECT_EQ(caption.buttons()[0].place, (Rect{377, 4, 20, 20}));
  EXPECT_EQ(caption.buttons()[1].place, (Rect{357, 4, 20, 20}));
  EXPECT_EQ(caption.buttons()[2].code, CaptionHit::Minimize);
  EXPECT_EQ(caption.buttons()[2].place, (Rect{337, 4, 20, 20}));

  // Resized, with a lower caption: the same three move, and shrink to the
  // caption height less 2, centred (3 + (16 - 14) / 2 = 4).
  CaptionFrame narrower = sizableFrame();
  narrower.window.width = 300;
  narrower.captionHeight = 16;
  // The same object is updated again, so a count of 3 afterwards shows that the buttons were moved
  // and not added a second time. Close lands at 300 - 3 - 20 = 277; its width stays 20 while the
  // height becomes 16 - 2 = 14.
  caption.update(narrower);
  ASSERT_EQ(caption.buttons().size(), 3U);
  EXPECT_EQ(caption.buttons()[0].place, (Rect{277, 4, 20, 14}));

  CaptionButtons dialog;
  CaptionFrame closeOnly = sizableFrame();
  closeOnly.hasMaximizeBox = closeOnly.hasMinimizeBox = false;
  dialog.update(closeOnly);
  ASSERT_EQ(dialog.buttons().size(), 1U);
  EXPECT_EQ(dialog.buttons()[0].code, CaptionHit::Close);
}

TEST(CaptionButtons, HitTestAnswers) {
  CaptionFrame noSystemMenu = sizableFrame();
  noSystemMenu.hasSystemMenu = false;
  CaptionFrame minimized = sizableFrame();
  minimized.minimized = true;
  CaptionFrame noCaption = sizableFrame();
  noCaption.hasCaption = false;
  // Several points lie on the borders. Close covers x 377 to 396 and y 4 to 23, minimize ends at
  // 337 + 19 = 356, and the icon square covers x 3 to 30, so 31 is plain caption. At y = 3 the
  // point is in the caption but 1 pixel above the buttons.
  const struct {
    const char* what;
    CaptionFrame frame;
    bool skinned;
    Point at;
    CaptionHit expected;
  } cases[] = {
      {"close", sizableFrame(), true, screen(380, 10), CaptionHit::Close},
      {"close's last pixel", sizableFrame(), true, screen(396, 23), CaptionHit::Close},
      {"maximize", sizableFrame(), true, screen(360, 10), CaptionHit::Maximize},
      {"minimize", sizableFrame(), true, screen(356, 10), CaptionHit::Minimize},
      {"above the buttons, on the caption", sizableFrame(), true, screen(380, 3), CaptionHit::Caption},
      {"icon square", sizableFrame(), true, screen(30, 10), CaptionHit::SystemMenu},
      {"just right of the icon square", sizableFrame(), true, screen(31, 10), CaptionHit::Caption},
      {"caption middle", sizableFrame(), true, screen(200, 10), CaptionHit::Caption},
      {"client area", sizableFrame(), true, screen(200, 200), CaptionHit::None},
      {"frame edge left of the caption", sizableFrame(), true, screen(1, 10), CaptionHit::None},
      {"minimized: caption everywhere", minimized, true, screen(200, 200), CaptionHit::Caption},
      {"no system menu: no buttons", noSystemMenu, true, screen(380, 10), CaptionHit::Caption},
      {"no system menu: no icon square", noSystemMenu, true, screen(10, 10), CaptionHit::Caption},
      {"no caption", noCaption, true, screen(380, 10), CaptionHit::None},
      {"not skinned", sizableFrame(), false, screen(380, 10), CaptionHit::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CaptionButtons caption;
    caption.setSkinned(c.skinned);
    caption.update(c.frame);
    EXPECT_EQ(caption.hitTest(c.at), c.expected);
  }
}

TEST(CaptionButtons, PressAndReleaseOverTheButtonPostsItsCommand) {
  CaptionButtons caption;
  caption.update(sizableFrame());

  // Hovering alone asks for the mouse capture, before any press. captureChanged tells the caller
  // to act, capture whether to take it or give it back.
  auto step = caption.trackMouse(screen(380, 10));
  EXPECT_EQ(step.repaint, Hits{CaptionHit::Close});
  EXPECT_TRUE(step.captureChanged);
  EXPECT_TRUE(step.capture);

  // Moving from close to maximize repaints both; the capture stays.
  step = caption.trackMouse(screen(360, 10));
  EXPECT_EQ(step.repaint, (Hits{CaptionHit::Close, CaptionHit::Maximize}));
  EXPECT_FALSE(step.captureChanged);

  // The press takes no point of its own: it goes to the button left hot by the last trackMouse.
  step = caption.pressButton();
  EXPECT_EQ(caption.pressed(), CaptionHit::Maximize);
  EXPECT_EQ(step.repaint, Hits{CaptionHit::Maximize});

  // Pressed and hot are both maximize, so the command is given. The release clears both and gives
  // the capture back.
  step = caption.releaseButton();
  EXPECT_EQ(step.command, SystemCommand::Maximize);
  EXPECT_TRUE(step.captureChanged);
  EXPECT_FALSE(step.capture);
  EXPECT_EQ(caption.hot(), CaptionHit::None);
  EXPECT_EQ(caption.pressed(), CaptionHit::None);
}

TEST(CaptionButtons, ReleasedElsewherePostsNothing) {
  CaptionButtons caption;
  caption.update(sizableFrame());
  caption.trackMouse(screen(380, 10));
  caption.pressButton();
  // Off the button: it repaints, and no button being hot gives the capture back.
  auto step = caption.trackMouse(screen(200, 100));
  EXPECT_EQ(step.repaint, Hits{CaptionHit::Close});
  EXPECT_TRUE(step.captureChanged);
  EXPECT_FALSE(step.capture);
  // Close was pressed but nothing is hot now, so the two differ and no command results.
  EXPECT_EQ(caption.releaseButton().command, SystemCommand::None);

  // Pressed on close, released over minimize: nothing either.
  caption.trackMouse(screen(380, 10));
  caption.pressButton();
  // x = 340 lies in minimize (337 to 356), a real button, so the release must compare the two
  // buttons and not merely ask whether one is hot.
  caption.trackMouse(screen(340, 10));
  EXPECT_EQ(caption.releaseButton().command, SystemCommand::None);

  // A press with no button hot presses nothing.
  caption.trackMouse(screen(200, 10));
  caption.pressButton();
  EXPECT_EQ(caption.pressed(), CaptionHit::None);
  EXPECT_EQ(caption.releaseButton().command, SystemCommand::None);
}

TEST(CaptionButtons, CommandsFollowTheWindowState) {
  const struct {
    bool maximized;
    bool minimized;
    Point at;
    SystemCommand expected;
  } cases[] = {
      {false, false, screen(380, 10), SystemCommand::Close},
      {false, false, screen(360, 10), SystemCommand::Maximize},
      {true, false, screen(360, 10), SystemCommand::Restore},
      {false, false, screen(340, 10), SystemCommand::Minimize},
      {false, true, screen(340, 10), SystemCommand::Restore},
  };
  // The buttons stay where they are and the window state changes their meaning: x = 360 restores a
  // maximized window, x = 340 a minimized one.
  for (const auto& c : cases) {
    CaptionFrame frame = sizableFrame();
    frame.maximized = c.maximized;
    frame.minimized = c.minimized;
    CaptionButtons caption;
    caption.update(frame);
    // Track, press and release must come in this order: without the tracking nothing is hot and
    // the press would do nothing.
    caption.trackMouse(c.at);
    caption.pressButton();
    EXPECT_EQ(caption.releaseButton().command, c.expected) << c.at.x << " " << c.maximized << c.minimized;
  }
}

TEST(CaptionButtons, NoTrackingUnderAPopupMenuSuppressionOrWithoutSkin) {
  CaptionButtons caption;
  caption.update(sizableFrame());
  // The point is over close, so the empty repaint comes from the open popup menu and not from a
  // miss.
  EXPECT_TRUE(caption.trackMouse(screen(380, 10), /*popupMenuOpen=*/true).repaint.empty());
  EXPECT_EQ(caption.hot(), CaptionHit::None);

  caption.setTrackingSuppressed(true);
  EXPECT_TRUE(caption.trackMouse(screen(380, 10)).repaint.empty());
  caption.setTrackingSuppressed(false);

  // Switched off after the buttons were placed: the places exist, yet tracking ignores them and
  // asks for no capture.
  caption.setSkinned(false);
  const auto step = caption.trackMouse(screen(380, 10));
  EXPECT_TRUE(step.repaint.empty());
  EXPECT_FALSE(step.capture);
}

}  // namespace
}  // namespace tamrix::gui
