#pragma once
// A short-lived list of open object windows chosen by a selection rule (the
// named-object windows of a workfile, the workfile windows, the text
// windows, or every window of a workfile), with the operations that act on
// many windows at once: refreshes, the button strips, frames, "Cascade" and
// closing a workfile's windows with the untitled-object question. A
// collection holds every window that matches; it is rebuilt after every
// step that may close windows.

#include <cstdint>
#include <vector>

namespace tamrix {
class nobject;
class workbook;
class workfile;
}  // namespace tamrix

namespace tamrix::gui {

class TBaseWindow;

namespace selection {
inline constexpr int32_t kNamedObjects = 1;
inline constexpr int32_t kWorkfileWindows = 2;
inline constexpr int32_t kTextWindows = 3;
// Any other value: the windows of the workfile and every database window.
inline constexpr int32_t kEveryWindow = 9;
}  // namespace selection

class WindowCollection {
 public:
  // Appends the window; the count before the call.
  int32_t add(TBaseWindow* window);
  // Walks the open windows first to last and keeps those the rule takes;
  // the filter is the workbook of the workfile or page (null: none).
  void collect(workfile* workfileOrPage, int32_t selection);

  int32_t count() const { return static_cast<int32_t>(windows_.size()); }
  workbook* filter() const { return filter_; }
  const std::vector<TBaseWindow*>& windows() const { return windows_; }

  // Bulk operations over the windows of the workfile (every workfile when
  // null) and the database windows.
  void refreshPendingAll(workfile* wf);
  void refreshNowAll(workfile* wf);
  void showButtonBarAll();
  void removeButtonBarAll();
  void redrawFramesAll();
  void applyPaneSettingsAll(workfile* wf);
  void cascade();

  // Closes the named-object windows of the workfile (with `pageOnly`, of
  // its active page). `answer` carries the untitled-object answer from call
  // to call, so that Yes to All holds for the following workfiles; Cancel
  // sets the silent error 999. True only when none of the windows is left.
  [[nodiscard]] bool closeWorkfileWindows(workfile* workfileOrPage, int32_t& answer, bool pageOnly);

 private:
  workbook* filter_ = nullptr;
  std::vector<TBaseWindow*> windows_;
};

// Every open window.
int32_t countOpenWindows();
// The first window of the selection that shows the object; null when none.
TBaseWindow* findWindowOfObject(workfile* workfileOrPage, const nobject& object, int32_t selection);

}  // namespace tamrix::gui
