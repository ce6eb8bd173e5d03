#pragma once
// The about box: the program's picture with the version text and, behind
// the Credits button, the credits. "ABOUTBOX" (picture 120) serves screens
// below 100 dots per inch, "ABOUTBOXBIGFONT" (picture 121) the others.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {

inline constexpr int32_t kCreditsText = 1007;
inline constexpr int32_t kVersionText = 1008;
inline constexpr int32_t kCreditsButton = 1009;
inline constexpr int32_t kAboutPictureControl = 1010;

// The template for a screen's vertical dots per inch.
std::string_view aboutTemplateFor(int32_t dotsPerInch);
// The five credits lines; below 100 dots per inch the first starts "By:  "
// and the others are indented by seven blanks.
std::string creditsText(int32_t dotsPerInch);

// The about box.
class TAboutDialog final : public gui::DialogWindow {
 public:
  TAboutDialog(QWidget* owner, std::string_view templateName);
  bool creditsVisible() const { return creditsVisible_; }

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  bool bigFont_;
  bool creditsVisible_ = false;
};

// Help > About: the about box over the main frame, modal.
void runAboutBox();

}  // namespace tamrix
