#pragma once
// Menus as data: a menu resource is a text of menu bars, each a list of
// popups whose entries are commands (an id and a text), separators and
// further popups. Written without widgets; popup_menu.h builds the menus.
//
// The text, one entry a line, nesting by leading tabs:
//   MENU<TAB>ViewMenu1
//   <TAB>POPUP<TAB>&View
//   <TAB><TAB>ITEM<TAB>1051<TAB>&Open
//   <TAB><TAB>SEPARATOR
//   <TAB><TAB>POPUP<TAB>&More
//   <TAB><TAB><TAB>ITEM<TAB>1052<TAB>&Spreadsheet
// Blank lines and lines starting with '#' are skipped. A popup may be empty
// (its owner fills it when it opens).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::gui {

struct MenuItem {
  enum class Kind : uint8_t { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int32_t command = 0;          // commands only
  std::string text;             // "&" marks the mnemonic; no tabs
  std::vector<MenuItem> items;  // popups only
};

struct MenuBar {
  std::string name;
  std::vector<MenuItem> popups;
};

struct MenuResource {
  std::vector<MenuBar> bars;
  // Empty when the text was read whole; else what is wrong and on which line.
  std::string error;
};

MenuResource parseMenuResource(std::string_view text);

// Registers the menu bars of a resource text by their names (a later bar of
// the same name replaces the earlier one). Returns the parse error, empty
// when every bar was registered; a text with an error registers nothing.
std::string registerMenuResource(std::string_view text);
// The registered bar of a name; null when none. It stays until a bar of the
// same name is registered again.
const MenuBar* findMenuBar(std::string_view name);

// The main menu's popups by number, as context menus ask for them: numbers
// 0 to 127 are the popups of the first menu collection, from 128 on those
// of the second. Null when there is no such popup.
inline constexpr std::string_view kFirstMenuCollection = "ViewMenu1";
inline constexpr std::string_view kSecondMenuCollection = "ViewMenu2";
const MenuItem* mainSubMenu(int32_t number);

}  // namespace tamrix::gui
