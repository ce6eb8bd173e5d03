#pragma once
// What a spool asks of a member's view pane that it embeds in its page. A
// spool shows each member as the member's own live pane; a pane that can
// take these settings behaves as a part of the page instead of a window of
// its own. The spool hands them over before the pane is created and again
// whenever they change.

#include <cstdint>

namespace tamrix::gui {

struct EmbeddedPaneSettings {
  // The pane may edit its object: the spool is in edit mode with this
  // member. Without it the pane shows no edit fields.
  bool editing = true;
  // 0 no title strip, 1 the title strip as in the object's own window, 2
  // the object's title only.
  int32_t titleMode = 1;
  // The pane may change its object's layout and contents (a fixed spool
  // shows its members as they are).
  bool mayChange = true;
  // The pane's own scroll bars and scroll position; off, the page scrolls
  // and the pane shows its object from the start.
  bool scrolling = true;

  bool operator==(const EmbeddedPaneSettings&) const = default;
};

class EmbeddedPane {
 public:
  virtual void setEmbedded(const EmbeddedPaneSettings& settings) = 0;
  virtual EmbeddedPaneSettings embedded() const = 0;
  // Scrolls the content so that the point `pixels` below its top comes as
  // close to the pane's top as the pane can scroll (a table by whole rows);
  // the offset reached, at most `pixels`. The page places a very tall
  // member lower and shows the rest of it this way.
  virtual int32_t scrollContentTo(int32_t pixels) = 0;
  // The zoom the page last gave the pane. The pane may show a coarser one
  // (its zoomX and zoomY), as a table does whose font takes steps.
  virtual double givenZoom() const = 0;

 protected:
  ~EmbeddedPane() = default;
};

}  // namespace tamrix::gui
