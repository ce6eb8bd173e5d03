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

 protected:
  ~EmbeddedPane() = default;
};

}  // namespace tamrix::gui
