/*
 * Keeps a dialog in memory as a map from control id to record, so the dialog rules can run without
 * a window. The overridden methods are the rules' side: they write the records or read them back,
 * and pass over an id the board was not built with. A test plays the user through pick, picked or
 * the public map, where pick and picked throw std::out_of_range on an unknown id.
 */
#pragma once
// A dialog window of the engine's dialog rules for tests: its controls are
// plain records, as a user's clicks and typing leave them.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"

namespace tamrix::testing {

class Board final : public CovarDialogControls {
 public:
  struct Control {
    std::vector<std::string> entries;
    int32_t selection = -1;
    bool enabled = true, shown = true, checked = false;
    std::string caption, text;
  };

  explicit Board(std::initializer_list<int32_t> ids) {
    for (const int32_t id : ids) controls[id];
  }

  bool has(int32_t id) const override { return controls.contains(id); }
  void fillCombo(int32_t id, const std::vector<std::string>& entries) override {
    if (Control* c = find(id)) {
      c->entries = entries;
      // The old index could point at a different entry or past the end of the new list, so a
      // selection has to be made after filling.
      c->selection = -1;
    }
  }
  void selectCombo(int32_t id, int32_t index) override {
    // An index outside the list clears the selection instead of keeping the old one: with 3
    // entries, 2 is selected but 3 gives -1.
    if (Control* c = find(id)) c->selection = index >= 0 && index < static_cast<int32_t>(c->entries.size()) ? index : -1;
  }
  int32_t comboSelection(int32_t id) const override { return has(id) ? controls.at(id).selection : -1; }
  int32_t comboCount(int32_t id) const override {
    return has(id) ? static_cast<int32_t>(controls.at(id).entries.size()) : 0;
  }
  void enable(int32_t id, bool on) override {
    if (Control* c = find(id)) c->enabled = on;
  }
  void show(int32_t id, bool on) override {
    if (Control* c = find(id)) c->shown = on;
  }
  void setCaption(int32_t id, const std::string& text) override {
    if (Control* c = find(id)) c->caption = text;
  }
  void exchangeText(bool save, int32_t id, std::string& text, int32_t capacity) override {
    Control* c = find(id);
    if (c == nullptr) return;
    // One place of the capacity is held back, so 9 passes at most 8 characters in either
    // direction.
    const auto limit = static_cast<size_t>(capacity - 1);
    if (save)
      text = c->text.substr(0, limit);
    else
      c->text = text.substr(0, limit);
  }
  void exchangeCheck(bool save, int32_t id, bool& checked) override {
    Control* c = find(id);
    if (c == nullptr) return;
    if (save)
      checked = c->checked;
    else
      c->checked = checked;
  }

  // The user picks a combo entry by its text.
  bool pick(int32_t id, const std::string& entry) {
    Control& c = controls.at(id);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      if (c.entries[i] == entry) {
        c.selection = static_cast<int32_t>(i);
        return true;
      }
    }
    return false;
  }
  std::string picked(int32_t id) const {
    const Control& c = controls.at(id);
    return c.selection >= 0 ? c.entries[static_cast<size_t>(c.selection)] : "";
  }

  std::map<int32_t, Control> controls;

 private:
  Control* find(int32_t id) { return has(id) ? &controls.at(id) : nullptr; }
};

}  // namespace tamrix::testing
