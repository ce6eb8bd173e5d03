#pragma once
// The busy cursor: one record for the whole program, a nesting depth of busy
// sections with the wait cursor while the depth is above 0 and the normal
// cursor otherwise. Every operation sets the cursor at once through the
// installed backend. The depth is a signed 16-bit count, as the program has
// always kept it: a push past 32767 wraps and shows the normal cursor.

#include <cstdint>

namespace tamrix::ui {

class BusyCursor {
 public:
  // Depth 1 and the wait cursor, whatever the depth was.
  static void start();
  // Depth 0 and the normal cursor.
  static void stop();
  // One level deeper; the wait cursor while the new depth is above 0.
  static void push();
  // One level out when the depth is above 0 (a pop at 0 leaves it at 0); the
  // wait cursor stays only while the new depth is still above 0.
  static void pop();
  // Sets the cursor from the depth again, as dialogs do after a modal loop.
  static void showCursor();
  static int16_t depth();
};

// One level of the busy cursor for as long as it lives: a push when it is
// made and the pop when it goes, so that every way out of a block of work,
// an early return or an error included, takes its level off again.
class BusyCursorScope {
 public:
  BusyCursorScope() { BusyCursor::push(); }
  ~BusyCursorScope() { BusyCursor::pop(); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

}  // namespace tamrix::ui
