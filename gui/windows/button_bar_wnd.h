#pragma once
// The strip window of an object window: it paints the window's bar, tracks
// the button under the mouse, and sends a button's command to the window
// when the button pressed is released. Combo places hold the transform and
// zoom choosers.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tamrix::gui {

class CommandBar;
class TBaseWindow;

class ButtonBarWnd : public QWidget {
 public:
  // A strip of `owner` inside its strip widget, laid out for the bar.
  ButtonBarWnd(TBaseWindow& owner, QWidget* parent, CommandBar& bar);

  CommandBar& bar() const { return *bar_; }
  int32_t pressedIndex() const { return pressedIndex_; }
  int32_t hotIndex() const { return hotIndex_; }
  bool isTracking() const { return tracking_; }
  // The combo controls made for the bar's combo places, in order.
  const std::vector<QWidget*>& comboSlots() const { return combos_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutBar();
  void repaintButton(int32_t index);

  QPointer<TBaseWindow> owner_;
  CommandBar* bar_;
  bool tracking_ = false;
  int32_t pressedIndex_ = -1;
  int32_t hotIndex_ = -1;
  std::vector<QWidget*> combos_;
};

// Sends a strip command to the window as a button's release does: views
// for 1000 to 1080, the window's commands otherwise; nothing for 0.
void sendStripCommand(TBaseWindow& owner, int32_t id);

}  // namespace tamrix::gui
