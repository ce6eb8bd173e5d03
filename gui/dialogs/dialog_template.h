#pragma once
// Dialog templates: a dialog described as data, by its resource name, with
// its title, size in dialog units, font and controls. A template table sits
// in the .cpp beside the dialog that uses it and registers itself by name;
// DialogWindow builds the widgets from it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

enum class ControlKind : uint8_t {
  Static,         // a label
  Icon,           // a picture (the signs of message boxes)
  Edit,           // one line of text
  MultiLineEdit,  // several lines
  Button,
  DefaultButton,  // the button Enter presses
  CheckBox,
  RadioButton,  // a group starts at a radio button with kGroupStart
  GroupBox,
  ListBox,
  ComboBox,  // a drop-down list
};

// Control flags.
inline constexpr uint32_t kGroupStart = 0x1;  // starts a new radio group
inline constexpr uint32_t kHidden = 0x2;
inline constexpr uint32_t kDisabled = 0x4;
inline constexpr uint32_t kReadOnly = 0x8;
inline constexpr uint32_t kPassword = 0x10;

struct ControlTemplate {
  constexpr ControlTemplate(int32_t id, ControlKind kind, std::string_view text, Rect place,
                            uint32_t flags = 0)
      : id(id), kind(kind), text(text), place(place), flags(flags) {}

  int32_t id;  // -1 for controls nobody addresses
  ControlKind kind;
  std::string_view text;
  Rect place;  // dialog units
  uint32_t flags;
};

struct DialogTemplate {
  std::string_view name;
  std::string_view title;
  Size size;  // dialog units
  std::string_view fontFace = "MS Shell Dlg";
  int32_t fontPoints = 8;
  std::span<const ControlTemplate> controls;
};

// Registers a template under its name; a second template of the same name
// replaces the first. The template's storage must outlive the program's use.
void registerDialogTemplate(const DialogTemplate& dialogTemplate);
// The template of a name; null when none is registered.
const DialogTemplate* findDialogTemplate(std::string_view name);
// Every registered template, in the order of their names.
std::vector<const DialogTemplate*> registeredDialogTemplates();

// Registers a template when the program starts:
//   const DialogTemplateRegistration kRegistered{kMyTemplate};
struct DialogTemplateRegistration {
  explicit DialogTemplateRegistration(const DialogTemplate& dialogTemplate) {
    registerDialogTemplate(dialogTemplate);
  }
};

}  // namespace tamrix::gui
