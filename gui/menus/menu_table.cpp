/*
 * Turns tab-indented menu text into bars of nested items and keeps them in one process-wide table
 * by name. Registration parses the whole text before it touches the table, so a text with an error
 * changes nothing there. Lookups then read the table, and numbered submenus are found through two
 * of its bars. A mutex guards the table during each insertion and search.
 */
#include "gui/menus/menu_table.h"

#include <charconv>
#include <map>
#include <mutex>

namespace tamrix::gui {
namespace {

// Empty fields count: "SEPARATOR" with a trailing tab gives two fields and so fails its count
// check.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string lineError(size_t lineNumber, std::string_view what) {
  return "menu resource line " + std::to_string(lineNumber) + ": " + std::string(what);
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, MenuBar, std::less<>> bars;
};

Registry& registry() {
  static Registry theRegistry;
  return theRegistry;
}

}  // namespace

MenuResource parseMenuResource(std::string_view text) {
  MenuResource resource;
  // The open containers by depth: depth 1 entries go into the bar, deeper
  // ones into the popup one level up.
  std::vector<std::vector<MenuItem>*> open;
  size_t lineNumber = 0;
  size_t at = 0;
  // The bound includes the text's end, so a last line without a newline is still read; end + 1
  // then passes the size and stops the loop.
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t depth = 0;
    while (depth < line.size() && line[depth] == '\t') ++depth;
    const std::string_view body = line.substr(depth);
    if (body.empty() || body.front() == '#') continue;

    const std::vector<std::string_view> fields = splitTabs(body);
    const std::string_view keyword = fields[0];
    // Bars already parsed are dropped, so an error never comes with a partial result.
    auto fail = [&](std::string_view what) {
      resource.bars.clear();
      resource.error = lineError(lineNumber, what);
      return resource;
    };
    if (keyword == "MENU") {
      if (depth != 0) return fail("MENU must start at the left margin");
      if (fields.size() != 2 || fields[1].empty()) return fail("MENU takes one name");
      resource.bars.push_back({std::string(fields[1]), {}});
      open.assign(1, &resource.bars.back().popups);
      continue;
    }
    if (depth == 0) return fail("only MENU starts at the left margin");
    if (open.empty()) return fail("an entry before any MENU");
    if (depth > open.size()) return fail("indented deeper than the popup it belongs to");
    // Closes popups deeper than this line. This must precede the push below: growing a list can
    // move its items, and pointers into their sublists would dangle. After a popup at depth 1,
    // open holds two lists; a next line at depth 1 cuts it back to the bar's.
    open.resize(depth);
    std::vector<MenuItem>& into = *open.back();
    if (depth == 1 && keyword != "POPUP") return fail("a menu bar holds only popups");
    if (keyword == "POPUP") {
      if (fields.size() != 2) return fail("POPUP takes one text");
      into.push_back({MenuItem::Kind::Popup, 0, std::string(fields[1]), {}});
      open.push_back(&into.back().items);
    } else if (keyword == "ITEM") {
      if (fields.size() != 3) return fail("ITEM takes a command number and a text");
      int32_t command = 0;
      const auto [end2, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), command);
      // The end check refuses trailing characters, as in "12x"; overflow arrives as an error code.
      if (ec != std::errc() || end2 != fields[1].data() + fields[1].size() || command <= 0) {
        return fail("the command number is not a positive integer");
      }
      into.push_back({MenuItem::Kind::Command, command, std::string(fields[2]), {}});
    } else if (keyword == "SEPARATOR") {
      if (fields.size() != 1) return fail("SEPARATOR takes nothing");
      into.push_back({MenuItem::Kind::Separator, 0, {}, {}});
    } else {
      return fail("unknown entry \"" + std::string(keyword) + "\"");
    }
  }
  return resource;
}

// Returns an empty string on success, else the parse error. A name registered before is replaced,
// and within one text the later of two equal names wins.
std::string registerMenuResource(std::string_view text) {
  MenuResource resource = parseMenuResource(text);
  if (!resource.error.empty()) return resource.error;
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  for (MenuBar& bar : resource.bars) {
    std::string name = bar.name;
    r.bars.insert_or_assign(std::move(name), std::move(bar));
  }
  return {};
}

// Map nodes don't move, so registering other names leaves the returned pointer valid; registering
// this name again overwrites the bar it points to.
const MenuBar* findMenuBar(std::string_view name) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  const auto it = r.bars.find(name);
  return it == r.bars.end() ? nullptr : &it->second;
}

// Numbers from 128 on count from 0 in the second collection: 130 is its popup at index 2. Null for
// a negative number, an unregistered collection or an index past its popups.
const MenuItem* mainSubMenu(int32_t number) {
  if (number < 0) return nullptr;
  const MenuBar* bar = findMenuBar(number < 128 ? kFirstMenuCollection : kSecondMenuCollection);
  const size_t index = static_cast<size_t>(number < 128 ? number : number - 128);
  if (bar == nullptr || index >= bar->popups.size()) return nullptr;
  return &bar->popups[index];
}

}  // namespace tamrix::gui
