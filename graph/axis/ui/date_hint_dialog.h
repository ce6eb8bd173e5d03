#pragma once
// The preferences of automatic date labels ("Formats for Auto Labeling" on
// the observation axis page): one list per label unit, each selection
// written at once into the caller's copy of the date label word, which the
// caller keeps on OK.

#include <cstdint>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {

namespace datehintctl {
// The lists in the order they are filled: quarter, quarter year, month,
// month year, day month, day month year, year, hour, minute, day.
inline constexpr int32_t kFirstList = 700;
}  // namespace datehintctl

class DateHintDialog final : public gui::DialogWindow {
 public:
  DateHintDialog(QWidget* owner, uint64_t* word);

 protected:
  void onInitialise() override;

 private:
  uint64_t* word_;
};

}  // namespace tamrix
