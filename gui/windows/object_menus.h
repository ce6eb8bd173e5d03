#pragma once
// The View and Proc popups of object windows: which popups of the views
// menu a class's windows open, and the commands of those popups beyond the
// view codes 1000 to 1080 that every window takes.

#include <cstdint>
#include <optional>

#include "gui/menus/menu_table.h"

namespace tamrix {
class nobject;
}

namespace tamrix::gui {

class TBaseWindow;

// A class without a View or Proc popup; 0 is the series' View popup.
inline constexpr int32_t kNoObjectMenu = -1;

struct ObjectMenuNumbers {
  int32_t view = kNoObjectMenu;
  int32_t proc = kNoObjectMenu;
};

// The popups of the object's class (kNoObjectMenu for a class without
// them); the installed rule of its type decides first.
ObjectMenuNumbers objectMenuNumbers(const nobject& object);
// The popups of a type code's class, whatever the state of its objects.
ObjectMenuNumbers classMenuNumbers(int32_t typeCode);
// A rule of a class whose popups follow the object's state; answers the
// rule it replaces.
using ObjectMenuRule = ObjectMenuNumbers (*)(const nobject& object);
ObjectMenuRule installObjectMenuRule(int32_t typeCode, ObjectMenuRule rule);

namespace objectmenu {
// 2000 + a view code above 80 shows that view; 2000 + a procedure code runs
// the procedure as the command line "NAME.WORD" would.
inline constexpr int32_t kFirstView = 2081;
inline constexpr int32_t kLastView = 2199;
inline constexpr int32_t kFirstProcedure = 2200;
inline constexpr int32_t kLastProcedure = 2299;
inline constexpr int32_t kBase = 2000;
}  // namespace objectmenu

// The popup number of the Object button of every object window.
inline constexpr int32_t kObjectTypeMenu = 26;

// `popup` as the window's Object menu shows it: popup 26 ends with the
// shown pane's own popup as "&View Options" when the pane has one.
MenuItem withViewOptions(const TBaseWindow& window, int32_t number, const MenuItem& popup);
// The window's Object popup so; none when the popup does not exist.
std::optional<MenuItem> windowObjectPopup(const TBaseWindow& window);

// Carries out a command of those ranges for the window's object; false for
// other commands.
[[nodiscard]] bool runObjectMenuCommand(TBaseWindow& window, int32_t id);

}  // namespace tamrix::gui
