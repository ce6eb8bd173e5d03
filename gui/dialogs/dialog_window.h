#pragma once
// A dialog built from a template (dialog_template.h): its controls are made
// from the table (template_controls.h). Data moves between the controls and
// the dialog's record through exchangeData and the controls' exchange
// helpers.

#include <cstdint>
#include <string>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/template_controls.h"

namespace tamrix::gui {

class DialogWindow : public ModalWindow {
 public:
  // The template of that name; a name nobody registered gives an empty
  // dialog titled with the name.
  DialogWindow(std::string_view templateName, QWidget* owner, bool centre = true);
  ~DialogWindow() override;

  QWidget* item(int32_t id) const override;
  std::string scriptName() const override { return templateName_; }

  const DialogBaseUnits& baseUnits() const { return controls_.baseUnits(); }
  const draw::FontSpec& fontSpec() const { return controls_.fontSpec(); }

 protected:
  TemplateControls& controls() { return controls_; }

 private:
  std::string templateName_;
  TemplateControls controls_;
};

}  // namespace tamrix::gui
