#pragma once
// The letters a menu table gives more than once within one menu, as the
// keyboard sees them once the menus are built: one line "bar > popup:
// letter: text, text" a repeat. "&&" is no letter, and case does not tell
// letters apart. For the tests of every folder that keeps a menu table.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"

namespace tamrix::testing {

namespace menuletters {

class IgnoringTarget final : public gui::CommandTarget {
 public:
  void onCommand(int32_t /*id*/) override {}
};

inline void collect(const QMenu& menu, const std::string& path, std::vector<std::string>& repeats) {
  std::map<QKeySequence, std::vector<std::string>> byLetter;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    const QKeySequence letter = QKeySequence::mnemonic(action->text());
    if (!letter.isEmpty()) byLetter[letter].push_back(action->text().toStdString());
    if (const QMenu* sub = action->menu()) collect(*sub, path + " > " + action->text().toStdString(), repeats);
  }
  for (const auto& [letter, texts] : byLetter) {
    if (texts.size() < 2) continue;
    std::string line = path + ": " + letter.toString().toStdString() + ":";
    for (const std::string& text : texts) line += " " + text;
    repeats.push_back(line);
  }
}

}  // namespace menuletters

// The repeats of a menu resource text; a text that does not parse gives its
// error as the one line.
inline std::vector<std::string> repeatedMenuLetters(std::string_view resource) {
  const gui::MenuResource menus = gui::parseMenuResource(resource);
  if (!menus.error.empty()) return {"does not parse: " + menus.error};
  menuletters::IgnoringTarget target;
  std::vector<std::string> repeats;
  for (const gui::MenuBar& bar : menus.bars) {
    for (const gui::MenuItem& popup : bar.popups) {
      const std::unique_ptr<QMenu> menu(gui::buildMenu(popup, &target));
      menuletters::collect(*menu, bar.name + " > " + popup.text, repeats);
    }
  }
  return repeats;
}

}  // namespace tamrix::testing
