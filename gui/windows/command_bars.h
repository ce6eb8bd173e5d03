#pragma once
// The button bars of object windows: a bar is a strip model (its command
// ids and the caption resource that names its buttons) shared by every
// window of a class. The bars are made once at start-up; each class's
// binding gets its bar, its file filter and extension, its icon number and
// the untitled-window rule of its kind.

#include <cstdint>
#include <string_view>

#include "gui/layout/button_strip.h"
#include "objects/button_bar_binding.h"
#include "runtime/settings/settings.h"

namespace tamrix::gui {

class TBaseWindow;

class CommandBar final : public ButtonBar {
 public:
  CommandBar(std::span<const int32_t> commandIds, int32_t captionStringId)
      : strip_(commandIds, captionStringId) {}
  ButtonStrip& strip() { return strip_; }
  const ButtonStrip& strip() const { return strip_; }

 private:
  ButtonStrip strip_;
};

// The caption text of a bar's caption resource (850 to 895); empty for
// another number.
std::string_view barCaptionText(int32_t captionStringId);
// A new bar of the caption resource; null for a number without a bar.
std::unique_ptr<CommandBar> makeStandardBar(int32_t captionStringId);
// The bar of a resource made once for windows that belong to no class
// (text editing, the command window, program and message log windows,
// sheets and views); null for a number without a bar.
CommandBar* standaloneBar(int32_t captionStringId);

// What a class's binding points at: the class's untitled-window cell and
// the kind whose settings pair (warn, one untitled) it follows.
struct ClassWindowRule {
  UntitledWindowKind kind;
  TBaseWindow** untitledCell;
};
// The rule of a binding; null for bindings without one (value maps).
const ClassWindowRule* classWindowRule(const ButtonBarBinding& binding);

// Sets every class's binding (its bar, filter, extension, rule and icon
// number); later calls change nothing.
void installClassBarBindings();

}  // namespace tamrix::gui
