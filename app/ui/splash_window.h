#pragma once
// The splash window: the program's picture 121, centred on the screen while
// the program starts, with one status line at its foot once a status text
// was given. The start-up shows it, waits 300 ms, and destroys it when it
// is done.

#include <QImage>
#include <QWidget>
#include <string>
#include <string_view>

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

 private:
  QImage picture_;
  std::string statusText_;
  bool shown_ = false;
};

// The start-up's splash; null when none shows.
TTXSplashWindow* splashWindow();
void showSplashWindow();
void destroySplash();

}  // namespace tamrix
