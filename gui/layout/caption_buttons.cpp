/*
 * Keeps the state of a self-drawn caption: update() stores the frame and places the buttons,
 * trackMouse() finds the hot one, pressButton() marks it as pressed and releaseButton() yields the
 * command. Hit tests and commands rely on the frame of the last update. Each mouse step returns
 * its effects for the window to carry out; nothing is painted or captured here.
 */
#include "gui/layout/caption_buttons.h"

#include <algorithm>

namespace tamrix::gui {

void CaptionButtons::update(const CaptionFrame& frame) {
  frame_ = frame;
  if (buttons_.empty() && frame.hasSystemMenu) {
    buttons_.push_back({CaptionHit::Close, {}});
    if (frame.hasMaximizeBox) buttons_.push_back({CaptionHit::Maximize, {}});
    if (frame.hasMinimizeBox) buttons_.push_back({CaptionHit::Minimize, {}});
  }
  const Rect caption = captionRect();
  const int32_t width = kButtonSize.width;
  // In a window 300 wide with frames of 3 and a caption height of 22, the caption spans x 3 to
  // 297; the buttons are 20 high at y 4, close starting at 277 and the next at 257.
  const int32_t height = std::max(0, std::min(kButtonSize.height, caption.height - 2));
  const int32_t top = caption.y + (caption.height - height) / 2;
  int32_t right = caption.right();
  for (CaptionButton& button : buttons_) {
    button.place = {right - width, top, width, height};
    right -= width;
  }
}

Rect CaptionButtons::captionRect() const {
  if (!frame_.hasCaption) return {};
  return {frame_.frameX, frame_.frameY, frame_.window.width - 2 * frame_.frameX, frame_.captionHeight};
}

CaptionHit CaptionButtons::hitTest(Point screen) const {
  if (!skinned_) return CaptionHit::None;
  const Point p{screen.x - frame_.window.x, screen.y - frame_.window.y};
  const Rect caption = captionRect();
  if (!caption.contains(p)) return frame_.minimized ? CaptionHit::Caption : CaptionHit::None;
  // Buttons are tested before the icon square, so a button wins where a narrow caption makes them
  // overlap.
  for (const CaptionButton& button : buttons_) {
    if (button.place.contains(p)) return button.code;
  }
  const int32_t iconWidth = frame_.captionHeight + 2 * frame_.frameX;
  if (frame_.hasSystemMenu && p.x < caption.x + iconWidth) return CaptionHit::SystemMenu;
  return CaptionHit::Caption;
}

CaptionButtons::Effects CaptionButtons::setCapture(Effects effects, bool capture) {
  // Only a real switch is reported, so moving from one button straight to another leaves
  // captureChanged clear.
  if (capture != capturing_) {
    capturing_ = capture;
    effects.captureChanged = true;
  }
  effects.capture = capturing_;
  return effects;
}

CaptionButtons::Effects CaptionButtons::trackMouse(Point screen, bool popupMenuOpen) {
  Effects effects;
  effects.capture = capturing_;
  if (!skinned_ || trackingSuppressed_ || popupMenuOpen) return effects;
  CaptionHit under = hitTest(screen);
  const bool onButton = std::any_of(buttons_.begin(), buttons_.end(),
                                    [under](const CaptionButton& b) { return b.code == under; });
  // The caption and the icon square are hits too, but must not become hot or take the capture.
  if (!onButton) under = CaptionHit::None;
  if (under != hot_) {
    if (hot_ != CaptionHit::None) effects.repaint.push_back(hot_);
    if (under != CaptionHit::None) effects.repaint.push_back(under);
    hot_ = under;
  }
  return setCapture(std::move(effects), hot_ != CaptionHit::None);
}

CaptionButtons::Effects CaptionButtons::pressButton() {
  Effects effects;
  effects.capture = capturing_;
  if (hot_ == CaptionHit::None) return effects;
  // Later moves change the hot button and not this one, so moving off and back before the release
  // still gives the command.
  pressed_ = hot_;
  effects.repaint.push_back(pressed_);
  return effects;
}

CaptionButtons::Effects CaptionButtons::releaseButton() {
  Effects effects;
  // Read before the fields are cleared below, since the repaint list and the command need the old
  // values.
  const CaptionHit pressed = pressed_;
  const bool overItself = pressed != CaptionHit::None && pressed == hot_;
  if (pressed != CaptionHit::None) effects.repaint.push_back(pressed);
  if (hot_ != CaptionHit::None && hot_ != pressed) effects.repaint.push_back(hot_);
  pressed_ = CaptionHit::None;
  hot_ = CaptionHit::None;
  if (overItself) effects.command = commandOf(pressed);
  return setCapture(std::move(effects), false);
}

SystemCommand CaptionButtons::commandOf(CaptionHit code) const {
  switch (code) {
    case CaptionHit::Close: return SystemCommand::Close;
    // The same button restores a window that is already maximized.
    case CaptionHit::Maximize: return frame_.maximized ? SystemCommand::Restore : SystemCommand::Maximize;
    case CaptionHit::Minimize: return frame_.minimized ? SystemCommand::Restore : SystemCommand::Minimize;
    default: return SystemCommand::None;
  }
}

}  // namespace tamrix::gui
