#pragma once
// The alpha-to-numeric conversion dialog ("SERIES_ALPHATONUM"): the name of
// the numeric series to make (6481), the name of the value map (6480), each
// at most 23 characters, and the order of the codes (6482 alphabetical, 6483
// order of appearance in the alpha series).

#include <cstdint>

#include "gui/dialogs/dialog_window.h"
#include "platform/ui/alpha_to_num_dialog.h"

namespace tamrix::gui {

inline constexpr int32_t kAlphaSeriesNameId = 6481;
inline constexpr int32_t kAlphaMapNameId = 6480;
inline constexpr int32_t kAlphabeticalOrderId = 6482;
inline constexpr int32_t kAppearanceOrderId = 6483;

class AlphaToNumDialog : public DialogWindow {
 public:
  // `request` shows in the controls and takes what the user confirms; it
  // must outlive the dialog's run.
  AlphaToNumDialog(QWidget* owner, ui::AlphaToNumRequest* request);

 protected:
  bool exchangeData(bool save) override;

 private:
  ui::AlphaToNumRequest* request_;
};

}  // namespace tamrix::gui
