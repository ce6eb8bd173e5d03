#pragma once
// The open window of an object as the object model sees it: something the
// object can close. Window classes derive from it; without a window system
// (headless runs) objects have none.

namespace tamrix {

class ObjectWindow {
 public:
  virtual ~ObjectWindow() = default;
  // Closes the window; it no longer refers to its object afterwards.
  virtual void closeWindow() = 0;
};

}  // namespace tamrix
