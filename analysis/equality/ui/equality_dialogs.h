#pragma once
// The dialogs of the equality tests and of the hypothesis tests on one
// series, in their windows. The engine asks for them by template name with
// the values of the option records (equality_options.h); installed by
// installEqualityTestDialogs.

#include <cstdint>

#include "gui/dialogs/request_dialog.h"

namespace tamrix {

// The equality-test dialog between series ("STAT_BETWEENTEST") and by
// classification ("STAT_ByGroupTest"). The statistic buttons go in and out
// as check states, one number each, as the option record keeps them; the
// limit edits are enabled by their check boxes.
class ByStatTestDialog final : public gui::RequestDialog {
 public:
  ByStatTestDialog(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {}

  // Enables the distinct-values edit when its box is on, the average-count
  // edit when its box is on, and the bin count when either is.
  void updateControls();

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  int32_t textCapacity(int32_t id) const override;
};

// The hypothesis-test dialog "STAT_TestStatistics": four edits of at most
// 255 characters each.
class HypothesisTestDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 256; }
};

void installEqualityTestDialogs();

}  // namespace tamrix
