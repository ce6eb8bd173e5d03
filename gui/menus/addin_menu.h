#pragma once
// The add-in entries of menus: the global Add-ins menu of the frame and
// the add-in submenu of an object window's Proc menu list the registry's
// menu entries, at most ten, and an eleventh as "More...".

#include <cstdint>
#include <vector>

#include "gui/menus/menu_table.h"

namespace tamrix {
struct AddinEntry;
class ProgRegistry;
}  // namespace tamrix

namespace tamrix::gui {

// Whether a registry entry belongs in the add-in menu of a type (0: the
// global menu): a menu entry, global, or serving objects of that type.
bool addinServes(const AddinEntry& entry, int32_t typeCode);

// The menu entries of the registry that are global (typeCode 0) or serve
// the type, at most ten from `firstCommand` on, and an eleventh as
// "More..." with `moreCommand`.
std::vector<MenuItem> addinMenuItems(const ProgRegistry& registry, int32_t typeCode, int32_t firstCommand,
                                     int32_t moreCommand);

// The "&Add-ins" submenu of an object window's Proc menu: the add-ins of
// the type, or the one item "No Add-ins exist for this object".
MenuItem objectAddinSubmenu(const ProgRegistry& registry, int32_t typeCode);

}  // namespace tamrix::gui
