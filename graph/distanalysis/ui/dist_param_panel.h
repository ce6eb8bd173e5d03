#pragma once
// The controls of a dialog where a theoretical distribution is chosen: the
// distribution combo (2506), the formula (2509) and parameter symbols
// (2510 to 2512), up to three parameter edits (2501 to 2503), the note that
// a blank parameter is estimated, and the estimation group shown for the
// distributions fitted iteratively. The panel keeps them in step with the
// chosen distribution.

#include <cstdint>

namespace tamrix::gui {
class ModalWindow;
}  // namespace tamrix::gui

namespace tamrix {

namespace distpanel {
inline constexpr int32_t kDistribution = 2506;
inline constexpr int32_t kParameters[3] = {2501, 2502, 2503};
inline constexpr int32_t kFormula = 2509;
inline constexpr int32_t kSymbols[3] = {2510, 2511, 2512};
inline constexpr int32_t kNote = 2520;
inline constexpr int32_t kEstimationGroup = 2514;
inline constexpr int32_t kEstimationControls[] = {2517, 613, 2518, 614, 2515, 2508};
inline constexpr int32_t kCount = 11;
}  // namespace distpanel

class DistParamPanel {
 public:
  explicit DistParamPanel(gui::ModalWindow& owner) : owner_(owner) {}
  // Fills the combo with the 11 distributions, selects `index` and shows
  // its controls.
  void attach(int32_t index);
  // After the combo changed: the formula, the symbols, the number of
  // parameter edits, the fixed location of Weibull and gamma and the
  // estimation group follow the new distribution. Error 500 for an index
  // outside 0 to 10.
  void onDistributionChanged();

  int32_t index() const { return index_; }

 private:
  gui::ModalWindow& owner_;
  int32_t index_ = 0;
};

}  // namespace tamrix
