#pragma once
// The controls of a template built into a widget: a dialog's or a property
// page's. They are placed in dialog units of the template's font, measured
// by the drawing layer that measures the program's other text, and found by
// their ids. Data moves between the controls and a record through the
// exchange helpers.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/layout/dialog_units.h"
#include "platform/draw/font_metrics.h"
#include "runtime/text/number_evaluation.h"

class QRadioButton;

namespace tamrix::gui {

class TemplateControls {
 public:
  using ButtonHandler = std::function<void(int32_t id)>;

  // Builds the template's controls into `parent` (which takes the
  // template's font) and sizes it; clicks of buttons go to `onButton`.
  void build(QWidget& parent, const DialogTemplate& dialogTemplate, ButtonHandler onButton);

  QWidget* item(int32_t id) const;
  const DialogBaseUnits& baseUnits() const { return units_; }
  const draw::FontSpec& fontSpec() const { return font_; }
  // The client size of the template in pixels.
  QSize clientSize() const { return size_; }

  // Exchange of one control's data: into the record when saving, into the
  // control otherwise. Text of at most capacity - 1 characters (the control
  // takes no more).
  void exchangeLimitedText(bool save, int32_t id, std::string& buffer, int32_t capacity);
  // The same for a number text: saving sets it anew, to be evaluated again.
  void exchangeLimitedText(bool save, int32_t id, TextNumber& text, int32_t capacity);
  void exchangeCheck(bool save, int32_t id, int32_t& checked);
  // The 0-based index of the checked button of the radio group that starts
  // at `firstId`; -1 for none.
  void exchangeRadio(bool save, int32_t firstId, int32_t& index);
  // The 0-based selection of a list or combo control; -1 for none.
  void exchangeListIndex(bool save, int32_t id, int32_t& index);

 private:
  QWidget* makeControl(QWidget& parent, const ControlTemplate& control);

  draw::FontSpec font_;
  DialogBaseUnits units_;
  QSize size_;
  ButtonHandler onButton_;
  std::map<int32_t, QWidget*> items_;
  std::map<int32_t, std::vector<QRadioButton*>> radioGroups_;
};

// The font a template asks for, in pixels at the screen's logical
// resolution (96 dots per inch headless).
draw::FontSpec templateFont(const DialogTemplate& dialogTemplate);
// Dialog base units of a font, measured by the drawing layer.
DialogBaseUnits measureBaseUnits(const draw::FontSpec& font);
// Shows or hides the labels whose mnemonic goes to a control, with it: a
// template's label that no id names goes where its control goes.
void showLabelsOf(const QWidget& control, bool shown);

}  // namespace tamrix::gui
