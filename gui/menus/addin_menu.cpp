/*
 * Builds add-in menu items by walking the registry in its own order, with one filter deciding
 * which entries a menu takes. Items are numbered by place in the menu, not in the registry, so
 * whoever handles a command must repeat the same filtered walk to find its entry. Nothing is kept
 * between calls.
 */
#include "gui/menus/addin_menu.h"

#include <string>
#include <utility>

#include "gui/menus/menu_command_ids.h"
#include "runtime/prog_registry.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {
namespace {

MenuItem commandItem(int32_t id, std::string text) {
  MenuItem item;
  item.kind = MenuItem::Kind::Command;
  item.command = id;
  item.text = std::move(text);
  return item;
}

}  // namespace

bool addinServes(const AddinEntry& entry, int32_t typeCode) {
  if ((entry.flags & kAddinMenuEntry) == 0) return false;
  // Type 0 takes just the entries without an object type; the other types refuse those before any
  // type matching.
  if (typeCode == 0) return entry.objectType == 0;
  return entry.objectType != 0 && typecode::typeCodeMatches(entry.objectType, typeCode);
}

std::vector<MenuItem> addinMenuItems(const ProgRegistry& registry, int32_t typeCode, int32_t firstCommand,
                                     int32_t moreCommand) {
  std::vector<MenuItem> items;
  int32_t listed = 0;
  for (int32_t i = 0; i < registry.entryCount(); ++i) {
    const AddinEntry* e = registry.entry(i);
    if (e == nullptr || !addinServes(*e, typeCode)) continue;
    // Tested before adding, so exactly ten matches give no "More...". From 24012, the tenth match
    // gets 24021 and an eleventh only brings up "More...".
    if (listed == menucommand::kMostListedAddins) {
      items.push_back(commandItem(moreCommand, "More..."));
      break;
    }
    items.push_back(commandItem(firstCommand + listed, e->menuText));
    ++listed;
  }
  return items;
}

MenuItem objectAddinSubmenu(const ProgRegistry& registry, int32_t typeCode) {
  MenuItem popup;
  popup.kind = MenuItem::Kind::Popup;
  popup.text = "&Add-ins";
  popup.items =
      addinMenuItems(registry, typeCode, menucommand::kFirstObjectAddin, menucommand::kMoreObjectAddins);
  // The one item has no handler: choosing it runs nothing.
  if (popup.items.empty())
    popup.items.push_back(commandItem(menucommand::kNoAddins, "No Add-ins exist for this object"));
  return popup;
}

}  // namespace tamrix::gui
