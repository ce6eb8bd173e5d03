#pragma once
// What an object window does when its page takes a new range (the page has
// moved the objects it lists by then): the shown view conforms to the
// page's size and the window is brought up to date at its next refresh. A
// window that must do more first (a series the page does not list has not
// moved) is a PageChangeFollower and calls followPageChange itself.

namespace tamrix {
class vsample;
}

namespace tamrix::gui {

class TBaseWindow;

class PageChangeFollower {
 public:
  virtual void pageChanged(const vsample& oldRange) = 0;

 protected:
  ~PageChangeFollower() = default;
};

// The handling every window gets.
void followPageChange(TBaseWindow& window, const vsample& oldRange);

}  // namespace tamrix::gui
