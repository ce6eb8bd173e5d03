#pragma once
// The settings sheet of the quantile views: the slope equality page, the
// symmetry page, the process page and the page of the saved outputs, over a
// QuantileTestOptions.

#include <cstdint>
#include <memory>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class QuantileTestOptions;

namespace qregsheet {
inline constexpr int32_t kCountChoice = 6882;
inline constexpr int32_t kListChoice = 6884;
inline constexpr int32_t kOwnChoice = 6890;
inline constexpr int32_t kCount = 6802;
inline constexpr int32_t kList = 6814;
inline constexpr int32_t kListLabel = 6815;
inline constexpr int32_t kSymmetryLabel = 6881;
inline constexpr int32_t kAllCoefficients = 6886;
inline constexpr int32_t kInterceptOnly = 6893;
inline constexpr int32_t kTable = 6891;
inline constexpr int32_t kGraph = 6892;
inline constexpr int32_t kSizeLabel = 6745;
inline constexpr int32_t kSize = 6744;
inline constexpr int32_t kQuantilesName = 6889;
inline constexpr int32_t kCoefficientsName = 6887;
inline constexpr int32_t kCovarianceName = 6888;
}  // namespace qregsheet

// The page of the slope test (and, with the output controls, the process
// page): the quantile choice with the count and the list.
class QregTestEqualityPage : public gui::PropertyPage {
 public:
  QregTestEqualityPage(const char* templateName, QuantileTestOptions& options);
  bool exchangeData(bool save) override;
  // Enables the list for the list choice and the count for the count choice.
  void updateQuantileControls();
  // Shows the interval size only for the graph output.
  void updateIntervalControls();

 protected:
  void onCommand(int32_t id) override;
  QuantileTestOptions& options_;
};

class QregSymmetryPage final : public QregTestEqualityPage {
 public:
  QregSymmetryPage(QuantileTestOptions& options, double tau);
  bool exchangeData(bool save) override;

 private:
  double tau_;
  bool initialised_ = false;
};

class QregProcessSavePage final : public gui::PropertyPage {
 public:
  explicit QregProcessSavePage(QuantileTestOptions& options);
  bool exchangeData(bool save) override;

 private:
  QuantileTestOptions& options_;
};

// The sheet of a view (48 slope, 49 symmetry, 52 process) with its page and
// the save page, captioned with the view's title and without Apply.
[[nodiscard]] std::unique_ptr<gui::TabSheet> makeQregTestSheet(QuantileTestOptions& options, int32_t view,
                                                               double tau);

// Installs the sheet as the views' prompt: shown again until the options
// validate; false after Cancel.
void installQregTestSheet();

}  // namespace tamrix
