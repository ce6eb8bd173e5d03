#pragma once
// "Auto Update Options" (FreezeUpdateOptDialog, "GRAUTOUPDATE"): asked when
// a graph of series is frozen into a live graph, how the new graph updates.

#include <cstdint>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {

struct AutoUpdateChoice;

namespace freezeupdatectl {
inline constexpr int32_t kOff = 1100;
inline constexpr int32_t kDataChanges = 1101;
inline constexpr int32_t kDataOrSample = 1102;
inline constexpr int32_t kSampleText = 1103;
inline constexpr int32_t kNoPrompt = 1104;
inline constexpr int32_t kAutomatic = 1105;
inline constexpr int32_t kManual = 1106;
inline constexpr int32_t kSampleLabel = 1107;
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
