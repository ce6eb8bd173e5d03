#pragma once
// Dialogs the engine asks for by template name with the values of their
// controls (platform/ui/modal_dialog.h). Each area registers the dialog that
// answers a template; the window backend builds it, runs it modally and hands
// back the button with the values the controls hold when it closed. A
// template nobody registered is error 500 naming it, answered as Cancel with
// the values unchanged.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/dialogs/dialog_window.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix::gui {

// A template dialog whose record is the request's values: every text id is an
// edit's text (for a list or combo, its rows one a line; for a label, the
// text it shows), every number id a check box (1 or 0), the first button of a
// radio group (the checked index), or a list or combo (the selected index).
// With radiosAsFlags every radio button's id is a flag of its own (1 for
// the checked one), as some of the engine's records keep them.
class RequestDialog : public DialogWindow {
 public:
  RequestDialog(const ui::DialogRequest& request, QWidget* owner, bool radiosAsFlags = false);
  const ui::DialogValues& values() const { return values_; }

 protected:
  bool exchangeData(bool save) override;
  // The most characters an edit of that id holds, plus one.
  virtual int32_t textCapacity(int32_t /*id*/) const { return 4096; }
  // Saves the controls into the record and ends the dialog with the id, for
  // a dialog's own buttons that the engine answers.
  void endWithValues(int32_t id);
  ui::DialogValues& record() { return values_; }

 private:
  ui::DialogValues values_;
  bool radiosAsFlags_ = false;
};

using RequestDialogFactory = std::function<std::unique_ptr<RequestDialog>(const ui::DialogRequest&, QWidget*)>;

// A second registration of a name replaces the first.
void registerRequestDialog(std::string_view templateName, RequestDialogFactory factory);
bool hasRequestDialog(std::string_view templateName);

// Runs the registered dialog of the request's template.
ui::DialogAnswer runRequestDialog(const ui::DialogRequest& request, QWidget* owner);

}  // namespace tamrix::gui
