#pragma once
// The open window of an object as the object model sees it: something the
// object can close, that knows the object it shows and the backend window
// that owns its dialogs. Window classes derive from it; without a window
// system (headless runs) objects have none.

namespace tamrix {

class nobject;

namespace ui {
class NativeWindow;
}

class ObjectWindow {
 public:
  virtual ~ObjectWindow() = default;
  // Closes the window; it no longer refers to its object afterwards.
  virtual void closeWindow() = 0;
  // The object the window shows; null when none.
  virtual nobject* shownObject() const { return nullptr; }
  // The backend's window, which owns the dialogs opened for this one; null
  // for the main frame.
  virtual const ui::NativeWindow* nativeWindow() const { return nullptr; }
  // Repaints the window's contents at once, or (not now) marks them to be
  // repainted when the window next draws. Windows without drawable contents
  // have nothing to do.
  virtual void repaint(bool /*now*/) {}
  // The object's results changed (it was estimated again): the view the
  // window shows is made again from them when the window next refreshes, at
  // once with now. Windows that show no view made from their object only
  // repaint.
  virtual void remakeView(bool now) { repaint(now); }
  // Ends an edit in progress (a cell being typed into), keeping what was
  // typed; windows without editing have nothing to do.
  virtual void endPendingEdit() {}
  // Before a command closes the window: the edits its view holds go to the
  // object (the user asked first unless a program runs); false when the
  // user keeps them (Cancel) and the window stays. Windows without editing
  // let go at once.
  virtual bool letViewGo() { return true; }
};

}  // namespace tamrix
