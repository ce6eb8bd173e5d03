#pragma once
// Where the program dialogs (@UIEDIT, @UILIST, @UIRADIO, @UIDIALOG) put
// their controls and how large they are, worked out from the measured texts
// of the form. Text is measured by a callback, so the rules are tested with
// a fake measure.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gui/layout/geometry.h"
#include "platform/ui/user_dialog.h"

namespace tamrix::gui {

struct UserDialogMetrics {
  int32_t digitWidth = 0;  // c: a tenth of the width of the ten digits
  int32_t lineHeight = 0;
  int32_t border = 0;  // half the difference of window and client widths
  int32_t captionHeight = 0;
  Size button;  // OK's size
  int32_t scrollBarWidth = 0;
  std::function<int32_t(std::string_view)> textWidth;
};

struct PlacedControl {
  int32_t id = -1;       // the widget shown
  int32_t valueId = -1;  // the id its value travels under (an edit's single-line id)
  Rect place;
  int32_t lines = 1;  // wrapped lines of a prompt or check box, rows of an edit or list
};

struct UserDialogLayout {
  std::vector<PlacedControl> controls;  // in the form's order, prompts before their controls
  Rect ok;
  Rect cancel;
  Size client;
  Size window;  // the client with the caption and borders
  int32_t columns = 1;
  int32_t firstColumnItems = 0;
  int32_t columnWidth = 0;
  const PlacedControl* find(int32_t id) const;
};

// The lines the text takes when wrapped at blanks to the width.
int32_t wrapLineCount(std::string_view text, const std::function<int32_t(std::string_view)>& textWidth,
                      int32_t width);

// The layouts of the four templates; the form holds one item for the edit,
// list and radio dialogs.
UserDialogLayout layoutEditDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m);
UserDialogLayout layoutListDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m);
UserDialogLayout layoutRadioDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m);
UserDialogLayout layoutUserDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m);

}  // namespace tamrix::gui
