#pragma once
// The caption of a skinned window: where its caption strip and its close,
// maximize and minimize buttons lie, what a point on the frame answers, and
// the tracking of the buttons by the mouse (hot, pressed, capture) that
// ends in a system command when a pressed button is released over itself.
// Written without widgets: the window gathers its style and metrics, feeds
// the mouse in screen coordinates, and repaints the buttons it is told.

#include <cstdint>
#include <vector>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

// What a point on a window answers: a caption button's code doubles as the
// button's id.
enum class CaptionHit : int32_t {
  None = 0,
  Caption = 2,
  SystemMenu = 3,
  Close = 19,
  Maximize = 26,
  Minimize = 27,
};

enum class SystemCommand : uint8_t { None, Close, Maximize, Minimize, Restore };

// The window's frame as the caption sees it.
struct CaptionFrame {
  bool hasCaption = true;
  bool hasSystemMenu = true;
  bool hasMaximizeBox = false;
  bool hasMinimizeBox = false;
  bool maximized = false;
  bool minimized = false;
  // The window, in screen coordinates.
  Rect window;
  // The frame's width on each side: the dialog frame for dialogs, the sizing
  // frame for frame windows.
  int32_t frameX = 3;
  int32_t frameY = 3;
  int32_t captionHeight = 22;
};

struct CaptionButton {
  CaptionHit code;
  Rect place;  // window coordinates
};

class CaptionButtons {
 public:
  // The visual manager's button size.
  static constexpr Size kButtonSize{20, 20};

  // Whether the window draws its own caption; a window that does not
  // answers no hit and tracks nothing.
  void setSkinned(bool skinned) { skinned_ = skinned; }
  bool skinned() const { return skinned_; }

  // The buttons are made once (close, then maximize and minimize when the
  // frame has those boxes, all only with a system menu) and placed again on
  // every call: from the caption's right edge leftwards, at most the
  // caption height less 2 high and centred in the caption.
  void update(const CaptionFrame& frame);
  const std::vector<CaptionButton>& buttons() const { return buttons_; }

  // The caption strip inside the frame, in window coordinates; empty
  // without a caption.
  Rect captionRect() const;
  // A button's code, the system menu over the icon square (of a window with
  // a system menu), the caption
  // elsewhere on it; None off the caption, except that a minimized window
  // answers Caption everywhere.
  CaptionHit hitTest(Point screen) const;

  // What the window must do after a mouse step: repaint these buttons,
  // take or give back the mouse capture, and post a system command.
  struct Effects {
    std::vector<CaptionHit> repaint;
    bool captureChanged = false;
    bool capture = false;
    SystemCommand command = SystemCommand::None;
  };

  // The button under the point becomes hot (none off the buttons). Nothing
  // happens while a popup menu is open or tracking is suppressed.
  Effects trackMouse(Point screen, bool popupMenuOpen = false);
  // A left press on the hot button makes it the pressed one.
  Effects pressButton();
  // Clears the pressed and hot buttons and gives the capture back; the
  // pressed button's command is posted when it was still hot.
  Effects releaseButton();

  void setTrackingSuppressed(bool suppressed) { trackingSuppressed_ = suppressed; }
  CaptionHit hot() const { return hot_; }
  CaptionHit pressed() const { return pressed_; }
  bool capturing() const { return capturing_; }

 private:
  Effects setCapture(Effects effects, bool capture);
  SystemCommand commandOf(CaptionHit code) const;

  CaptionFrame frame_;
  bool skinned_ = true;
  bool trackingSuppressed_ = false;
  std::vector<CaptionButton> buttons_;
  CaptionHit hot_ = CaptionHit::None;
  CaptionHit pressed_ = CaptionHit::None;
  bool capturing_ = false;
};

}  // namespace tamrix::gui
