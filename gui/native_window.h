#pragma once
// What the port's opaque window is under the window backend: a widget. The
// object windows derive from it; the backend turns an owner the engine
// passes back into the widget that owns a dialog.

#include <QWidget>

namespace tamrix::ui {

class NativeWindow : public QWidget {
 public:
  using QWidget::QWidget;
};

}  // namespace tamrix::ui

namespace tamrix::gui {

// The widget of an owner the engine passed; null stays null (the main frame).
inline QWidget* widgetOf(const ui::NativeWindow* owner) { return const_cast<ui::NativeWindow*>(owner); }

}  // namespace tamrix::gui
