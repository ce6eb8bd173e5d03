#pragma once
// Popup menus shown at a point, from a menu table (menu_table.h) or by the
// number of a main-menu popup. The chosen command comes later, queued, to
// the menu's owner; before the menu shows, the owner is asked which of its
// commands are enabled and checked.

#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>

#include "gui/menus/menu_table.h"

class QMenu;
class QWidget;

namespace tamrix::gui {

struct CommandState {
  bool enabled = true;
  bool checked = false;
};

// What receives the commands of menus, buttons and accelerators. A command
// the target has no state for is shown enabled.
class CommandTarget {
 public:
  CommandTarget();
  virtual ~CommandTarget();
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;

  virtual void onCommand(int32_t id) = 0;
  virtual std::optional<CommandState> commandState(int32_t id) const;
  // The main frame's: true for a command it carries out for the window in
  // front (the sample, generate and print items, for instance), which an
  // object window passes on to it when it does not carry it out itself.
  virtual bool carriesOutForWindows(int32_t /*id*/) const { return false; }

  // Delivers a command later, on the interface thread's event loop; nothing
  // arrives when the target is gone by then.
  void postCommand(int32_t id);
  // A reference that knows when the target is gone.
  std::weak_ptr<CommandTarget*> weak() const { return self_; }

 private:
  std::shared_ptr<CommandTarget*> self_;
};

// The main frame's target, which gets the commands of popups shown without
// an owner; set by the shell when it makes the frame.
void setMainFrameCommandTarget(CommandTarget* target);
CommandTarget* mainFrameCommandTarget();

// A menu of the popup's entries (parented to `parent`); each command's
// action carries its id as data. Its states are refreshed from the target
// each time it, or one of its submenus, is about to show.
QMenu* buildMenu(const MenuItem& popup, CommandTarget* target, QWidget* parent = nullptr);
// Adds the popup's entries to a menu filled as it opens (the main menu's
// dynamic popups), their states taken from the target now; the actions
// live as long as the menu or until it is cleared.
void appendMenuItems(QMenu* menu, const MenuItem& popup, CommandTarget* target);

// Shows the popup at a screen point, not waiting for the choice: the menu
// deletes itself when it closes. The owner is the main frame's target when
// null. Null when there is no popup or nobody to receive its commands.
QMenu* showPopupMenu(const MenuItem* popup, QPoint screen, CommandTarget* owner);
// Popup `number` of the main menu (mainSubMenu), at the point or at the
// cursor when none is given.
QMenu* showMainMenuPopup(int32_t number, std::optional<QPoint> screen, CommandTarget* owner);

}  // namespace tamrix::gui
