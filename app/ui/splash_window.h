#pragma once
// The splash window: the program's picture 121, centred on the screen while
// the program starts, with one status line at its foot once a status text
// was given. The start-up shows it, waits 300 ms, and destroys it when it
// is done.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QKeyEvent;

namespace tamrix {

// The splash window shown while the program starts.
class TTXSplashWindow final : public QWidget {
 public:
  TTXSplashWindow();
  ~TTXSplashWindow() override;

  // Creates and shows the window, centred on the primary screen.
  void showSplash();
  // Shows the text at the foot of the picture and repaints at once.
  void setStatusText(std::string_view text);

  const std::string& statusText() const { return statusText_; }
  bool shown() const { return shown_; }
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Keys that reach the splash belong to the command window: without a
  // window manager the keyboard follows the pointer, and the pointer may
  // lie over the splash before the frame takes the keyboard.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  friend void passSplashKeys();
  void passOn(QKeyEvent* event);

  QImage picture_;
  // Keys typed before the frame could take them, in their order.
  std::vector<std::unique_ptr<QKeyEvent>> heldKeys_;
  std::string statusText_;
  bool shown_ = false;
};

// The start-up's splash; null when none shows.
TTXSplashWindow* splashWindow();
void showSplashWindow();
// Hands the keys the splash held to the frame's focus, once there is one;
// destroying the splash hands them over first.
void passSplashKeys();
void destroySplash();

}  // namespace tamrix
