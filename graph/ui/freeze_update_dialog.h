#pragma once
// "Auto Update Options" (FreezeUpdateOptDialog, "GRAUTOUPDATE"): asked when
// a graph of series is frozen into a live graph, how the new graph updates.

#include <cstdint>

#include "graph/ui/settings_pages.h"
#include "gui/dialogs/dialog_window.h"

namespace tamrix {

struct AutoUpdateChoice;

namespace freezeupdatectl {
// The updating and condition controls are those of the update rules page.
using namespace settingsctl;
inline constexpr int32_t kNoPrompt = 1104;
}  // namespace freezeupdatectl

class FreezeUpdateOptDialog final : public gui::DialogWindow {
 public:
  FreezeUpdateOptDialog(AutoUpdateChoice& choice, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  // The condition and its sample only while updating is on.
  void enableCondition();
  AutoUpdateChoice& choice_;
};

// Installs the dialog as the question of a freeze.
void installFreezeUpdateDialog();

}  // namespace tamrix
